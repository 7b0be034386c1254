#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Steam's game libraries and the known games in them, read from Steam's own text files.
class SteamLibrary
{
public:
    // One text value of a KeyValues file with the keys leading to it, lower-cased.
    struct Entry
    {
        QStringList keys;
        QString value;
    };
    // libraryfolders.vdf, appmanifest_*.acf: damaged text gives what was read before the damage.
    static QList<Entry> parseKeyValues(QByteArrayView text);

    // ~/.steam/steam, ~/.local/share/Steam and those of the Flatpak and the Snap, under `home`.
    static QStringList defaultRoots(const QString &home);
    // Which Steam a root belongs to, by where it lies: each starts its games with its own command.
    enum class Packaging
    {
        Native,
        Flatpak,
        Snap,
    };
    static Packaging packagingOf(const QString &steamRoot);
    // The libraries of each Steam, so that a game is started by the Steam that holds it.
    struct Install
    {
        Packaging packaging = Packaging::Native;
        QStringList libraries;
    };
    static QList<Install> installs(const QStringList &steamRoots);
    // Existing library folders (each holding steamapps/) of the Steam roots: the roots and
    // what their libraryfolders.vdf lists, each folder once, in the order found.
    static QStringList libraries(const QStringList &steamRoots);

    // The app id whose appmanifest names `installDir` (any letter case); empty when none.
    static QString appIdFor(const QString &library, const QString &installDir);
    // The installdir an app's manifest gives; empty when there is none.
    static QString installDirOf(const QString &library, const QString &appId);

    struct Location
    {
        QString library;
        QString installDir;  // the folder under steamapps/common
        QString prefixAppId; // or the app id of the Proton prefix steamapps/compatdata/<id>/pfx
    };
    // Where an existing path lies inside a library's steamapps/common or in one of its Proton
    // prefixes.
    static std::optional<Location> locate(const QString &path, const QStringList &libraries);
    // Whether a manifest of one of the libraries names the app (a prefix of a game added to
    // Steam by hand has none).
    static bool isInstalled(const QString &appId, const QStringList &libraries);

    // The known games by their registry name ("Oblivion", "Fallout3"; any case, blanks
    // ignored): their app ids and the folder names Steam installs them in.
    static QStringList knownAppIds(const QString &gameName);
    static QStringList knownInstallDirs(const QString &gameName);
    // Whether a program of a known game's folder is not the game itself (a script extender's
    // loader, a mod tool), which Steam's -applaunch would not start. False for unknown games.
    static bool isToolOf(const QString &appId, const QString &fileName);
    // A known game's own executable ("Oblivion.exe"); empty for other names.
    static QString knownExecutable(const QString &gameName);
    // Every known app id, Oblivion first.
    static QStringList allKnownAppIds();
};
