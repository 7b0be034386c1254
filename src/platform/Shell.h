#pragma once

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
        Nothing,  // cannot be started; `reason` says why
        Program,  // `program` with `arguments`, detached, in `workingDirectory`
        Document, // no program: the file is handed to the desktop's opener
    };
    Kind kind = Kind::Nothing;
    QString program;
    QStringList arguments;
    QString workingDirectory;
    // The child's environment; InheritFromParent leaves it as ours.
    QProcessEnvironment environment{QProcessEnvironment::InheritFromParent};
    QString reason;
};

// What the plan depends on besides the file.
struct LaunchContext
{
    QProcessEnvironment environment; // PATH is searched for wine and steam; the child gets it
    QStringList steamLibraries;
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

    // A native program runs itself. On Linux a Windows ".exe" in a Steam library or in the Proton
    // prefix of one of its games runs through Steam (`steam -applaunch <app id>`), any other
    // ".exe" through wine with the prefix it was found in (WINEPREFIX set for the child only);
    // a file that is not a program goes to the desktop's opener.
    static LaunchPlan planLaunch(const QString &file, const LaunchContext &context);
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
