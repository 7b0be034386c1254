#pragma once

#include "platform/LauncherInstalls.h"
#include "platform/SteamLibrary.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class Registry;

// How a program file would be started: worked out apart from the starting itself, so that the
// choice can be checked without starting anything.
struct LaunchPlan
{
    enum class Kind
    {
        Nothing,  // cannot be started; `problem` and `reason` say why
        Program,  // `program` with `arguments`, detached, in `workingDirectory`
        Document, // no program: the file is handed to the desktop's opener
    };
    enum class Problem
    {
        None,
        NoFile,
        NeedsWine,
        // The launcher that owns the game, or its Flatpak, is not installed: `missing` names
        // the program looked for.
        NeedsLauncher,
        // A program in a Proton prefix other than the game: protontricks starts it there.
        NeedsProtontricks,
        // A program in the prefix of the launcher `missing` names that it would not start.
        StartFromLauncher,
    };
    Kind kind = Kind::Nothing;
    QString program;
    QStringList arguments;
    QString workingDirectory;
    // The child's environment; InheritFromParent leaves it as ours.
    QProcessEnvironment environment{QProcessEnvironment::InheritFromParent};
    Problem problem = Problem::None;
    QString missing;
    QString reason;

    // The command as a user would read it: the program's name and the arguments, paths cut to
    // their file names, at most `width` characters.
    QString summary(int width = 80) const;
};

// What the plan depends on besides the file.
struct LaunchContext
{
    QProcessEnvironment environment; // PATH is searched for the launchers; the child gets it
    QList<SteamLibrary::Install> steam;
    QList<LauncherInstall> installs; // Heroic's, Lutris's and Bottles' games
    QStringList ownPrefixes;         // the only prefixes plain wine may run in
    QStringList flatpakApps;         // installed Flatpak app ids
    // The Wine prefix a Windows program belongs to; empty for wine's default.
    std::function<QString(const QString &file)> prefixFor;
    bool windows = false; // whether Windows programs run natively
};

// Starting programs and opening addresses. Programs start detached, each in its own folder;
// the program's own working folder is never changed. Arguments always go as a list, never
// through a command line.
class Shell
{
public:
    // The real environment with the libraries and prefixes `registry` knows; it must outlive
    // the context.
    static LaunchContext contextFor(const Registry &registry);

    // A native program runs itself. On Linux a Windows ".exe" starts through the launcher that
    // owns it: a Steam game through its Steam (`-applaunch <app id>`, by the Flatpak or the Snap
    // when that Steam holds it), another program of a Proton prefix through protontricks, a
    // Heroic, Lutris or Bottles game through that launcher's command; plain wine only in a
    // prefix of the user's own (WINEPREFIX set for the child only). A file that is not a
    // program goes to the desktop's opener. Ids from the launchers' files only ever fill the
    // id's place of a fixed command.
    static LaunchPlan planLaunch(const QString &file, const LaunchContext &context);
    // The Flatpak apps installed for the user or the system.
    static QStringList installedFlatpaks(const QString &home);
    // Starts a plan without waiting for it; on failure `reason` tells why.
    static bool launch(const LaunchPlan &plan, QString *reason = nullptr, qint64 *pid = nullptr);
    static bool startProgram(const QString &file, const LaunchContext &context,
                             QString *reason = nullptr);

    // A web page, a "mailto:" address, a local file: through the installed opener (the
    // desktop's, once the interface installs it; xdg-open until then).
    static bool openAddress(const QUrl &address);
    using AddressOpener = std::function<bool(const QUrl &)>;
    // Gives back the opener it replaces; an empty one restores the default.
    static AddressOpener setAddressOpener(AddressOpener opener);
};
