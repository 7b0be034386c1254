#pragma once

#include "platform/LauncherInstalls.h"
#include "platform/SteamLibrary.h"
#include "platform/WinePrefix.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

// One place a game is installed in.
struct GameInstall
{
    QString launcher; // "Steam", "Steam (Flatpak)", "Heroic", "Lutris", "Bottles", "Wine"...
    QString exePath;  // the game's executable, as the disk spells it
};

// Everything outside the program that the registry look-ups read, so that tests can point
// them at folders of their own.
struct RegistryRoots
{
    QString home;
    QProcessEnvironment environment; // WINEPREFIX and PATH come from here
    QStringList steamRoots;          // when empty: SteamLibrary::defaultRoots(home)
    // Folders other launchers keep their prefixes in, one or two levels down; when empty:
    // Registry::defaultPrefixRoots(home).
    QStringList prefixRoots;
    QString documentsFolder; // the desktop's documents folder, the last resort
    QString explicitPrefix;  // the prefix the user chose in the settings file, if any

    // The real home, environment and documents folder.
    static RegistryRoots fromSystem(const QString &explicitPrefix = QString());
};

// The two texts the program takes from the Windows registry: the personal documents folder
// and the folder a game's setup recorded. On Windows the registry itself, read only. Elsewhere
// the registry files of the Wine or Proton prefix the games run in, in this order: the chosen
// prefix, WINEPREFIX, the Proton prefixes of the known games in the Steam libraries, ~/.wine,
// the prefixes of Heroic, Lutris and Bottles; then the desktop's documents folder, and a known
// game's folder in a Steam library or where Heroic, Lutris or Bottles installed it.
class Registry
{
public:
    enum class Source
    {
        None,
        WindowsRegistry,
        WinePrefix,
        SteamLibrary,
        Launcher, // Heroic's, Lutris's or Bottles' record of where it installed the game
        Documents
    };
    struct Value
    {
        QString text; // a real path on Linux, the registry text on Windows; empty when absent
        Source source = Source::None;
        QString prefix; // the Wine prefix it came from (or belongs to), if any
    };

    explicit Registry(RegistryRoots roots = RegistryRoots::fromSystem());
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    QString personalFolder() { return personalFolderValue().text; }
    // A game's documents folder: from the prefix the game is installed in first, then in the
    // order of prefixes(gameName).
    QString personalFolder(const QString &gameName) { return personalFolderValue(gameName).text; }
    // `gameName` is the key under "Bethesda Softworks": "Oblivion", "Morrowind", "Fallout3".
    QString installedPath(const QString &gameName) { return installedPathValue(gameName).text; }
    Value personalFolderValue(const QString &gameName = QString());
    Value installedPathValue(const QString &gameName);
    // Every place that holds the game's executable: each Steam's libraries, each prefix's
    // registry, each launcher's records; the one installedPath() gives first, each once.
    QList<GameInstall> installsOf(const QString &gameName);

    // Existing prefixes in the order a game's values are searched (an empty name: the order
    // for the personal folder).
    QStringList prefixes(const QString &gameName = QString()) const;
    QStringList steamLibraries() const;
    QList<SteamLibrary::Install> steamInstalls() const;
    // Heroic's, Lutris's and Bottles' games, read once.
    const QList<LauncherInstall> &launcherInstalls() const;
    // The prefixes that are the user's own, where plain wine may run: the chosen one,
    // WINEPREFIX and ~/.wine.
    QStringList ownPrefixes() const;
    // Where Heroic (~/Games/Heroic/Prefixes), Lutris (~/Games) and Bottles (native and Flatpak)
    // put their prefixes by default.
    static QStringList defaultPrefixRoots(const QString &home);
    // The prefix a program found at `path` belongs to: the prefix holding it, else the prefix
    // of a value found earlier that the path lies under, else the chosen prefix or WINEPREFIX;
    // empty when wine should use its own default.
    QString prefixFor(const QString &path) const;

    const RegistryRoots &roots() const { return m_roots; }

private:
    const WinePrefix &prefix(const QString &dir) const;
    Value steamFolder(const QString &gameName) const;
    Value launcherFolder(const QString &gameName) const;
    QStringList launcherPrefixes() const;
    void remember(const Value &value);

    RegistryRoots m_roots;
    mutable std::map<QString, WinePrefix> m_prefixes;
    mutable std::optional<QStringList> m_libraries;
    mutable std::optional<QList<LauncherInstall>> m_installs;
    QList<Value> m_found;
};
