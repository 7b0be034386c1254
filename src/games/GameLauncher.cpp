/*
 * Turns the current executable's path, or the first listed game's when it is empty, into a launch
 * plan, hands that to the starter and returns the outcome together with the path the caller should
 * remember.
 */
#include "games/GameLauncher.h"

#include "games/GamePaths.h"
#include "games/GamesList.h"
#include "platform/PathResolver.h"

GameLauncher::GameLauncher(LaunchContext context, Starter starter)
    : m_context(std::move(context)), m_starter(std::move(starter))
{
    // An empty std::function would throw when called, so the real launch takes its place.
    if (!m_starter) {
        m_starter = [](const LaunchPlan &plan, QString *reason) {
            return Shell::launch(plan, reason);
        };
    }
}

RunGameResult GameLauncher::RunGameClick(const QString &currentExePath,
                                         const GamesList &games) const
{
    RunGameResult result;
    result.currentExePath = currentExePath;
    if (result.currentExePath.isEmpty()) {
        if (games.isEmpty())
            return result;
        result.currentExePath = games.exePaths().constFirst();
    }
    // The run-game flag may be stale, so the file is looked for again.
    if (!GamePaths::fileExists(result.currentExePath)) {
        result.status = RunGameResult::Status::Missing;
        return result;
    }
    const LaunchPlan launchPlan = plan(result.currentExePath);
    if (m_starter(launchPlan, &result.reason)) {
        result.status = RunGameResult::Status::Started;
        result.reason.clear();
    } else {
        result.status = RunGameResult::Status::Failed;
        // The starter's own reason wins; the plan's fills in when the starter gave none.
        if (result.reason.isEmpty())
            result.reason = launchPlan.reason;
    }
    return result;
}

LaunchPlan GameLauncher::plan(const QString &exePath) const
{
    // The games list may spell the path in another letter case than the disk.
    const QString file = PathResolver::resolve(exePath);
    // A path that resolves to nothing is planned as it was given.
    return Shell::planLaunch(file.isEmpty() ? exePath : file, m_context);
}
