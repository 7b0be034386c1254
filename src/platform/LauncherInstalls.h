#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A game as a launcher other than Steam installed it, read from the launcher's own files.
struct LauncherInstall
{
    enum class Launcher
    {
        Heroic,
        Lutris,
        Bottles,
    };
    Launcher launcher = Launcher::Heroic;
    bool flatpak = false; // the launcher's Flatpak, whose files lie under ~/.var/app
    // What the launcher starts the game by: Heroic's app name, Lutris's slug, the bottle's name.
    QString id;
    QString runner;  // Heroic's store: "legendary", "gog", "nile" or "sideload"
    QString title;   // the game's name as the launcher shows it
    QString exePath; // the game's executable; empty when the launcher does not record it
    QString folder;  // where the game is installed; empty when unknown
    QString prefix;  // its Wine prefix; empty when unknown

    // The launcher's name as users know it.
    QString launcherName() const;
};

// Reads Heroic's, Lutris's and Bottles' records of installed games (native and Flatpak) under
// a home folder. Damaged or missing files give what could be read. Ids that the launcher's
// command could take for something else than a game are left out.
class LauncherInstalls
{
public:
    static QList<LauncherInstall> read(const QString &home);

    // The simple YAML that Lutris and Bottles write: one entry per scalar, with the keys leading
    // to it. Lists and flow forms are skipped.
    struct YamlEntry
    {
        QStringList keys;
        QString value;
    };
    static QList<YamlEntry> parseYaml(const QByteArray &text);

    // Whether each kind of id is safe to hand to its launcher's command.
    static bool isValidId(LauncherInstall::Launcher launcher, const QString &id);
    static bool isValidHeroicRunner(const QString &runner);
};
