#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class CommandLineTexts;
class MessageTable;

// The commands that read or change a configuration file without the window: --get, --set,
// --del, --diff, --lint, --help and --version. They read the file as the game does (the
// window's GameReading) and write it through the window's safe save, and touch no settings,
// games list or description table.
class CommandLine
{
public:
    struct Result
    {
        int exitCode = 0;
        QByteArray out; // UTF-8
        QByteArray err; // UTF-8
    };

    // Whether the arguments (the program's name first) ask for a command, not the window.
    static bool isCommand(const QStringList &arguments);

    // Runs the command in this process; the engine's messages come from `messages`. Backups of
    // changed files go under backupRoot, in a folder named after the folder that holds the file,
    // as the window's do.
    static Result run(const QStringList &arguments, const CommandLineTexts &texts,
                      const MessageTable &messages, const QString &backupRoot);

    // The whole command line of the program: texts by the locale, the engine's messages (put
    // into `messages`) in the same language, output to stdout and stderr. Needs a
    // QCoreApplication.
    static int main(MessageTable &messages);
};
