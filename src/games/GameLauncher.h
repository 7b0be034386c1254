#pragma once

#include "platform/Shell.h"

#include <QString>
#include <functional>

class GamesList;
class MessageTable;

// What "Uruchom grę" did.
struct RunGameResult
{
    enum class Status
    {
        NoGame,  // CurrentExePath was empty and the list holds no entry
        Missing, // CurrentExePath names no existing file
        Started,
        Failed, // the platform could not start it; `reason` says why
    };
    Status status = Status::NoGame;
    QString currentExePath; // the value CurrentExePath holds after the command
    QString command;        // Started: what was started, shortened
    QString reason;         // Failed: the text to show
};

// "Uruchom grę": starts the current game's executable in its own folder without waiting for it.
// The program's own working folder is never changed.
class GameLauncher
{
public:
    // Starts a plan; tests put in one that only records it.
    using Starter = std::function<bool(const LaunchPlan &plan, QString *reason)>;

    // The texts come from `messages`, which must outlive the launcher.
    GameLauncher(LaunchContext context, const MessageTable &messages, Starter starter = {});

    // An empty currentExePath takes the first entry's executable (kept for later clicks through
    // the result); a path that names no existing file (letter case aside) starts nothing.
    RunGameResult RunGameClick(const QString &currentExePath, const GamesList &games) const;

    // How the executable would be started; relative paths count from the working folder.
    LaunchPlan plan(const QString &exePath) const;
    // Why a plan of nothing starts nothing, in the interface's words.
    static QString problemText(const LaunchPlan &plan, const QString &file,
                               const MessageTable &messages);
    // A program that ended at once: the command, its exit code (a signal as its negative
    // number) and the last lines of what it wrote.
    static QString endedAtOnceText(const QString &command, int exitCode, int signal,
                                   const QString &output, const MessageTable &messages);

private:
    LaunchContext m_context;
    const MessageTable &m_messages;
    Starter m_starter;
};
