/*
 * Works out how a file should be started and, as a separate step, starts it. contextFor() gathers
 * the environment, launchers and prefixes from the Registry, planLaunch() turns a file and that
 * context into a LaunchPlan, and launch() carries the plan out. For a Windows program on another
 * system the plan tries Steam, then the other launchers, then the prefix's owner, and plain wine
 * last; the first answer wins, even when it is a refusal with a reason. Documents and addresses go
 * through one opener shared by the whole process, which setAddressOpener() can swap.
 */
#include "platform/Shell.h"

#include "platform/Registry.h"
#include "platform/SteamLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Looks only where the context's PATH says, so a test's environment is never bypassed.
QString findProgram(const QString &name, const QProcessEnvironment &environment)
{
    const QStringList path =
        environment.value(u"PATH"_s).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // findExecutable() given an empty list would search the process's own PATH, so an empty PATH
    // has to end here.
    if (path.isEmpty())
        return {};
    return QStandardPaths::findExecutable(name, path);
}

// A plan's kind starts as Nothing, so filling in the reason is enough to make a refusal.
LaunchPlan nothing(const QString &reason, LaunchPlan::Problem problem = LaunchPlan::Problem::None,
                   const QString &missing = QString())
{
    LaunchPlan plan;
    plan.reason = reason;
    plan.problem = problem;
    plan.missing = missing;
    return plan;
}

// The plan's environment stays inherited from us; planLaunch() sets another one just for wine with
// a prefix.
LaunchPlan program(const QString &program, const QStringList &arguments, const QString &folder)
{
    LaunchPlan plan;
    plan.kind = LaunchPlan::Kind::Program;
    plan.program = program;
    plan.arguments = arguments;
    plan.workingDirectory = folder;
    return plan;
}

LaunchPlan needs(const QString &fileName, const QString &launcher)
{
    return nothing(u"Nie można uruchomić programu "_s + fileName + u": nie znaleziono programu "_s +
                       launcher + u'.',
                   LaunchPlan::Problem::NeedsLauncher, launcher);
}

bool defaultOpener(const QUrl &address)
{
    const QString opener = findProgram(u"xdg-open"_s, QProcessEnvironment::systemEnvironment());
    if (opener.isEmpty())
        return false;
    // The address goes as one argument, percent-encoded, so a space in it cannot split it. True
    // means that xdg-open started, not that a page opened.
    return QProcess::startDetached(opener, {address.toString(QUrl::FullyEncoded)});
}

// Handed out by reference, so that setAddressOpener() can assign through it. It is created on
// first use, which makes the order of static initialisation irrelevant.
Shell::AddressOpener &opener()
{
    static Shell::AddressOpener current = defaultOpener;
    return current;
}

// The id becomes an argument of a command, so it must be plain ASCII digits: "570" passes, while
// "", "-5" and "57a" do not. An id that passes can therefore not be read as an option.
bool isAppId(const QString &id)
{
    return !id.isEmpty() && id.size() <= 20 &&
           std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A launcher's own program, or its Flatpak run with the arguments that follow `run`.
struct Runner
{
    QString program;
    QStringList arguments;
};

std::optional<Runner> launcherProgram(const QString &command, bool flatpak, const QString &app,
                                      const LaunchContext &context,
                                      const QStringList &flatpakOptions = {})
{
    if (!flatpak) {
        const QString found = findProgram(command, context.environment);
        if (found.isEmpty())
            return std::nullopt;
        return Runner{found, {}};
    }
    const QString found = findProgram(u"flatpak"_s, context.environment);
    if (found.isEmpty())
        return std::nullopt;
    // The options must stand before the app id, because flatpak passes what follows it to the app.
    // For Bottles this gives `run --command=bottles-cli com.usebottles.bottles`, to which the
    // caller adds the launcher's own arguments. Just flatpak itself is looked for here, not
    // whether the app is installed.
    return Runner{found, QStringList{u"run"_s} + flatpakOptions + QStringList{app}};
}

const QString kProtontricksApp = u"com.github.Matoking.protontricks"_s;

// Another program in a game's Proton prefix runs there with the game's Proton.
LaunchPlan throughProtontricks(const QString &appId, const QString &path, const QString &folder,
                               const LaunchContext &context)
{
    const QStringList arguments{u"--appid"_s, appId, path};
    // The native command is preferred. The Flatpak needs both the flatpak program and the app in
    // the context's list, so that a missing app becomes a clear refusal and not a command that
    // fails later.
    const QString native = findProgram(u"protontricks-launch"_s, context.environment);
    if (!native.isEmpty())
        return program(native, arguments, folder);
    const QString flatpak = findProgram(u"flatpak"_s, context.environment);
    if (!flatpak.isEmpty() && context.flatpakApps.contains(kProtontricksApp))
        return program(flatpak,
                       QStringList{u"run"_s, u"--command=protontricks-launch"_s, kProtontricksApp} +
                           arguments,
                       folder);
    return nothing(u"Program "_s + QFileInfo(path).fileName() +
                       u" leży w prefiksie Protona gry Steam "_s + appId +
                       u": uruchamia go tam protontricks, którego nie znaleziono."_s,
                   LaunchPlan::Problem::NeedsProtontricks, u"protontricks"_s);
}

// A program inside a Steam library or one of its Proton prefixes; none when Steam knows
// nothing of it.
std::optional<LaunchPlan> throughSteam(const QString &path, const QString &folder,
                                       const LaunchContext &context)
{
    // The first Steam whose libraries hold the path decides; later ones are not asked, even if
    // this one ends in a refusal.
    for (const SteamLibrary::Install &steam : context.steam) {
        const auto location = SteamLibrary::locate(path, steam.libraries);
        if (!location)
            continue;
        const QString fileName = QFileInfo(path).fileName();
        // A path inside a Proton prefix carries its app id in the location. For a path in a game's
        // install folder the id is looked up from the library, and isToolOf() then tells a tool
        // from the game.
        QString appId = location->prefixAppId;
        bool tool = !appId.isEmpty();
        if (!tool) {
            appId = SteamLibrary::appIdFor(location->library, location->installDir);
            tool = SteamLibrary::isToolOf(appId, fileName);
        }
        // Without a usable id Steam cannot be told what to start, so the caller goes on to the
        // other launchers and wine.
        if (!isAppId(appId))
            return std::nullopt;
        if (tool)
            return throughProtontricks(appId, path, folder, context);
        // The command names the game by id and not the file, which is why tools had to leave
        // through protontricks above: this would start the game in their place.
        const QStringList launch{u"-applaunch"_s, appId};
        std::optional<Runner> runner;
        // What the refusal will name as missing: for a Flatpak or Snap Steam that is the packaging
        // tool, since it is the program searched for.
        QString wanted = u"steam"_s;
        switch (steam.packaging) {
        case SteamLibrary::Packaging::Native:
            runner = launcherProgram(u"steam"_s, false, {}, context);
            break;
        case SteamLibrary::Packaging::Flatpak:
            wanted = u"flatpak"_s;
            runner = launcherProgram({}, true, u"com.valvesoftware.Steam"_s, context);
            break;
        case SteamLibrary::Packaging::Snap:
            wanted = u"snap"_s;
            if (const QString snap = findProgram(u"snap"_s, context.environment); !snap.isEmpty())
                runner = Runner{snap, {u"run"_s, u"steam"_s}};
            break;
        }
        if (!runner)
            return needs(fileName, wanted);
        return program(runner->program, runner->arguments + launch, folder);
    }
    return std::nullopt;
}

// Resolves links, and is empty for a path that does not exist, so callers must not take two empty
// results for a match.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

bool inside(const QString &real, const QString &folder)
{
    const QString f = canonical(folder);
    // The slash keeps "/games/ab/x.exe" out of "/games/a"; a folder that already ends in one, the
    // root, gets no second. An empty result for a missing folder is refused first, as it would
    // otherwise become "/" and hold every absolute path.
    return !f.isEmpty() && (real == f || real.startsWith(f.endsWith(u'/') ? f : f + u'/'));
}

LaunchPlan throughLauncher(const LauncherInstall &install, const QString &path,
                           const QString &folder, const LaunchContext &context)
{
    const QString fileName = QFileInfo(path).fileName();
    std::optional<Runner> runner;
    QStringList arguments;
    switch (install.launcher) {
    case LauncherInstall::Launcher::Heroic:
        if (!LauncherInstalls::isValidHeroicRunner(install.runner))
            return nothing(u"Nieznany sklep Heroic: "_s + install.runner,
                           LaunchPlan::Problem::StartFromLauncher, install.launcherName());
        runner = launcherProgram(u"heroic"_s, install.flatpak, u"com.heroicgameslauncher.hgl"_s,
                                 context);
        arguments = {u"--no-gui"_s, u"heroic://launch/"_s + install.runner + u'/' + install.id};
        break;
    case LauncherInstall::Launcher::Lutris:
        runner = launcherProgram(u"lutris"_s, install.flatpak, u"net.lutris.Lutris"_s, context);
        arguments = {u"lutris:rungame/"_s + install.id};
        break;
    case LauncherInstall::Launcher::Bottles:
        runner = launcherProgram(u"bottles-cli"_s, install.flatpak, u"com.usebottles.bottles"_s,
                                 context, {u"--command=bottles-cli"_s});
        // Bottles alone gets the path, so it can run any program in the bottle. Heroic and Lutris
        // get the game's id and start what they have on record.
        arguments = {u"run"_s, u"-b"_s, install.id, u"-e"_s, path};
        break;
    }
    if (!runner) {
        // A Flatpak launcher fails above just when flatpak itself is not found, so that is the
        // name to report. Otherwise it is the native command: Bottles' differs from its name, the
        // others are the name in lower case.
        const QString command = install.flatpak ? u"flatpak"_s
                                : install.launcher == LauncherInstall::Launcher::Bottles
                                    ? u"bottles-cli"_s
                                    : install.launcherName().toLower();
        return needs(fileName, command);
    }
    return program(runner->program, runner->arguments + arguments, folder);
}

// A game of Heroic, Lutris or Bottles, or another program in one of their prefixes.
std::optional<LaunchPlan> throughLaunchers(const QString &path, const QString &folder,
                                           const LaunchContext &context)
{
    const QString real = canonical(path);
    // Exact executables are compared across all installs before any folder is. In a single pass, a
    // game whose prefix or folder also holds another's program could claim it first.
    for (const LauncherInstall &install : context.installs) {
        if (!install.exePath.isEmpty() && canonical(install.exePath) == real)
            return throughLauncher(install, path, folder, context);
    }
    for (const LauncherInstall &install : context.installs) {
        // Empty fields are skipped: an install need not have both a folder and a prefix on record.
        const bool inFolder = !install.folder.isEmpty() && inside(real, install.folder);
        const bool inPrefix = !install.prefix.isEmpty() && inside(real, install.prefix);
        if (!inFolder && !inPrefix)
            continue;
        // Bottles runs any program of a bottle; a game folder whose executable the launcher
        // does not record holds the game as far as we know.
        if (install.launcher == LauncherInstall::Launcher::Bottles ||
            (inFolder && install.exePath.isEmpty()))
            return throughLauncher(install, path, folder, context);
        // The launcher has another executable on record for this game, or the file lies just in
        // its prefix. Starting by id would run the game instead of this program, so the user is
        // sent to the launcher.
        return nothing(u"Program "_s + QFileInfo(path).fileName() + u" należy do gry z "_s +
                           install.launcherName() + u": uruchom go z tego programu."_s,
                       LaunchPlan::Problem::StartFromLauncher, install.launcherName());
    }
    return std::nullopt;
}

// steamapps/compatdata/<id>/pfx: the app id; empty for any other folder.
QString protonPrefixAppId(const QString &prefix)
{
    const QStringList parts = QDir::cleanPath(prefix).split(u'/');
    const qsizetype n = parts.size();
    // Matched from the end: "/x/steamapps/compatdata/570/pfx" splits with "570" second to last,
    // and that is returned. Cleaning the path first removes a trailing slash that would shift the
    // positions.
    if (n >= 4 && parts.at(n - 1) == u"pfx"_s && parts.at(n - 3) == u"compatdata"_s &&
        parts.at(n - 4) == u"steamapps"_s && isAppId(parts.at(n - 2)))
        return parts.at(n - 2);
    return {};
}

bool isOwnPrefix(const QString &prefix, const QStringList &own)
{
    const QString real = canonical(prefix);
    return std::any_of(own.cbegin(), own.cend(), [&](const QString &dir) {
        // The cleaned text is compared first, so a prefix not created yet can still match. The
        // resolved paths then catch one reached through a link.
        return QDir::cleanPath(dir) == QDir::cleanPath(prefix) ||
               (!real.isEmpty() && canonical(dir) == real);
    });
}

} // namespace

LaunchContext Shell::contextFor(const Registry &registry)
{
    LaunchContext context;
    // On Windows the lists set below stay empty, because planLaunch() starts an ".exe" directly
    // there and does not read them.
    context.environment = registry.roots().environment;
#ifndef Q_OS_WIN
    context.steam = registry.steamInstalls();
    context.installs = registry.launcherInstalls();
    context.ownPrefixes = registry.ownPrefixes();
    context.flatpakApps = installedFlatpaks(registry.roots().home);
#endif
    context.prefixFor = [&registry](const QString &file) {
        return registry.prefixFor(file);
    };
#ifdef Q_OS_WIN
    context.windows = true;
#endif
    return context;
}

LaunchPlan Shell::planLaunch(const QString &file, const LaunchContext &context)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile())
        return nothing(u"Nie ma pliku do uruchomienia: "_s + file, LaunchPlan::Problem::NoFile);
    // The child starts in the file's own folder, where a relative path would no longer lead to the
    // file.
    const QString path = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    const bool windowsProgram = info.suffix().compare(u"exe"_s, Qt::CaseInsensitive) == 0;

    // On Windows a file without the ".exe" suffix falls through to the end and becomes a document.
    if (context.windows) {
        if (windowsProgram)
            return program(path, {}, folder);
    } else if (windowsProgram) {
        if (auto plan = throughSteam(path, folder, context))
            return *plan;
        if (auto plan = throughLaunchers(path, folder, context))
            return *plan;
        // prefixFor may be unset, and calling an empty std::function throws. An empty prefix means
        // wine's default one and skips the check of ownership.
        const QString prefix = context.prefixFor ? context.prefixFor(path) : QString();
        if (!prefix.isEmpty() && !isOwnPrefix(prefix, context.ownPrefixes)) {
            // Another wine would upgrade a prefix its launcher keeps for its own Wine or Proton.
            const QString appId = protonPrefixAppId(prefix);
            // Reached when throughSteam() gave no answer, yet the prefix path still has the shape
            // of a Proton one: the id in it is enough for protontricks.
            if (!appId.isEmpty())
                return throughProtontricks(appId, path, folder, context);
            return nothing(u"Program "_s + info.fileName() + u" leży w prefiksie "_s + prefix +
                               u", którym zarządza inny program: uruchom go z tego programu."_s,
                           LaunchPlan::Problem::StartFromLauncher, prefix);
        }
        QString wine = findProgram(u"wine"_s, context.environment);
        if (wine.isEmpty())
            wine = findProgram(u"wine64"_s, context.environment);
        if (wine.isEmpty())
            return nothing(u"Nie można uruchomić programu Windows "_s + info.fileName() +
                               u": nie znaleziono programu wine."_s,
                           LaunchPlan::Problem::NeedsWine, u"wine"_s);
        LaunchPlan plan = program(wine, {path}, folder);
        // Without a prefix the child simply inherits our environment. With one, the plan gets a
        // copy of the context's, so WINEPREFIX does not reach our own process.
        if (!prefix.isEmpty()) {
            plan.environment = context.environment;
            plan.environment.insert(u"WINEPREFIX"_s, prefix);
        }
        // The execute permission alone decides here, not the content or the suffix; a file without
        // it is opened as a document.
        return plan;
    } else if (info.isExecutable()) {
        return program(path, {}, folder);
    }

    LaunchPlan plan;
    plan.kind = LaunchPlan::Kind::Document;
    plan.program = path;
    plan.workingDirectory = folder;
    return plan;
}

// Both pointers may be null: the reason is then dropped, and the process id is not reported.
bool Shell::launch(const LaunchPlan &plan, QString *reason, qint64 *pid)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    switch (plan.kind) {
    case LaunchPlan::Kind::Nothing:
        return fail(plan.reason);
    case LaunchPlan::Kind::Document:
        // The desktop gives no reason; the caller words the failure in the interface language.
        if (!openAddress(QUrl::fromLocalFile(plan.program)))
            return fail(QDir::toNativeSeparators(plan.program));
        return true;
    case LaunchPlan::Kind::Program:
        break;
    }
    QProcess process;
    process.setProgram(plan.program);
    process.setArguments(plan.arguments);
    process.setWorkingDirectory(plan.workingDirectory);
    // Set just when the plan has its own environment, as wine with a prefix does; otherwise
    // QProcess passes ours on.
    if (!plan.environment.inheritsFromParent())
        process.setProcessEnvironment(plan.environment);
    // The child is detached, so it outlives this local QProcess. Success means it was started; how
    // it ends is not seen here.
    if (!process.startDetached(pid))
        return fail(process.errorString());
    return true;
}

bool Shell::startProgram(const QString &file, const LaunchContext &context, QString *reason)
{
    return launch(planLaunch(file, context), reason);
}

bool Shell::openAddress(const QUrl &address)
{
    if (!address.isValid() || address.isEmpty())
        return false;
    return opener()(address);
}

Shell::AddressOpener Shell::setAddressOpener(AddressOpener replacement)
{
    AddressOpener previous = opener();
    // An empty function would throw when openAddress() calls it, so the default takes its place.
    // The old opener was copied out first, and a caller can hand it back later to restore it.
    opener() = replacement ? std::move(replacement) : AddressOpener(defaultOpener);
    return previous;
}

QStringList Shell::installedFlatpaks(const QString &home)
{
    QStringList apps;
    QStringList roots{u"/var/lib/flatpak/app"_s};
    if (!home.isEmpty())
        roots.prepend(home + u"/.local/share/flatpak/app"_s);
    // The folder names are the app ids. A root that does not exist lists nothing, and an app
    // installed both for the user and the system is kept once.
    for (const QString &root : roots) {
        for (const QString &app : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!apps.contains(app))
                apps.append(app);
        }
    }
    return apps;
}

QString LaunchPlan::summary(int width) const
{
    // "/usr/bin/wine" with "/games/a/Setup.exe" reads "wine Setup.exe". Arguments that are not
    // absolute paths stay as they are.
    QStringList words{QFileInfo(program).fileName()};
    for (const QString &argument : arguments)
        words.append(QDir::isAbsolutePath(argument) ? QFileInfo(argument).fileName() : argument);
    QString text = words.join(u' ');
    // One character is kept back for the ellipsis: at width 10, nine characters and the "…" make
    // ten. A width of 1 or less cuts nothing.
    if (width > 1 && text.size() > width)
        text = text.first(width - 1) + u'…';
    return text;
}
