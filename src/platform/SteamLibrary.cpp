/*
 * Finds Steam's libraries, the apps in them and the library a path belongs to by reading Steam's
 * KeyValues files. Tokenizer feeds parseKeyValues(), which flattens nested blocks into values with
 * their full key path; libraries(), installDirOf() and appIdFor() then pick values by that path.
 * Folders are compared in canonical form, so one reached through a symlink is not counted twice.
 * Nothing is cached except the fixed table of known games: the files are read again on each call.
 */
#include "platform/SteamLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct KnownGame
{
    QString registryName; // upper case, no blanks
    QStringList appIds;
    QStringList installDirs;
    QStringList executables; // the game and its own launcher
};

const QList<KnownGame> &knownGames()
{
    // The order counts: allKnownAppIds() returns the ids row by row, and knownExecutable() takes
    // the first executable of a row, so the game must stand before its launcher.
    static const QList<KnownGame> games = {
        {u"OBLIVION"_s,
         {u"22330"_s},
         {u"Oblivion"_s},
         {u"Oblivion.exe"_s, u"OblivionLauncher.exe"_s}},
        {u"MORROWIND"_s,
         {u"22320"_s},
         {u"Morrowind"_s},
         {u"Morrowind.exe"_s, u"Morrowind Launcher.exe"_s}},
        {u"FALLOUT3"_s,
         {u"22300"_s, u"22370"_s},
         {u"Fallout 3"_s, u"Fallout 3 goty"_s},
         {u"Fallout3.exe"_s, u"FalloutLauncher.exe"_s, u"Fallout3Launcher.exe"_s}},
    };
    return games;
}

// Brings the name to the table's form first: "Fallout 3" becomes FALLOUT3 and matches. The pointer
// leads into the static table, so callers may keep it; nullptr means an unknown game.
const KnownGame *knownGame(const QString &gameName)
{
    QString key = gameName.toUpper();
    key.remove(u' ');
    for (const KnownGame &game : knownGames()) {
        if (game.registryName == key)
            return &game;
    }
    return nullptr;
}

// Splits KeyValues text into braces and texts, quoted or bare. It holds only a reference to the
// text, so the string must outlive it; parseKeyValues() keeps its decoded copy in a local for that
// reason.
class Tokenizer
{
public:
    enum class Kind
    {
        End,
        Open,
        Close,
        Text
    };
    explicit Tokenizer(const QString &text) : m_text(text) {}

    Kind next(QString &out)
    {
        out.clear();
        // Blanks and comments can follow each other in any order, so the loop runs until neither
        // is next. A comment on a last line without a line break ends with the text.
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == u'/' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'/') {
                const qsizetype eol = m_text.indexOf(u'\n', m_pos);
                m_pos = eol < 0 ? m_text.size() : eol + 1;
            } else {
                break;
            }
        }
        if (m_pos >= m_text.size())
            return Kind::End;
        const QChar c = m_text.at(m_pos++);
        if (c == u'{')
            return Kind::Open;
        if (c == u'}')
            return Kind::Close;
        // An unterminated quote is reported as End, not Text, so a half-read value never becomes
        // an entry.
        if (c == u'"')
            return quoted(out) ? Kind::Text : Kind::End;
        out += c;
        // Only a blank, a brace or a quote ends a bare text; slashes inside it do not start a
        // comment, so a//b is one token.
        while (m_pos < m_text.size()) {
            const QChar d = m_text.at(m_pos);
            if (d.isSpace() || d == u'{' || d == u'}' || d == u'"')
                break;
            out += d;
            ++m_pos;
        }
        return Kind::Text;
    }

private:
    bool quoted(QString &out)
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'"')
                return true;
            if (c == u'\\' && m_pos < m_text.size()) {
                const QChar e = m_text.at(m_pos++);
                switch (e.unicode()) {
                case u'n':
                    out += u'\n';
                    break;
                case u't':
                    out += u'\t';
                    break;
                case u'\\':
                case u'"':
                    out += e;
                    break;
                default:
                    // An unknown escape keeps its backslash: \G stays two characters.
                    out += c;
                    out += e;
                }
                continue;
            }
            out += c;
        }
        return false; // unterminated: the rest of the file is damaged
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

// Conditions such as [$WIN32] stand after a pair as a token of their own. parseKeyValues() skips
// them where it expects a key; otherwise they would take the next token as their value and shift
// all later pairs.
bool isCondition(const QString &token)
{
    return token.startsWith(u'[') && token.endsWith(u']');
}

// A file that cannot be opened reads as empty text, which parses to no entries, so callers need no
// separate error path.
QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Empty when the path does not exist, which locate() uses as its test for existence.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

// Keeps the open blocks in `keys` as a stack. For "AppState" { "appid" "22330" } the brace pushes
// appstate, the pair gives the entry {appstate, appid} with 22330, and the closing brace pops the
// stack. Only keys are lower-cased; values keep their case.
QList<SteamLibrary::Entry> SteamLibrary::parseKeyValues(QByteArrayView text)
{
    const QString source = QString::fromUtf8(text);
    Tokenizer tokens(source);
    QList<Entry> entries;
    QStringList keys;
    QString token;
    for (;;) {
        Tokenizer::Kind kind = tokens.next(token);
        if (kind == Tokenizer::Kind::End)
            break;
        if (kind == Tokenizer::Kind::Close) {
            // A closing brace with no open block is damage: reading stops and the entries so far
            // are returned.
            if (keys.isEmpty())
                break;
            keys.removeLast();
            continue;
        }
        if (kind == Tokenizer::Kind::Open) // a block without a key
            break;
        if (isCondition(token))
            continue;
        const QString key = token.toLower();
        kind = tokens.next(token);
        if (kind == Tokenizer::Kind::End)
            break;
        if (kind == Tokenizer::Kind::Open) {
            keys.append(key);
        } else if (kind == Tokenizer::Kind::Text) {
            entries.append({keys + QStringList{key}, token});
        } else if (!keys.isEmpty()) {
            // A key directly before a closing brace has no value. The key is dropped, but the
            // brace must still close its block, or later entries would get a wrong key path.
            keys.removeLast();
        } else {
            break;
        }
    }
    return entries;
}

QStringList SteamLibrary::defaultRoots(const QString &home)
{
    if (home.isEmpty())
        return {};
    return {home + u"/.steam/steam"_s, home + u"/.local/share/Steam"_s,
            home + u"/.var/app/com.valvesoftware.Steam/.local/share/Steam"_s,
            home + u"/snap/steam/common/.local/share/Steam"_s};
}

SteamLibrary::Packaging SteamLibrary::packagingOf(const QString &steamRoot)
{
    // The added slash lets a root that is itself the searched folder match: /home/u/snap/steam
    // becomes /home/u/snap/steam/. Only the text is examined; symlinks are not followed.
    const QString path = QDir::cleanPath(steamRoot) + u'/';
    if (path.contains(u"/.var/app/com.valvesoftware.Steam/"_s))
        return Packaging::Flatpak;
    if (path.contains(u"/snap/steam/"_s))
        return Packaging::Snap;
    return Packaging::Native;
}

QStringList SteamLibrary::libraries(const QStringList &steamRoots)
{
    QStringList found;
    QStringList seen;
    // Leaves out folders without steamapps, such as a listed library on a drive that is not
    // mounted. Duplicates are judged by canonical path, but the result keeps the spelling met
    // first.
    const auto add = [&](const QString &folder) {
        if (folder.isEmpty() || !QFileInfo(folder + u"/steamapps"_s).isDir())
            return;
        const QString real = canonical(folder);
        if (seen.contains(real))
            return;
        seen.append(real);
        found.append(QDir::cleanPath(folder));
    };
    for (const QString &root : steamRoots) {
        add(root);
        for (const QString &vdf :
             {root + u"/steamapps/libraryfolders.vdf"_s, root + u"/config/libraryfolders.vdf"_s}) {
            const QString text = readAll(vdf);
            if (text.isEmpty())
                continue;
            for (const Entry &entry : parseKeyValues(text.toUtf8())) {
                // The newer layout gives three keys, libraryfolders, "0", path; the older one
                // gives two, libraryfolders, "1". Requiring a number in the second case keeps out
                // other settings stored at the same depth.
                const bool newForm = entry.keys.size() == 3 && entry.keys.last() == u"path"_s;
                // Old files list the folders directly: "1" "/path".
                bool number = false;
                entry.keys.last().toInt(&number);
                const bool oldForm = entry.keys.size() == 2 && number;
                if (entry.keys.first() == u"libraryfolders"_s && (newForm || oldForm))
                    add(entry.value);
            }
        }
    }
    return found;
}

QList<SteamLibrary::Install> SteamLibrary::installs(const QStringList &steamRoots)
{
    QList<Install> found;
    // Shared by all roots, so a library that two Steams list goes to the one whose root comes
    // first.
    QStringList seen;
    for (const QString &root : steamRoots) {
        const Packaging packaging = packagingOf(root);
        // Roots of the same packaging share one Install. The iterator is taken anew from insert(),
        // which may move the elements, and `found` does not change while the inner loop uses it.
        auto install = std::find_if(found.begin(), found.end(),
                                    [&](const Install &i) { return i.packaging == packaging; });
        if (install == found.end())
            install = found.insert(found.end(), Install{packaging, {}});
        for (const QString &library : libraries({root})) {
            const QString real = canonical(library);
            if (seen.contains(real))
                continue;
            seen.append(real);
            install->libraries.append(library);
        }
    }
    // Roots that led to no library, or only to libraries already taken, leave an empty Install
    // behind.
    found.removeIf([](const Install &i) { return i.libraries.isEmpty(); });
    return found;
}

QString SteamLibrary::installDirOf(const QString &library, const QString &appId)
{
    const QString text = readAll(library + u"/steamapps/appmanifest_"_s + appId + u".acf"_s);
    for (const Entry &entry : parseKeyValues(text.toUtf8())) {
        // The whole key path must match, so an installdir nested deeper in the manifest is not
        // mistaken for the app's own.
        if (entry.keys == QStringList{u"appstate"_s, u"installdir"_s})
            return entry.value;
    }
    return {};
}

QString SteamLibrary::appIdFor(const QString &library, const QString &installDir)
{
    const QDir steamapps(library + u"/steamapps"_s);
    // Sorting by name makes the answer the same each time when two manifests name the same folder.
    const QStringList manifests =
        steamapps.entryList({u"appmanifest_*.acf"_s}, QDir::Files, QDir::Name);
    for (const QString &manifest : manifests) {
        const QString text = readAll(steamapps.filePath(manifest));
        QString appId;
        QString dir;
        for (const Entry &entry : parseKeyValues(text.toUtf8())) {
            if (entry.keys == QStringList{u"appstate"_s, u"appid"_s})
                appId = entry.value;
            else if (entry.keys == QStringList{u"appstate"_s, u"installdir"_s})
                dir = entry.value;
        }
        // "appmanifest_" has 12 characters and ".acf" has 4: appmanifest_22330.acf is 21 long, so
        // 5 characters from position 12 give 22330.
        if (appId.isEmpty()) // the file name carries it too
            appId = manifest.mid(12, manifest.size() - 16);
        if (!dir.isEmpty() && dir.compare(installDir, Qt::CaseInsensitive) == 0)
            return appId;
    }
    return {};
}

std::optional<SteamLibrary::Location> SteamLibrary::locate(const QString &path,
                                                           const QStringList &libraries)
{
    const QString real = canonical(path);
    if (real.isEmpty())
        return std::nullopt;
    for (const QString &library : libraries) {
        const QString common = canonical(library + u"/steamapps/common"_s);
        // The slash keeps a neighbour such as common2 from matching, and also rules out the common
        // folder itself. A file in common/Oblivion/Data gives the installDir Oblivion.
        if (!common.isEmpty() && real.startsWith(common + u'/')) {
            const QString inside = real.mid(common.size() + 1);
            return Location{library, inside.section(u'/', 0, 0), {}};
        }
        const QString compatdata = canonical(library + u"/steamapps/compatdata"_s);
        if (!compatdata.isEmpty() && real.startsWith(compatdata + u'/')) {
            const QString inside = real.mid(compatdata.size() + 1);
            // Only what lies in pfx belongs to the prefix: compatdata/22330/pfx/drive_c gives the
            // id 22330, while other files beside pfx give no location.
            if (inside.section(u'/', 1, 1) == u"pfx"_s)
                return Location{library, {}, inside.section(u'/', 0, 0)};
        }
    }
    return std::nullopt;
}

// Goes by the manifest's existence alone; its content and the game folder are not looked at.
bool SteamLibrary::isInstalled(const QString &appId, const QStringList &libraries)
{
    if (appId.isEmpty())
        return false;
    for (const QString &library : libraries) {
        if (QFileInfo::exists(library + u"/steamapps/appmanifest_"_s + appId + u".acf"_s))
            return true;
    }
    return false;
}

QStringList SteamLibrary::knownAppIds(const QString &gameName)
{
    const KnownGame *game = knownGame(gameName);
    return game ? game->appIds : QStringList();
}

QStringList SteamLibrary::knownInstallDirs(const QString &gameName)
{
    const KnownGame *game = knownGame(gameName);
    return game ? game->installDirs : QStringList();
}

QStringList SteamLibrary::allKnownAppIds()
{
    QStringList ids;
    for (const KnownGame &game : knownGames())
        ids += game.appIds;
    return ids;
}

bool SteamLibrary::isToolOf(const QString &appId, const QString &fileName)
{
    for (const KnownGame &game : knownGames()) {
        if (!game.appIds.contains(appId))
            continue;
        // The first row holding the id decides. For 22330, oblivion.exe in any letter case gives
        // false, while a name outside the row's list gives true.
        return !std::any_of(
            game.executables.cbegin(), game.executables.cend(),
            [&](const QString &exe) { return exe.compare(fileName, Qt::CaseInsensitive) == 0; });
    }
    return false;
}

QString SteamLibrary::knownExecutable(const QString &gameName)
{
    const KnownGame *game = knownGame(gameName);
    return game ? game->executables.value(0) : QString();
}
