/*
 * Decides how a file would be started and, as a separate step, starts it. planLaunch() turns a
 * path and a LaunchContext into a LaunchPlan, launch() carries the plan out, and startProgram()
 * joins the two. Documents and web addresses meet in openAddress(), which calls one opener
 * function shared by the whole process; setAddressOpener() swaps it.
 */
#include "platform/Shell.h"

#include "platform/Registry.h"
#include "platform/SteamLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Looks only where the context's PATH says, so a test's environment is never bypassed.
QString findProgram(const QString &name, const QProcessEnvironment &environment)
{
    const QStringList path =
        environment.value(u"PATH"_s).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // findExecutable() takes an empty list to mean the PATH of this process, so an empty PATH has
    // to stop here.
    if (path.isEmpty())
        return {};
    return QStandardPaths::findExecutable(name, path);
}

LaunchPlan nothing(const QString &reason)
{
    LaunchPlan plan;
    plan.reason = reason;
    return plan;
}

LaunchPlan program(const QString &program, const QStringList &arguments, const QString &folder)
{
    LaunchPlan plan;
    plan.kind = LaunchPlan::Kind::Program;
    plan.program = program;
    plan.arguments = arguments;
    plan.workingDirectory = folder;
    return plan;
}

bool defaultOpener(const QUrl &address)
{
    const QString opener = findProgram(u"xdg-open"_s, QProcessEnvironment::systemEnvironment());
    if (opener.isEmpty())
        return false;
    return QProcess::startDetached(opener, {address.toString(QUrl::FullyEncoded)});
}

Shell::AddressOpener &opener()
{
    // Built on first use, so it is ready whenever the first call comes. It is handed out by
    // reference because setAddressOpener() assigns through it.
    static Shell::AddressOpener current = defaultOpener;
    return current;
}

// Steam starts a game of its own library by app id, in the game's Proton prefix.
LaunchPlan throughSteam(const QString &appId, const QString &folder, const LaunchContext &context)
{
    const QString steam = findProgram(u"steam"_s, context.environment);
    if (!steam.isEmpty())
        return program(steam, {u"-applaunch"_s, appId}, folder);
    const QString flatpak = findProgram(u"flatpak"_s, context.environment);
    if (!flatpak.isEmpty())
        return program(flatpak, {u"run"_s, u"com.valvesoftware.Steam"_s, u"-applaunch"_s, appId},
                       folder);
    // This empty plan has Kind::Nothing, which planLaunch() takes as the sign to go on to wine.
    return {};
}

} // namespace

LaunchContext Shell::contextFor(const Registry &registry)
{
    LaunchContext context;
    context.environment = registry.roots().environment;
    context.steamLibraries = registry.steamLibraries();
    // The library list above is a snapshot, while the prefix is asked of the registry at each
    // call.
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
        return nothing(u"Nie ma pliku do uruchomienia: "_s + file);
    const QString path = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    // The suffix is tested before the executable bit, because files on a mounted Windows disk
    // often carry that bit and "Setup.EXE" still needs wine.
    const bool windowsProgram = info.suffix().compare(u"exe"_s, Qt::CaseInsensitive) == 0;

    if (context.windows) {
        if (windowsProgram)
            return program(path, {}, folder);
    } else if (windowsProgram) {
        if (const auto location = SteamLibrary::locate(path, context.steamLibraries)) {
            // A program inside a game's Proton prefix runs in that game's Steam setting too.
            QString appId = location->prefixAppId;
            // locate() fills in either the prefix's app id or the game's folder. An id found by
            // folder comes from a manifest, so the game is installed; a prefix can outlast its
            // game, so its id is checked. For ".../compatdata/22330/pfx/drive_c/a.exe" the id is
            // "22330", and without a manifest for it wine takes over.
            if (appId.isEmpty())
                appId = SteamLibrary::appIdFor(location->library, location->installDir);
            else if (!SteamLibrary::isInstalled(appId, context.steamLibraries))
                appId.clear();
            if (!appId.isEmpty()) {
                const LaunchPlan plan = throughSteam(appId, folder, context);
                if (plan.kind == LaunchPlan::Kind::Program)
                    return plan;
            }
        }
        QString wine = findProgram(u"wine"_s, context.environment);
        if (wine.isEmpty())
            wine = findProgram(u"wine64"_s, context.environment);
        if (wine.isEmpty())
            return nothing(u"Nie można uruchomić programu Windows "_s + info.fileName() +
                           u": nie znaleziono programu wine."_s);
        LaunchPlan plan = program(wine, {path}, folder);
        const QString prefix = context.prefixFor ? context.prefixFor(path) : QString();
        if (!prefix.isEmpty()) {
            // The environment is replaced only when a prefix was found; otherwise the child
            // inherits ours.
            plan.environment = context.environment;
            plan.environment.insert(u"WINEPREFIX"_s, prefix);
        }
        return plan;
    } else if (info.isExecutable()) {
        return program(path, {}, folder);
    }

    // Files without an executable bit end up here, and on Windows whatever is not an ".exe".
    LaunchPlan plan;
    plan.kind = LaunchPlan::Kind::Document;
    plan.program = path;
    plan.workingDirectory = folder;
    return plan;
}

// pid is filled in only for a Program; the opener of a Document reports no process.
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
        if (!openAddress(QUrl::fromLocalFile(plan.program)))
            return fail(u"Nie można otworzyć pliku "_s + plan.program);
        return true;
    case LaunchPlan::Kind::Program:
        break;
    }
    QProcess process;
    process.setProgram(plan.program);
    process.setArguments(plan.arguments);
    process.setWorkingDirectory(plan.workingDirectory);
    if (!plan.environment.inheritsFromParent())
        process.setProcessEnvironment(plan.environment);
    if (!process.startDetached(pid))
        return fail(u"Nie można uruchomić programu "_s + plan.program + u": "_s +
                    process.errorString());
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
    // Kept before the assignment, so that the caller can put the old opener back later.
    AddressOpener previous = opener();
    opener() = replacement ? std::move(replacement) : AddressOpener(defaultOpener);
    return previous;
}
