/*
 * Finds a game's install folder and the personal documents folder, on Windows from the registry
 * and elsewhere from Wine prefixes, Steam libraries and launcher records. prefixes() settles the
 * search order, the two value look-ups take the first prefix that yields a path, and installsOf()
 * gathers every place with the single pick in front. Values tied to a prefix are remembered for
 * prefixFor(), so its answer can depend on look-ups made earlier. Library paths and launcher
 * records are read once and kept with the object, so later changes on disk go unseen.
 */
#include "platform/Registry.h"

#include "platform/PathResolver.h"
#include "platform/SteamLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_WIN
// RegGetValueW opens the key for reading only, so a missing key is never created.
QString readRegistryText(HKEY root, const QString &subKey, const QString &name, DWORD view)
{
    const auto key = reinterpret_cast<const wchar_t *>(subKey.utf16());
    const auto value = reinterpret_cast<const wchar_t *>(name.utf16());
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | view;
    DWORD size = 0;
    // The first call passes no buffer and only asks for the size, which comes back in bytes with
    // the terminator counted.
    if (RegGetValueW(root, key, value, flags, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return {};
    // Bytes become characters here, with one zero element to spare: a five-letter text takes 12
    // bytes with its terminator and gets 7 elements.
    QList<wchar_t> buffer(size / sizeof(wchar_t) + 1, 0);
    if (RegGetValueW(root, key, value, flags, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
        return {};
    return QString::fromWCharArray(buffer.data());
}
#else
// Whether path is folder or lies below it, judged by the text alone after cleaning both. The disk
// is not asked, so symbolic links are not followed and case counts.
bool under(const QString &path, const QString &folder)
{
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    if (f.isEmpty())
        return false;
    // The added slash keeps "/games/Oblivion2" from counting as under "/games/Oblivion". A folder
    // of "/" already ends in one and must not get a second.
    return p == f || p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}
#endif

} // namespace

RegistryRoots RegistryRoots::fromSystem(const QString &explicitPrefix)
{
    // steamRoots and prefixRoots stay empty, which makes the look-ups fall back to the default
    // folders under home.
    RegistryRoots roots;
    roots.home = QDir::homePath();
    roots.environment = QProcessEnvironment::systemEnvironment();
    roots.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    roots.explicitPrefix = explicitPrefix;
    return roots;
}

Registry::Registry(RegistryRoots roots) : m_roots(std::move(roots)) {}

Registry::~Registry() = default;

const WinePrefix &Registry::prefix(const QString &dir) const
{
    // One WinePrefix is kept for each spelling of a directory. Entries are never removed and a
    // std::map doesn't move its elements, so the returned reference stays valid as long as the
    // Registry does.
    auto found = m_prefixes.find(dir);
    if (found == m_prefixes.end())
        found = m_prefixes.emplace(dir, WinePrefix(dir)).first;
    return found->second;
}

void Registry::remember(const Value &value)
{
    // A value without a prefix is of no use to prefixFor(), the only reader of this list. Repeated
    // look-ups append the same value again, which costs space but changes no answer.
    if (!value.text.isEmpty() && !value.prefix.isEmpty())
        m_found.append(value);
}

QStringList Registry::steamLibraries() const
{
#ifdef Q_OS_WIN
    return {};
#else
    // The optional tells "not read yet" from "read, and there are none", so an empty result isn't
    // searched for again.
    if (!m_libraries) {
        const QStringList roots = m_roots.steamRoots.isEmpty()
                                      ? SteamLibrary::defaultRoots(m_roots.home)
                                      : m_roots.steamRoots;
        m_libraries = SteamLibrary::libraries(roots);
    }
    return *m_libraries;
#endif
}

QList<SteamLibrary::Install> Registry::steamInstalls() const
{
#ifdef Q_OS_WIN
    return {};
#else
    // Unlike steamLibraries(), this reads the installs anew on each call.
    return SteamLibrary::installs(m_roots.steamRoots.isEmpty()
                                      ? SteamLibrary::defaultRoots(m_roots.home)
                                      : m_roots.steamRoots);
#endif
}

QStringList Registry::ownPrefixes() const
{
    QStringList own;
    // Neither existence nor duplicates are checked: if WINEPREFIX names ~/.wine, that path is in
    // the list twice.
    for (const QString &dir : {m_roots.explicitPrefix, m_roots.environment.value(u"WINEPREFIX"_s),
                               m_roots.home.isEmpty() ? QString() : m_roots.home + u"/.wine"_s}) {
        if (!dir.isEmpty())
            own.append(QDir::cleanPath(dir));
    }
    return own;
}

QStringList Registry::prefixes(const QString &gameName) const
{
#ifdef Q_OS_WIN
    Q_UNUSED(gameName);
    return {};
#else
    QStringList candidates{m_roots.explicitPrefix, m_roots.environment.value(u"WINEPREFIX"_s)};
    // A game's own Proton prefix before those of the other known games.
    QStringList ids = SteamLibrary::knownAppIds(gameName);
    for (const QString &id : SteamLibrary::allKnownAppIds()) {
        if (!ids.contains(id))
            ids.append(id);
    }
    const QStringList libraries = steamLibraries();
    // The id is the outer loop, so the game's own Proton prefix in any library comes before
    // another game's prefix in the first library.
    for (const QString &id : ids) {
        for (const QString &library : libraries)
            candidates.append(library + u"/steamapps/compatdata/"_s + id + u"/pfx"_s);
    }
    if (!m_roots.home.isEmpty())
        candidates.append(m_roots.home + u"/.wine"_s);
    candidates += launcherPrefixes();

    QStringList found;
    QStringList seen;
    for (const QString &dir : candidates) {
        if (!WinePrefix::looksLikePrefix(dir))
            continue;
        // The canonical path shows that two candidates are one directory reached through a
        // symbolic link. The first one wins, so the order of candidates sets the rank, and the
        // list keeps its path as it was spelled, only cleaned.
        const QString real = QFileInfo(dir).canonicalFilePath();
        if (seen.contains(real))
            continue;
        seen.append(real);
        found.append(QDir::cleanPath(dir));
    }
    return found;
#endif
}

QStringList Registry::defaultPrefixRoots(const QString &home)
{
    // Without a home these would turn into paths at the root of the disk, such as "/Games".
    if (home.isEmpty())
        return {};
    return {home + u"/Games/Heroic/Prefixes"_s, home + u"/Games"_s,
            home + u"/.local/share/bottles/bottles"_s,
            home + u"/.var/app/com.usebottles.bottles/data/bottles/bottles"_s};
}

QStringList Registry::launcherPrefixes() const
{
#ifdef Q_OS_WIN
    return {};
#else
    const QStringList roots =
        m_roots.prefixRoots.isEmpty() ? defaultPrefixRoots(m_roots.home) : m_roots.prefixRoots;
    // Heroic keeps them in Prefixes/<game> or Prefixes/default/<game>, Lutris in
    // Games/<game> or a folder inside it: two levels, never deeper, as ~/Games may be large.
    QStringList found;
    const auto subFolders = [](const QString &dir) {
        QStringList dirs;
        for (const QString &name :
             QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            dirs.append(dir + u'/' + name);
        return dirs;
    };
    for (const QString &root : roots) {
        if (WinePrefix::looksLikePrefix(root)) {
            found.append(root);
            // A root that is itself a prefix is taken alone; its subfolders are the prefix's own
            // contents and are not searched.
            continue;
        }
        for (const QString &dir : subFolders(root)) {
            // Heroic's "default" may be a prefix and hold the games' own ones as well.
            if (WinePrefix::looksLikePrefix(dir))
                found.append(dir);
            for (const QString &inner : subFolders(dir)) {
                if (WinePrefix::looksLikePrefix(inner))
                    found.append(inner);
            }
        }
    }
    return found;
#endif
}

Registry::Value Registry::personalFolderValue(const QString &gameName)
{
#ifdef Q_OS_WIN
    const QString text =
        readRegistryText(HKEY_CURRENT_USER,
                         u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"_s,
                         u"Personal"_s, 0);
    Q_UNUSED(gameName);
    return text.isEmpty() ? Value{} : Value{text, Source::WindowsRegistry, {}};
#else
    QStringList dirs = prefixes(gameName);
    if (!gameName.isEmpty()) {
        // The game keeps its files in the documents folder of the prefix it runs in.
        const QString own = QDir::cleanPath(installedPathValue(gameName).prefix);
        if (!own.isEmpty()) {
            // Removing before prepending moves the prefix to the front without listing it twice.
            // It works on equal text, which is why both sides are cleaned paths. The prefix may
            // also be new to the list, when only a launcher's record names it.
            dirs.removeAll(own);
            dirs.prepend(own);
        }
    }
    for (const QString &dir : std::as_const(dirs)) {
        const WinePrefix &wine = prefix(dir);
        const QString path = wine.toUnixPath(wine.personalFolder());
        // A prefix that gives no usable path is passed over and the next one is tried.
        if (!path.isEmpty()) {
            const Value value{path, Source::WinePrefix, dir};
            remember(value);
            return value;
        }
    }
    // This last resort belongs to no prefix, so it is not remembered.
    if (!m_roots.documentsFolder.isEmpty())
        return {m_roots.documentsFolder, Source::Documents, {}};
    return {};
#endif
}

Registry::Value Registry::installedPathValue(const QString &gameName)
{
    if (gameName.isEmpty())
        return {};
#ifdef Q_OS_WIN
    const QString key = u"SOFTWARE\\Bethesda Softworks\\"_s + gameName;
    // The games are 32-bit programs: on 64-bit Windows their setups write the 32-bit view.
    for (const DWORD view : {DWORD(RRF_SUBKEY_WOW6432KEY), DWORD(0)}) {
        const QString text = readRegistryText(HKEY_LOCAL_MACHINE, key, u"Installed Path"_s, view);
        if (!text.isEmpty())
            return {text, Source::WindowsRegistry, {}};
    }
    return {};
#else
    // The prefixes' registries come before the folders on disk, so a path recorded by a setup wins
    // over a Steam or launcher folder of the same game.
    for (const QString &dir : prefixes(gameName)) {
        const WinePrefix &wine = prefix(dir);
        const QString path = wine.toUnixPath(wine.installedPath(gameName));
        if (!path.isEmpty()) {
            const Value value{path, Source::WinePrefix, dir};
            remember(value);
            return value;
        }
    }
    Value value = steamFolder(gameName);
    if (value.text.isEmpty())
        value = launcherFolder(gameName);
    // An empty value, or one without a prefix, is dropped by remember(), so the result needs no
    // test here.
    remember(value);
    return value;
#endif
}

Registry::Value Registry::steamFolder(const QString &gameName) const
{
    const QStringList libraries = steamLibraries();
    // Searches all libraries, not just the one that holds the game, since the prefix may lie in
    // another. An empty result means the game has not got a prefix there; its folder is still
    // returned.
    const auto protonPrefix = [&](const QString &id) {
        for (const QString &library : libraries) {
            const QString dir = library + u"/steamapps/compatdata/"_s + id + u"/pfx"_s;
            if (WinePrefix::looksLikePrefix(dir))
                return dir;
        }
        return QString();
    };
    for (const QString &library : libraries) {
        for (const QString &id : SteamLibrary::knownAppIds(gameName)) {
            QStringList dirs = SteamLibrary::knownInstallDirs(gameName);
            const QString fromManifest = SteamLibrary::installDirOf(library, id);
            // The folder named by the library's own manifest is tried before the known names,
            // which serve when there is no manifest to read.
            if (!fromManifest.isEmpty())
                dirs.prepend(fromManifest);
            for (const QString &dir : dirs) {
                const QString path = PathResolver::resolve(library + u"/steamapps/common/"_s + dir);
                // A manifest or a known name alone proves nothing: the folder must exist, or the
                // search goes on with the next name, id and library.
                if (!path.isEmpty() && QFileInfo(path).isDir())
                    return {path, Source::SteamLibrary, protonPrefix(id)};
            }
        }
    }
    return {};
}

const QList<LauncherInstall> &Registry::launcherInstalls() const
{
    // Filled on the first call and kept even when empty, so launchers are not read again. The
    // reference points into this object and must not outlive it.
    if (!m_installs) {
#ifdef Q_OS_WIN
        m_installs = QList<LauncherInstall>();
#else
        m_installs = LauncherInstalls::read(m_roots.home);
#endif
    }
    return *m_installs;
}

Registry::Value Registry::launcherFolder(const QString &gameName) const
{
    // The game's executable names it, whatever title the store gives it.
    const QString exe = SteamLibrary::knownExecutable(gameName);
    if (exe.isEmpty())
        return {};
    for (const LauncherInstall &install : launcherInstalls()) {
        QString folder;
        // A record with an executable path is judged by that path alone: if it names another
        // program or the file is gone, the record is skipped and its folder is not tried. Only
        // records without one are tested by looking for the executable in their folder.
        if (!install.exePath.isEmpty()) {
            if (QFileInfo(install.exePath).fileName().compare(exe, Qt::CaseInsensitive) == 0 &&
                PathResolver::fileExists(install.exePath))
                folder = QFileInfo(install.exePath).path();
        } else if (!install.folder.isEmpty() &&
                   PathResolver::fileExists(install.folder + u'/' + exe)) {
            folder = install.folder;
        }
        if (!folder.isEmpty())
            return {PathResolver::resolve(folder), Source::Launcher, install.prefix};
    }
    return {};
}

QList<GameInstall> Registry::installsOf(const QString &gameName)
{
    QList<GameInstall> found;
    const QString exe = SteamLibrary::knownExecutable(gameName);
    if (exe.isEmpty())
        return found;
    QStringList seen;
    // Lists a folder only if the executable is a file in it, and each real file once. As the first
    // caller to add a file sets its launcher name, the order of the calls below decides which name
    // is shown.
    const auto add = [&](const QString &launcher, const QString &folder) {
        if (folder.isEmpty())
            return;
        const QString file = PathResolver::resolve(folder + u'/' + exe);
        const QString real = QFileInfo(file).canonicalFilePath();
        if (file.isEmpty() || !QFileInfo(file).isFile() || seen.contains(real))
            return;
        seen.append(real);
        found.append({launcher, QDir::cleanPath(file)});
    };
    // Names the launcher whose records mention this prefix. Both paths are cleaned so that a
    // trailing slash makes no difference; a prefix no launcher claims is called "Wine".
    const auto prefixLauncher = [this](const QString &prefix) {
        for (const LauncherInstall &install : launcherInstalls()) {
            if (!install.prefix.isEmpty() &&
                QDir::cleanPath(install.prefix) == QDir::cleanPath(prefix))
                return install.launcherName();
        }
        return u"Wine"_s;
    };
    const Value first = installedPathValue(gameName);
#ifndef Q_OS_WIN
    for (const SteamLibrary::Install &steam : steamInstalls()) {
        const QString name = steam.packaging == SteamLibrary::Packaging::Flatpak
                                 ? u"Steam (Flatpak)"_s
                             : steam.packaging == SteamLibrary::Packaging::Snap ? u"Steam (Snap)"_s
                                                                                : u"Steam"_s;
        for (const QString &library : steam.libraries) {
            for (const QString &id : SteamLibrary::knownAppIds(gameName)) {
                QStringList dirs = SteamLibrary::knownInstallDirs(gameName);
                const QString fromManifest = SteamLibrary::installDirOf(library, id);
                if (!fromManifest.isEmpty())
                    dirs.prepend(fromManifest);
                for (const QString &dir : std::as_const(dirs))
                    add(name, library + u"/steamapps/common/"_s + dir);
            }
        }
    }
    for (const LauncherInstall &install : launcherInstalls()) {
        const QString name =
            install.launcherName() + (install.flatpak ? u" (Flatpak)"_s : QString());
        // The name is compared without regard to case because Windows programs are often spelled
        // differently in records and on disk. A record naming another executable adds nothing,
        // even if it has a folder.
        if (!install.exePath.isEmpty() &&
            QFileInfo(install.exePath).fileName().compare(exe, Qt::CaseInsensitive) == 0)
            add(name, QFileInfo(install.exePath).path());
        else if (install.exePath.isEmpty())
            add(name, install.folder);
    }
    for (const QString &dir : prefixes(gameName)) {
        const WinePrefix &wine = prefix(dir);
        add(prefixLauncher(dir), wine.toUnixPath(wine.installedPath(gameName)));
    }
#endif
    // Comes last so that a place already listed under Steam or a launcher keeps that name. On
    // Windows it is the only candidate, and an empty text adds nothing.
    add(first.source == Source::WinePrefix        ? prefixLauncher(first.prefix)
        : first.source == Source::WindowsRegistry ? u"Windows"_s
                                                  : u"Wine"_s,
        first.text);
    // The one the single look-up picks leads, as it did before there was a choice.
    const QString picked =
        QFileInfo(PathResolver::resolve(first.text + u'/' + exe)).canonicalFilePath();
    // seen and found grow together in add(), so an index in one fits the other. With A, B, C
    // listed and C picked, at is 2 and the result is C, A, B; -1 and 0 need no move.
    const qsizetype at = seen.indexOf(picked);
    if (at > 0)
        found.move(at, 0);
    return found;
}

QString Registry::prefixFor(const QString &path) const
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return {};
#else
    if (path.isEmpty())
        return {};
    const QStringList all = prefixes();
    // A prefix that contains the path is the surest match, so it is asked before the remembered
    // values and the user's settings.
    for (const QString &dir : all) {
        if (prefix(dir).contains(path))
            return dir;
    }
    // This covers games outside their prefix, such as one in a Steam library whose Proton prefix
    // was noted by an earlier look-up. The first remembered value that fits wins.
    for (const Value &value : m_found) {
        if (under(path, value.text))
            return value.prefix;
    }
    // The chosen prefix counts only if it looks like one; WINEPREFIX is handed on as it stands,
    // and is empty when unset.
    if (WinePrefix::looksLikePrefix(m_roots.explicitPrefix))
        return QDir::cleanPath(m_roots.explicitPrefix);
    return m_roots.environment.value(u"WINEPREFIX"_s);
#endif
}
