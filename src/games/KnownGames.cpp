#include "games/KnownGames.h"

#include "common/MessageTable.h"
#include "games/GamePaths.h"
#include "games/GamesList.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// check() compares the known name with these same constants that names() lists, so the spellings
// cannot drift apart. OBLIVION needs none, as it takes the remaining branch there.
const QString kMorrowind = u"MORROWIND"_s;
const QString kFallout3 = u"FALLOUT 3"_s;

// A box names the path concerned on a line of its own: the one a Yes stores, or the one looked
// for.
QString questionText(const QString &file, const QString &separator, const QString &path,
                     const QString &message)
{
    // The separator is passed in because the boxes differ: ": " follows a configuration file name,
    // " : " an executable name.
    return file + separator + u'\r' + QDir::toNativeSeparators(path) + u'\r' + message;
}

// The path a correction stores: as the disk spells it when it exists there.
QString asOnDisk(const QString &path)
{
    const QString found = PathResolver::resolve(path);
    return found.isEmpty() ? path : found;
}

// The default file's bytes as they are, through the save helper, into a folder made when
// missing. A file that appeared there meanwhile is kept as it is. Empty on success, else why not.
QString copyDefaultFile(const KnownGamePrompt &prompt)
{
    // Empty means success to accept(), which then stores the path of the file already there.
    if (QFileInfo::exists(prompt.path))
        return {};
    QFile source(prompt.defaultFile);
    QByteArray bytes;
    if (source.open(QIODevice::ReadOnly))
        bytes = source.readAll();
    // A failed open leaves the file closed and a failed read leaves an error, so both are tested
    // before anything is written. Without this, empty or partial bytes would become the
    // configuration. A default file that is really empty passes and is copied as such.
    if (!source.isOpen() || source.error() != QFileDevice::NoError)
        return QDir::toNativeSeparators(prompt.defaultFile) + u": "_s + source.errorString();
    QDir().mkpath(QFileInfo(prompt.path).absolutePath());
    if (const QString reason = SafeSave::writeFile(prompt.path, bytes); !reason.isEmpty())
        return QDir::toNativeSeparators(prompt.path) + u": "_s + reason;
    return {};
}

} // namespace

const QStringList &KnownGames::names()
{
    // The order matters: knownNameFor() returns the first match, so "o", which occurs in all three
    // names, gives "OBLIVION".
    static const QStringList list{u"OBLIVION"_s, kMorrowind, kFallout3};
    return list;
}

QString KnownGames::textForm()
{
    QString text;
    for (const QString &name : names())
        text += name + u"\r\n"_s;
    return text;
}

QString KnownGames::knownNameFor(const QString &gameName)
{
    const QString upper = gameName.toUpper();
    // The entry's name must be a part of a known name, not the reverse: "fallout" gives "FALLOUT
    // 3", while "Fallout 3 GOTY" is longer than any known name and gives none.
    if (upper.isEmpty() || !textForm().contains(upper))
        return {};
    // A name that spans two lines of the text form is part of no single known name.
    for (const QString &name : names()) {
        if (name.contains(upper))
            return name;
    }
    return {};
}

// Only references are kept, so the list, the registry and the messages must outlive this object.
KnownGames::KnownGames(GamesList &games, Registry &registry, const MessageTable &messages)
    : m_games(games), m_registry(registry), m_messages(messages)
{}

std::optional<KnownGameCheck> KnownGames::check(int index) const
{
    if (!m_games.contains(index))
        return std::nullopt;
    const GameEntry game = m_games.entry(index);
    const QString known = knownNameFor(game.name);
    if (known.isEmpty())
        return std::nullopt;

    const QChar sep = GamePaths::separator();
    const QString compact = GamePaths::withoutBlanks(known);
    const QString myGames = personalDirFor(compact) + sep + u"My Games"_s + sep;
    KnownGameCheck result;
    result.entry = index;
    result.knownName = known;

    if (!GamePaths::fileExists(GamePaths::trimmed(game.configPath))) {
        QString folder;
        QString file;
        if (known == kMorrowind) {
            folder = GamePaths::installedFolder(m_registry, known);
            file = known + u".ini"_s;
        } else if (known == kFallout3) {
            folder = GamePaths::withTrailingSeparator(myGames + GamePaths::withoutBlanks(known));
            file = GamePaths::trimmed(GamePaths::beforeFirstDigit(known)) + u".ini"_s;
        } else {
            folder = myGames + known + sep;
            file = known + u".ini"_s;
        }
        KnownGamePrompt prompt;
        prompt.entry = index;
        prompt.path = folder + file;
        if (GamePaths::fileExists(prompt.path)) {
            prompt.kind = KnownGamePrompt::Kind::ConfigCorrection;
            prompt.path = asOnDisk(prompt.path);
            prompt.text = questionText(file, u": "_s, prompt.path,
                                       m_messages.text(MessageTable::ConfigPathDiffers));
        } else {
            prompt.kind = KnownGamePrompt::Kind::ConfigMissing;
            // Where it looked, so that a user whose game keeps the file elsewhere can tell.
            prompt.text = questionText(file, u": "_s, prompt.path,
                                       m_messages.text(MessageTable::NoConfigFile));
            const QStringList searched = m_registry.prefixes(compact);
            if (!searched.isEmpty()) {
                QStringList shown;
                for (const QString &dir : searched)
                    shown.append(QDir::toNativeSeparators(dir));
                prompt.text += u'\r' + m_messages.text(MessageTable::PrefixesSearched) + u'\r' +
                               shown.join(u'\r');
            }
            prompt.defaultFile = defaultConfigFile(index);
            if (!prompt.defaultFile.isEmpty()) {
                // Named as the default file names it, in the folder as the disk spells it.
                QString name = QFileInfo(prompt.defaultFile).fileName();
                name.remove(u"_default"_s, Qt::CaseInsensitive);
                prompt.kind = KnownGamePrompt::Kind::ConfigFromDefault;
                prompt.path = GamePaths::withTrailingSeparator(asOnDisk(folder)) + name;
                prompt.text = questionText(file, u": "_s, prompt.path,
                                           m_messages.text(MessageTable::NoConfigFile)) +
                              u'\r' + m_messages.text(MessageTable::CreateFromDefault) +
                              QDir::toNativeSeparators(prompt.defaultFile) + u" ?"_s;
            }
        }
        result.config = prompt;
    }

    const QString exe = compact + u".exe"_s;
    const QList<GameInstall> installs = m_registry.installsOf(compact);
    if (installs.size() > 1) {
        // The entry's executable, when it is one of them, is the answer given before.
        const QString own =
            QFileInfo(PathResolver::resolve(GamePaths::trimmed(game.exePath))).canonicalFilePath();
        result.runGameAllowed = !own.isEmpty();
        for (const GameInstall &install : installs) {
            if (!own.isEmpty() && QFileInfo(install.exePath).canonicalFilePath() == own)
                return result;
        }
        KnownGamePrompt prompt;
        prompt.kind = KnownGamePrompt::Kind::ExeChoice;
        prompt.entry = index;
        prompt.choices = installs;
        prompt.path = installs.constFirst().exePath;
        result.executable = prompt;
        return result;
    }
    const QString folder = GamePaths::installedFolder(m_registry, compact);
    const QString path = folder + exe;
    result.runGameAllowed = GamePaths::fileExists(path);
    // A game found in no prefix and no registry has only a bare file name to offer, which a Yes
    // would store in place of the entry's path.
    if (!folder.isEmpty() &&
        (!result.runGameAllowed || path.toUpper() != GamePaths::trimmed(game.exePath).toUpper())) {
        KnownGamePrompt prompt;
        prompt.kind = KnownGamePrompt::Kind::ExeCorrection;
        prompt.entry = index;
        prompt.path = asOnDisk(path);
        prompt.text =
            questionText(exe, u" : "_s, prompt.path, m_messages.text(MessageTable::ExePathDiffers));
        result.executable = prompt;
    }
    return result;
}

QList<GameInstall> KnownGames::installsOf(int index) const
{
    const QString known = knownNameFor(m_games.entry(index).name);
    if (known.isEmpty())
        return {};
    return m_registry.installsOf(GamePaths::withoutBlanks(known));
}

QString KnownGames::personalDirFor(const QString &registryName) const
{
    // Under Wine each game keeps its files in the documents folder of its own prefix.
    const Registry::Value own = m_registry.personalFolderValue(registryName);
    // One trailing slash is cut because check() puts its own separator behind the folder.
    if (own.source == Registry::Source::WinePrefix && !own.text.isEmpty())
        return own.text.endsWith(u'/') ? own.text.chopped(1) : own.text;
    return m_games.personalDir();
}

QString KnownGames::defaultConfigFile(int index) const
{
    if (!m_games.contains(index))
        return {};
    const QString known = knownNameFor(m_games.entry(index).name);
    const QString folder =
        known.isEmpty() ? QString()
                        : GamePaths::installedFolder(m_registry, GamePaths::withoutBlanks(known));
    if (folder.isEmpty())
        return {};
    const QString base = GamePaths::trimmed(GamePaths::beforeFirstDigit(known));
    // The name is built from the upper-case known name, as in "OBLIVION_default.ini", so resolve()
    // has to find the disk's spelling. A folder of that name is refused by the isFile() test.
    const QString onDisk = PathResolver::resolve(folder + base + u"_default.ini"_s);
    return !onDisk.isEmpty() && QFileInfo(onDisk).isFile() ? onDisk : QString();
}

std::optional<KnownGamePrompt> KnownGames::startupNotice() const
{
    if (!m_games.personalDir().isEmpty())
        return std::nullopt;
    // The entry stays at -1, since this notice concerns no single entry.
    KnownGamePrompt prompt;
    prompt.kind = KnownGamePrompt::Kind::NoPersonalFolder;
    prompt.text = m_messages.text(MessageTable::NoDocumentsFolder);
    return prompt;
}

KnownGameAnswer KnownGames::accept(const KnownGamePrompt &prompt)
{
    KnownGameAnswer answer;
    if (!m_games.contains(prompt.entry))
        return answer;
    switch (prompt.kind) {
    case KnownGamePrompt::Kind::ConfigCorrection:
        m_games.setConfigPath(prompt.entry, prompt.path);
        break;
    case KnownGamePrompt::Kind::ExeChoice:
    case KnownGamePrompt::Kind::ExeCorrection:
        m_games.setExePath(prompt.entry, prompt.path);
        break;
    case KnownGamePrompt::Kind::ConfigFromDefault:
        answer.error = copyDefaultFile(prompt);
        if (!answer.error.isEmpty())
            return answer;
        answer.createdConfig = true;
        m_games.setConfigPath(prompt.entry, prompt.path);
        break;
    case KnownGamePrompt::Kind::ConfigMissing:
    case KnownGamePrompt::Kind::NoPersonalFolder:
        return answer;
    }
    // Writing an entry makes its executable the current one.
    answer.written = m_games.writeEntry(prompt.entry, GamesList::ExeKey::Upper);
    if (!answer.written)
        answer.error = m_games.errorString();
    answer.currentExePath = m_games.exePaths().at(prompt.entry);
    return answer;
}
