/*
 * Keeps the games list in memory and in step with its INI file, and appends single entries to a
 * text export log. Reading goes line by line and pairs the n-th value of one key with the n-th
 * value of the others, so each written section has to carry all six keys. Writing goes the other
 * way through m_file, section by section, and leaves alone the keys that already hold their value.
 * Changes to the lists stay in memory until one of the writing methods runs. Failed reads and
 * writes of the INI file leave their reason in m_error, while the export log hands its warning
 * back to the caller.
 */
#include "games/GamesList.h"

#include "common/MessageTable.h"
#include "document/TextUtilities.h"
#include "games/GamePaths.h"
#include "platform/CodePage.h"
#include "platform/PlatformTexts.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kNameKey = QByteArrayLiteral("nazwa");
const QByteArray kProducerKey = QByteArrayLiteral("producent");
const QByteArray kConfigKey = QByteArrayLiteral("sciezka");
const QByteArray kSubDirKey = QByteArrayLiteral("SubDir");
const QByteArray kIconKey = QByteArrayLiteral("ikonka");

// Calls `line` for every line of the bytes; CR LF, LF and a lone CR each end a line.
template <typename F> void forEachLine(QByteArrayView bytes, F line)
{
    // The bytes "a", CR LF, LF, "b" give the lines "a", "" and "b": the first LF goes with its CR,
    // the second ends an empty line. A line break at the very end gives no further empty line, and
    // empty input gives no call at all.
    qsizetype pos = 0;
    const qsizetype size = bytes.size();
    while (pos < size) {
        const qsizetype start = pos;
        while (pos < size && bytes[pos] != '\n' && bytes[pos] != '\r')
            ++pos;
        line(bytes.sliced(start, pos - start));
        if (pos < size && bytes[pos] == '\r')
            ++pos;
        if (pos < size && bytes[pos] == '\n')
            ++pos;
    }
}

// The form in which a field is written and also compared. Both must use the same trimmed bytes, or
// a field with blanks around it would count as changed on each write.
QByteArray fieldBytes(const QString &field)
{
    return CodePage::encode(GamePaths::trimmed(field));
}

QString fileError(const QString &path, const QString &reason)
{
    return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), reason);
}

// Whether two names name the same section of the file: letters a to z in any case, blanks and
// tabs around them ignored.
bool sameSection(const QString &a, const QString &b)
{
    // The names are compared as the encoded bytes the file holds: "Oblivion " and "OBLIVION" both
    // become "OBLIVION", while a letter outside a to z must match exactly.
    const auto key = [](const QString &name) {
        return UpperAZ(CodePage::encode(name).trimmed());
    };
    return key(a) == key(b);
}

// Whether the first line of `key` among a section's lines ("key=value", blanks around both
// removed) holds `value`.
bool holdsValue(const QList<QByteArray> &lines, QByteArrayView key, QByteArrayView value)
{
    // The key matches in any case, so "EXE" and "Exe" are one key here and a change of spelling
    // alone causes no write. The value must match byte for byte.
    const QByteArray upperKey = UpperAZ(key);
    for (const QByteArray &line : lines) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || UpperAZ(QByteArrayView(line).first(equals)) != upperKey)
            continue;
        // The first line with the key decides, even if a later duplicate holds the value. Only the
        // first "=" divides key from value, so a path may contain more of them.
        return QByteArrayView(line).sliced(equals + 1) == value;
    }
    return false;
}

// With message 1 and QFileDevice::OpenError this gives the message text followed by "5;  ".
QString numbered(const MessageTable &messages, int message, int error)
{
    return messages.text(message) + QString::number(error) + u";  "_s;
}

} // namespace

// Only the last extension goes: "My.Game.exe" becomes "My.Game.INI". No separator is put in
// between, so programDir has to end with one.
QString GamesList::pathFor(const QString &executablePath, const QString &programDir)
{
    return programDir + QFileInfo(executablePath).completeBaseName() + u".INI"_s;
}

// The separator is added after personalDir but not after programDir, which brings its own. The
// name also matters to the menu: GamesMenu draws its own picture for an entry called "Oblivion"
// when the bitmap cannot be loaded.
GameEntry GamesList::defaultEntry(const QString &personalDir, const QString &programDir)
{
    const QChar sep = GamePaths::separator();
    GameEntry entry;
    entry.name = u"Oblivion"_s;
    entry.exePath = personalDir + sep + u"Oblivion"_s + sep + u"Oblivion.exe"_s;
    entry.producer = u"Bethesda SoftWorks"_s;
    entry.configPath =
        personalDir + sep + u"My Games"_s + sep + u"Oblivion"_s + sep + u"Oblivion.ini"_s;
    entry.subDir = u"Oblivion"_s;
    entry.iconPath = programDir + u"Oblivion.bmp"_s;
    return entry;
}

GamesList::GamesList(const MessageTable &messages) : m_messages(&messages) {}

GamesList::GamesList(const MessageTable &messages, const QString &path, const QString &programDir,
                     const QString &personalDir)
    : m_messages(&messages), m_programDir(programDir), m_personalDir(personalDir)
{
    setPath(path);
}

// m_file is bound to one path, so both change together. Nothing is read here; the lists keep their
// entries until load() runs.
void GamesList::setPath(const QString &path)
{
    m_path = path;
    m_file = ProfileFile(path);
}

GameEntry GamesList::entry(int index) const
{
    if (!contains(index))
        return {};
    // The values must stand in the order of GameEntry's members. All six are strings, so a swapped
    // pair would still compile.
    return GameEntry{m_names.at(index),       m_exePaths.at(index), m_producers.at(index),
                     m_configPaths.at(index), m_subDirs.at(index),  m_iconPaths.at(index)};
}

int GamesList::append(const GameEntry &entry)
{
    appendRaw(entry);
    return count() - 1;
}

bool GamesList::replace(int index, const GameEntry &entry)
{
    if (!contains(index))
        return false;
    m_names[index] = entry.name;
    m_exePaths[index] = entry.exePath;
    m_producers[index] = entry.producer;
    m_configPaths[index] = entry.configPath;
    m_subDirs[index] = entry.subDir;
    m_iconPaths[index] = entry.iconPath;
    return true;
}

bool GamesList::setExePath(int index, const QString &path)
{
    if (!contains(index))
        return false;
    m_exePaths[index] = path;
    return true;
}

bool GamesList::setConfigPath(int index, const QString &path)
{
    if (!contains(index))
        return false;
    m_configPaths[index] = path;
    return true;
}

// Takes the entry out of memory only; its section stays in the file until eraseSection() removes
// it. All six lists must lose the same position, or the later entries would mix their fields. The
// entries behind it move down by one index.
bool GamesList::removeAt(int index)
{
    if (!contains(index))
        return false;
    m_names.removeAt(index);
    m_exePaths.removeAt(index);
    m_producers.removeAt(index);
    m_configPaths.removeAt(index);
    m_subDirs.removeAt(index);
    m_iconPaths.removeAt(index);
    return true;
}

void GamesList::clear()
{
    m_names.clear();
    m_exePaths.clear();
    m_producers.clear();
    m_configPaths.clear();
    m_subDirs.clear();
    m_iconPaths.clear();
}

void GamesList::appendRaw(const GameEntry &entry)
{
    m_names.append(entry.name);
    m_exePaths.append(entry.exePath);
    m_producers.append(entry.producer);
    m_configPaths.append(entry.configPath);
    m_subDirs.append(entry.subDir);
    m_iconPaths.append(entry.iconPath);
}

// The n-th value belongs to the n-th name, whatever section it stood in. With names A and B and a
// single executable, given in B's section, that path goes to A and B gets an empty one. Values
// beyond the last name are cut off.
void GamesList::fitLengths()
{
    // An entry is made of the n-th value of each key; a hand-made file may lack some keys, and
    // the missing values count as empty. The names decide how many entries there are.
    const qsizetype n = m_names.size();
    for (QStringList *list : {&m_exePaths, &m_producers, &m_configPaths, &m_subDirs, &m_iconPaths})
        list->resize(n);
}

GamesList::LoadResult GamesList::load()
{
    clear();
    m_error.clear();
    const QFileInfo info(m_path);
    if (!info.exists()) {
        appendRaw(defaultEntry(m_personalDir, m_programDir));
        LoadResult result{LoadStatus::CreatedDefault, {}};
        // A failed write does not take the default entry back: the list still holds it, the status
        // stays CreatedDefault and only the error text tells of the failure.
        if (!writeEntry(0, ExeKey::Upper))
            result.error = m_error;
        return result;
    }

    QFile file(m_path);
    // Something other than a plain file, such as a folder, may bear the name. It is reported as
    // unreadable and no default entry is made in its place.
    if (!info.isFile()) {
        m_error = fileError(m_path, PlatformTexts::text(PlatformTexts::Reason::NotAFile));
        return {LoadStatus::Unreadable, m_error};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = fileError(m_path, file.errorString());
        return {LoadStatus::Unreadable, m_error};
    }
    const QByteArray bytes = file.readAll();
    LoadResult result;
    if (file.error() != QFileDevice::NoError) {
        m_error = fileError(m_path, file.errorString());
        result = {LoadStatus::Unreadable, m_error};
    }

    bool first = true;
    forEachLine(bytes, [this, &first](QByteArrayView line) {
        // The first line is dropped whatever it holds, so a key standing there is not read.
        if (first) {
            first = false;
            return;
        }
        // Section headers are passed over: an entry's name comes from its "nazwa" key, not from
        // the header above it.
        if (line.isEmpty() || (line.front() == '[' && line.contains(']')))
            return;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            return;
        const QByteArray key = UpperAZ(line.first(equals));
        QStringList *list = nullptr;
        if (key == "NAZWA")
            list = &m_names;
        else if (key == "EXE")
            list = &m_exePaths;
        else if (key == "PRODUCENT")
            list = &m_producers;
        else if (key == "SCIEZKA")
            list = &m_configPaths;
        else if (key == "SUBDIR")
            list = &m_subDirs;
        else if (key == "IKONKA")
            list = &m_iconPaths;
        // A key given twice appends two values and so shifts those of the later entries. The value
        // is all that follows the first "=", with its blanks kept.
        if (list)
            list->append(CodePage::decode(line.sliced(equals + 1)));
    });
    fitLengths();
    return result;
}

bool GamesList::writeEntry(int index, ExeKey form)
{
    forgetFile();
    // The entry's keys replace the file once.
    m_file.holdWrites();
    const bool written = writeKeys(index, form);
    // The held writes are ended even when writeKeys() failed, so that the hold does not outlast
    // this call. In that case m_error keeps the message writeKeys() set, as it names the first
    // cause.
    if (!m_file.writeHeld()) {
        if (written)
            m_error = m_file.errorString();
        return false;
    }
    return written;
}

void GamesList::forgetFile()
{
    // Whether a key already holds its value is decided on what the file holds now, even when it
    // was changed behind our back within the resolution of its time stamp.
    m_file = ProfileFile(m_path);
}

// Leaves the calls of forgetFile() and holdWrites() to its callers: writeEntry() gathers the keys
// into one write, writeAll() does not. On failure the keys before the failing one may already be
// set.
bool GamesList::writeKeys(int index, ExeKey form)
{
    if (!contains(index)) {
        m_error = fileError(m_path, m_messages->text(MessageTable::NoGamesEntry) + u' ' +
                                        QString::number(index));
        return false;
    }
    const QByteArray section = CodePage::encode(m_names.at(index));
    const QByteArray exeKey =
        form == ExeKey::Upper ? QByteArrayLiteral("EXE") : QByteArrayLiteral("Exe");
    // The pairs hold references, not copies, so exeKey has to be a named local; a temporary in its
    // place would be gone before the loop reads it.
    const std::pair<const QByteArray &, const QString &> keys[] = {
        {kNameKey, m_names.at(index)},         {exeKey, m_exePaths.at(index)},
        {kProducerKey, m_producers.at(index)}, {kConfigKey, m_configPaths.at(index)},
        {kSubDirKey, m_subDirs.at(index)},     {kIconKey, m_iconPaths.at(index)},
    };
    // Every write replaces the whole file, so keys that already hold their value are left
    // alone: writing all entries of a long list then touches only what changed.
    const QList<QByteArray> lines = m_file.sectionLines(section);
    for (const auto &[key, field] : keys) {
        const QByteArray value = fieldBytes(field);
        // If only the executable changed, five keys are skipped and one is set. A key missing from
        // the section is written even when its field is empty, because load() counts values to
        // tell the entries apart.
        if (holdsValue(lines, key, value))
            continue;
        if (!m_file.setValue(section, key, value)) {
            m_error = m_file.errorString();
            return false;
        }
    }
    return true;
}

// Sections of entries that have left the list are not touched; eraseSection() is for those. An
// empty list writes nothing and gives true.
bool GamesList::writeAll()
{
    // Each key is a write of its own: a failure half-way would leave a section short of keys,
    // which shifts every later entry on the next start. So the file goes back as it was.
    QFile before(m_path);
    const bool existed = before.exists();
    QByteArray old;
    // The old bytes must be in hand before the first key is written. If they cannot be opened for
    // reading, nothing is written, as there would be nothing to go back to.
    if (existed) {
        if (!before.open(QIODevice::ReadOnly)) {
            m_error = fileError(m_path, before.errorString());
            return false;
        }
        old = before.readAll();
        before.close();
    }
    forgetFile();
    for (int i = 0; i < count(); ++i) {
        if (writeKeys(i, ExeKey::Mixed))
            continue;
        if (existed)
            SafeSave::writeFile(m_path, old);
        else
            QFile::remove(m_path);
        // m_file still reflects the abandoned writes, so it starts afresh after the file was put
        // back. m_error keeps the reason given by writeKeys().
        forgetFile();
        return false;
    }
    return true;
}

bool GamesList::eraseSection(const QString &name)
{
    forgetFile();
    const QByteArray section = CodePage::encode(name);
    // A section without keys needs no write and counts as success. The list in memory is not
    // changed.
    if (m_file.keyNames(section).isEmpty())
        return true;
    if (!m_file.removeSection(section)) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

// The list takes the edited entry before the file is touched, so after a false result memory holds
// the new fields while the file may still hold the old ones.
bool GamesList::storeEdited(int index, const GameEntry &edited)
{
    if (!contains(index)) {
        m_error = fileError(m_path, m_messages->text(MessageTable::NoGamesEntry) + u' ' +
                                        QString::number(index));
        return false;
    }
    // A copy, since replace() overwrites the name that is needed below to find the old section.
    const QString oldName = m_names.at(index);
    replace(index, edited);
    // A change from "Oblivion" to "OBLIVION" still names the same section, so nothing is renamed
    // or erased and writeEntry() updates the keys in place.
    if (!sameSection(oldName, edited.name)) {
        // Another entry with the old name keeps its fields in that section, so renaming or erasing
        // it would take them away. The edited entry then just gets a section of its own.
        bool shared = false;
        for (int i = 0; i < count() && !shared; ++i)
            shared = i != index && sameSection(m_names.at(i), oldName);
        // Renamed where it stands, the entry keeps its place in the list and its menu.
        forgetFile();
        // When the rename fails, the old section is erased instead and writeEntry() builds the new
        // one. After a successful rename only the keys whose value changed are written.
        const bool renamed = !shared && m_file.renameSection(CodePage::encode(oldName),
                                                             CodePage::encode(edited.name));
        if (!shared && !renamed && !eraseSection(oldName))
            return false;
    }
    return writeEntry(index, ExeKey::Mixed);
}

QString GamesList::exportLogPath() const
{
    return m_programDir + u"gry.txt"_s;
}

// Builds the whole new log in a temporary file in the same folder and then puts it in place of the
// old one. Without an existing log, or with an index outside the list, it does nothing and reports
// nothing.
QString GamesList::appendToExportLog(int index, const MessageTable &messages) const
{
    const QString logPath = exportLogPath();
    if (!contains(index) || !QFileInfo::exists(logPath))
        return {};
    const QString tempPath = m_programDir + u"$$$$$$$$.$$$"_s;

    QFile log(logPath);
    const QByteArray old = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    // Taken before close(), which resets the error of the file.
    const bool readable = log.isOpen() && log.error() == QFileDevice::NoError;
    const int readError = int(log.error());
    log.close();

    QFile temp(tempPath);
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return numbered(messages, 1, temp.error());

    QByteArray bytes;
    bytes.reserve(old.size() + 256);
    // Each old line is written back with CR LF, whatever ended it before. A last line without a
    // break gets one too, so the new record starts on its own line.
    forEachLine(old, [&bytes](QByteArrayView line) {
        bytes += line;
        bytes += "\r\n";
    });
    const GameEntry game = entry(index);
    // The record reads "name;executable;producer;configuration;icon;" with a semicolon after the
    // last field as well. The sub-folder is not part of it.
    for (const QString *field :
         {&game.name, &game.exePath, &game.producer, &game.configPath, &game.iconPath}) {
        bytes += CodePage::encode(*field);
        bytes += ';';
    }
    bytes += "\r\n";

    // The old log is replaced only by a copy known to be whole; otherwise it stays as it was.
    if (!readable || temp.write(bytes) != bytes.size() || !temp.flush()) {
        // The error is read before close() and remove(), which may change it. A failed read of the
        // old log takes precedence over the state of the copy.
        const int error = readable ? int(temp.error()) : readError;
        temp.close();
        temp.remove();
        return numbered(messages, 1, error);
    }
    temp.close();
    // Closing can still fail on data not yet written out, so the copy counts as whole only after
    // this check.
    if (temp.error() != QFileDevice::NoError) {
        const int error = int(temp.error());
        temp.remove();
        return numbered(messages, 1, error);
    }

    // QFile::rename() does not overwrite an existing file, so the old log has to go first. A
    // failure here gives message 2 with the number 0.
    if (!QFile::remove(logPath))
        return numbered(messages, 2, 0);
    if (!QFile::rename(tempPath, logPath))
        return numbered(messages, 1, QFileDevice::RenameError);
    return {};
}
