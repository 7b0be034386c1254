#include "common/Settings.h"

#include "platform/CodePage.h"
#include "platform/PlatformTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const QString kLanguageFolder = QStringLiteral("LANGUAGE");
const QString kDescriptionsFolder = QStringLiteral("DESCRIPTIONS");

// Creates a real file instead of asking for permissions; it disappears again when probe goes out
// of scope. dir must end in a slash, as the name is simply appended.
bool canWriteInto(const QString &dir)
{
    QTemporaryFile probe(dir + QStringLiteral(".zantix_XXXXXX"));
    return probe.open();
}

// On the first start from a folder the program cannot write to, the per-user folder gets the
// shipped language files, report templates and descriptions. Failures leave the folder as far as
// it got.
void copyShippedFolder(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir() || QFileInfo::exists(to) || !QDir().mkdir(to))
        return;
    const QDir source(from);
    const QStringList names = source.entryList(QDir::Files);
    for (const QString &name : names)
        QFile::copy(source.filePath(name), to + u'/' + name);
}

// Takes the text before the next ";" out of rest; empty, and rest unchanged, when there is none.
QStringView takeField(QStringView &rest)
{
    // From "PLK;polski" this returns "PLK" and leaves "polski" in rest. The views point into the
    // caller's string, which has to outlive them.
    const qsizetype semicolon = rest.indexOf(u';');
    if (semicolon < 0)
        return {};
    const QStringView field = rest.first(semicolon);
    rest = rest.sliced(semicolon + 1);
    return field;
}

// "pl", "pl-PL", "pl_PL.UTF-8".
bool isPolish(QStringView uiLanguage)
{
    qsizetype end = 0;
    while (end < uiLanguage.size() && uiLanguage.at(end).isLetter())
        ++end;
    return uiLanguage.first(end).compare(u"pl", Qt::CaseInsensitive) == 0;
}

std::optional<int> parseInt(const QByteArray &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// The five lists are joined by position alone and count() looks at languageKeys, so a change has
// to reach all five.
void LanguageLists::append(const QString &key, const LanguageFields &fields)
{
    languageKeys.append(key);
    languageCodes.append(fields.code);
    languageNames.append(fields.name);
    languageFiles.append(fields.file);
    languageDescriptionTexts.append(fields.descriptionText);
}

// index must be below count(). Later records move down by one, and an index kept elsewhere, such
// as m_langActive, is not adjusted.
void LanguageLists::removeAt(int index)
{
    languageKeys.removeAt(index);
    languageCodes.removeAt(index);
    languageNames.removeAt(index);
    languageFiles.removeAt(index);
    languageDescriptionTexts.removeAt(index);
}

void LanguageLists::clear()
{
    *this = LanguageLists();
}

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

// The same words close the FirstLanguage default in SettingsTable; a change here belongs there
// too.
QString Settings::defaultDescriptionText()
{
    return QStringLiteral("Opis klucza - popraw lub wyczyść");
}

// "PLK;polski;polish.xml" gives three fields and the default description, while a fourth field,
// even an empty one, replaces that default. A record with no ";" at all lands whole in file, with
// code and name empty.
LanguageFields Settings::parseLanguageRecord(QStringView record)
{
    LanguageFields fields;
    QStringView rest = record;
    fields.code = takeField(rest).toString();
    fields.name = takeField(rest).toString();
    if (rest.contains(u';')) {
        fields.file = takeField(rest).toString();
        // Of more than four fields the one after the fourth ";" is the description text.
        const qsizetype semicolon = rest.indexOf(u';');
        // For "a;b;c;d;e" rest is "d;e" here and the text becomes "e"; for "a;b;c;d" rest is "d"
        // and is taken whole.
        fields.descriptionText = (semicolon >= 0 ? rest.sliced(semicolon + 1) : rest).toString();
    } else {
        fields.file = rest.toString();
        fields.descriptionText = defaultDescriptionText();
    }
    return fields;
}

Settings::Settings() : m_file(QString()) {}

namespace {

int messageFor(PlatformTexts::Reason reason)
{
    using Reason = PlatformTexts::Reason;
    switch (reason) {
    case Reason::NotAFile:
        return MessageTable::NotARegularFile;
    case Reason::SectionNotRenamed:
        return MessageTable::SectionNotRenamed;
    case Reason::LineBreakInEntry:
        return MessageTable::LineBreakInEntry;
    case Reason::EqualsInKeyName:
        return MessageTable::EqualsInKeyName;
    case Reason::KeyStartsSection:
        return MessageTable::KeyStartsSection;
    case Reason::KeyStartsComment:
        return MessageTable::KeyStartsComment;
    case Reason::LockNotPermitted:
        return MessageTable::LockNotPermitted;
    case Reason::LockNotMade:
        return MessageTable::LockNotMade;
    }
    return -1;
}

} // namespace

void Settings::initialize(const QString &executablePath, const QString &userDataDir,
                          const QString &uiLanguage)
{
    m_languages.clear();
    // The platform's own reasons come in the language of the message table.
    PlatformTexts::setLookup([](PlatformTexts::Reason reason) {
        return Settings::instance().messages().text(messageFor(reason));
    });
    choosePlaces(executablePath, userDataDir);
    if (!QFileInfo::exists(languageDir()))
        QDir().mkdir(languageDir());
    m_messages.resetToBuiltIn();
    m_langActive = quint8(readSettings(uiLanguage));
    if (m_langActive >= m_languages.count())
        m_langActive = 0;
    // Without any language record the built-in texts stay and no language file is used.
    m_activeLanguageFile =
        m_languages.count() > 0 ? m_languages.languageFiles.at(m_langActive) : QString();
    m_reportBaseName = QStringLiteral("DescriptionKey");
}

void Settings::clear()
{
    m_programDir.clear();
    m_settingsPath.clear();
    m_activeLanguageFile.clear();
    m_reportBaseName.clear();
    m_languages.clear();
    m_messages.resetToBuiltIn();
    m_file = ProfileFile(QString());
}

void Settings::choosePlaces(const QString &executablePath, const QString &userDataDir)
{
    const QFileInfo executable(executablePath);
    const QString executableDir = executable.absolutePath() + u'/';
    m_programDir = executableDir;
    // Installed, the shipped files lie in share/ beside bin/, and the program's own files go to
    // the per-user folder even when the prefix could be written to.
    const QString installedShare =
        QDir::cleanPath(executableDir + QStringLiteral("../share/zantix_ini")) + u'/';
    const bool installed = QDir(executableDir).dirName() == u"bin" &&
                           QFileInfo(installedShare + kLanguageFolder).isDir();
    const QString shippedDir = installed ? installedShare : executableDir;
    if (installed || !canWriteInto(executableDir)) {
        const QString dataDir =
            userDataDir.isEmpty()
                ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                : userDataDir;
        if (!dataDir.isEmpty() && QDir().mkpath(dataDir)) {
            const QString candidate = QDir(dataDir).absolutePath() + u'/';
            if (canWriteInto(candidate)) {
                m_programDir = candidate;
                for (const QString &folder : {kLanguageFolder, kDescriptionsFolder})
                    copyShippedFolder(shippedDir + folder, m_programDir + folder);
                // A settings file and games list left beside the executable (a folder copied
                // from an older install) start the per-user copies; they are never overwritten.
                for (const QString &suffix : {QStringLiteral("_Src.INI"), QStringLiteral(".INI")}) {
                    const QString name = executable.completeBaseName() + suffix;
                    if (QFileInfo(executableDir + name).isFile() &&
                        !QFileInfo::exists(m_programDir + name))
                        QFile::copy(executableDir + name, m_programDir + name);
                }
            }
        }
    }
    m_settingsPath = m_programDir + executable.completeBaseName() + QStringLiteral("_Src.INI");
    m_file = ProfileFile(m_settingsPath);
}

int Settings::readSettings(const QString &uiLanguage)
{
    using namespace SettingsTable;
    const bool firstStart = !QFileInfo::exists(m_settingsPath);
    // What start-up completes goes to the file in one write.
    m_file.holdWrites();
    m_activeGame = readOrComplete(ActiveGame);
    m_verLangActive = readOrComplete(VerLangActive);
    int languageIndex = LangActive.defaultValue;
    if (m_file.hasKey(LangActive.section, LangActive.key)) {
        languageIndex = readInt(LangActive);
    } else {
        // A new player gets both shipped languages and the one of the system; a file that only
        // lacks the key keeps what it had beside the Polish record.
        const bool english = firstStart && !isPolish(uiLanguage);
        languageIndex = english ? 1 : LangActive.defaultValue;
        writeInt(LangActive, languageIndex);
        writeText(FirstLanguage.section, QString::fromLatin1(FirstLanguage.key),
                  QString::fromUtf16(FirstLanguage.defaultValue));
        if (firstStart)
            writeText(EnglishLanguage.section, QString::fromLatin1(EnglishLanguage.key),
                      QString::fromUtf16(EnglishLanguage.defaultValue));
    }
    // Records that could not be written are not offered: the file is read as it stands.
    m_file.writeHeld();
    const QList<QByteArray> keys = m_file.keyNames(LanguageSection);
    for (const QByteArray &key : keys) {
        if (!m_file.hasKey(LanguageSection, key))
            continue;
        const QString record = CodePage::decode(m_file.value(LanguageSection, key, "PLK"));
        m_languages.append(CodePage::decode(key), parseLanguageRecord(record));
    }
    return languageIndex;
}

int Settings::readOrComplete(const IntSetting &setting)
{
    // A key that exists but holds no integer yields the default and keeps its text in the file;
    // only a missing key is written.
    if (m_file.hasKey(setting.section, setting.key))
        return readInt(setting);
    // Start-up completes the file; a file that cannot be written is no reason to stop.
    writeInt(setting, setting.defaultValue);
    return setting.defaultValue;
}

// nullopt covers both a missing key and an unreadable value, and defaultValue plays no part, so
// callers can tell "not stored" from a stored 0.
std::optional<int> Settings::readStoredInt(const IntSetting &setting) const
{
    if (!m_file.hasKey(setting.section, setting.key))
        return std::nullopt;
    return parseInt(m_file.value(setting.section, setting.key));
}

int Settings::readInt(const IntSetting &setting) const
{
    return readStoredInt(setting).value_or(setting.defaultValue);
}

QString Settings::readText(const char *section, QStringView key, const QString &defaultValue) const
{
    return CodePage::decode(
        m_file.value(section, CodePage::encode(key), CodePage::encode(defaultValue)));
}

bool Settings::writeInt(const IntSetting &setting, int value)
{
    return m_file.setValue(setting.section, setting.key, QByteArray::number(value));
}

bool Settings::writeText(const char *section, QStringView key, const QString &value)
{
    return m_file.setValue(section, CodePage::encode(key), CodePage::encode(value));
}

bool Settings::removeKey(const char *section, QStringView key)
{
    return m_file.removeKey(section, CodePage::encode(key));
}

bool Settings::writeActiveGame(int index)
{
    // The value in memory changes even when the write fails; the result speaks for the file alone.
    m_activeGame = index;
    return writeInt(SettingsTable::ActiveGame, index);
}

WindowGeometry Settings::readWindowGeometry() const
{
    using namespace SettingsTable;
    // readStoredInt() leaves a missing entry unset; readInt() would turn it into the table's 0,
    // which reads like a real size or position.
    WindowGeometry geometry;
    geometry.height = readStoredInt(WindowHeight);
    geometry.left = readStoredInt(WindowLeft);
    geometry.top = readStoredInt(WindowTop);
    geometry.width = readStoredInt(WindowWidth);
    geometry.descriptionHeight = readStoredInt(DescriptionHeight);
    return geometry;
}

bool Settings::writeWindowGeometry(const WindowGeometry &geometry)
{
    using namespace SettingsTable;
    const std::pair<const IntSetting *, std::optional<int>> values[] = {
        {&WindowHeight, geometry.height},
        {&WindowLeft, geometry.left},
        {&WindowTop, geometry.top},
        {&WindowWidth, geometry.width},
        {&DescriptionHeight, geometry.descriptionHeight},
    };
    // Stops at the first failed write, with the earlier values already in the file. With left and
    // width set, just those two entries are touched.
    for (const auto &[setting, value] : values) {
        if (value && !writeInt(*setting, *value))
            return false;
    }
    return true;
}
