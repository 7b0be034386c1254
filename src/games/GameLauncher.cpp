/*
 * Turns the run-game command into a started program or into a text that says why nothing started.
 * RunGameClick settles which executable is meant, has plan() work out how the platform would start
 * it and hands that plan to the starter. The caller gets a result with the path to remember and
 * the text to show. No state changes between calls, so a launcher can be made for one click and
 * dropped. Texts of several lines are joined with carriage returns.
 */
#include "games/GameLauncher.h"

#include "common/MessageTable.h"
#include "games/GamePaths.h"
#include "games/GamesList.h"
#include "platform/PathResolver.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

GameLauncher::GameLauncher(LaunchContext context, const MessageTable &messages, Starter starter)
    : m_context(std::move(context)), m_messages(messages), m_starter(std::move(starter))
{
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
        // With an empty list the status keeps its default, NoGame, and the path stays empty.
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
    if (launchPlan.kind == LaunchPlan::Kind::Nothing) {
        result.status = RunGameResult::Status::Failed;
        const QString onDisk = PathResolver::resolve(result.currentExePath);
        // Shows the path as the disk spells it, or as it was given when nothing resolves.
        result.reason =
            problemText(launchPlan, onDisk.isEmpty() ? result.currentExePath : onDisk, m_messages);
        return result;
    }
    // A program is named by its plan's summary, anything else by its bare file name:
    // "/games/a/b.lnk" gives "b.lnk".
    result.command = launchPlan.kind == LaunchPlan::Kind::Program
                         ? launchPlan.summary()
                         : QFileInfo(launchPlan.program).fileName();
    QString why;
    if (m_starter(launchPlan, &why)) {
        result.status = RunGameResult::Status::Started;
        return result;
    }
    result.status = RunGameResult::Status::Failed;
    // The starter's reason comes from the attempt itself, so the plan's reason only fills in when
    // the starter gave none.
    result.reason = m_messages.text(MessageTable::GameNotStarted) + u' ' + result.command + u'\r' +
                    (why.isEmpty() ? launchPlan.reason : why);
    return result;
}

LaunchPlan GameLauncher::plan(const QString &exePath) const
{
    // The games list may spell the path in another letter case than the disk.
    const QString file = PathResolver::resolve(exePath);
    return Shell::planLaunch(file.isEmpty() ? exePath : file, m_context);
}

QString GameLauncher::problemText(const LaunchPlan &plan, const QString &file,
                                  const MessageTable &messages)
{
    const QString path = QDir::toNativeSeparators(file);
    const auto text = [&](int number, const QString &what) {
        return messages.text(number) + u' ' + what + u'\r' + path;
    };
    // NoFile and None leave the switch for the general text below; the other problems name what is
    // missing.
    switch (plan.problem) {
    case LaunchPlan::Problem::NeedsWine:
        return text(MessageTable::GameNeedsWine, plan.missing);
    case LaunchPlan::Problem::NeedsLauncher:
        return text(MessageTable::GameNeedsLauncher, plan.missing);
    case LaunchPlan::Problem::NeedsProtontricks:
        return text(MessageTable::GameNeedsProtontricks, plan.missing);
    case LaunchPlan::Problem::StartFromLauncher:
        return text(MessageTable::GameStartFromLauncher, QDir::toNativeSeparators(plan.missing));
    case LaunchPlan::Problem::NoFile:
    case LaunchPlan::Problem::None:
        break;
    }
    // The planner's own words are not in the interface language.
    return messages.text(MessageTable::GameNotStarted) + u' ' + path;
}

QString GameLauncher::endedAtOnceText(const QString &command, int exitCode, int signal,
                                      const QString &output, const MessageTable &messages)
{
    // Signal 11 shows as (-11) whatever the exit code; with signal 0, exit code 3 shows as (3).
    QString text = messages.text(MessageTable::GameEndedAtOnce) + u' ' + command + u" ("_s +
                   QString::number(signal != 0 ? -signal : exitCode) + u')';
    // The last lines say most: what a launcher prints before it gives up.
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    // Eight lines give mid(3), the last five; three lines give mid(0), as qMax stops the start
    // from going negative.
    const QStringList last = lines.mid(qMax(0, int(lines.size()) - 5));
    if (!last.isEmpty())
        text += u'\r' + last.join(u'\r');
    return text;
}
