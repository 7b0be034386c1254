// Merges the other table into the own one once, as "Pobierz opisy" does, and kills itself at
// the n-th checkpoint of the merge when asked to.
#include "common/MessageTable.h"
#include "descriptions/DescriptionFileCommands.h"
#include "descriptions/DescriptionTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name and four arguments: own table, other table, the folder handed to merge(),
    // and the checkpoint to die at.
    if (args.size() != 5)
        return 2;
    const QFileInfo own(args[1]);
    const QFileInfo other(args[2]);
    // Checkpoints count from 1, so 0, which toInt() also gives for text that is no number, lets
    // the merge run whole.
    const int cut = args[4].toInt();

    DescriptionTables tables;
    tables.setDescriptionTableName(own.fileName());
    QString gameDir = own.absolutePath();
    const DescriptionTables::OpenResult opened = tables.TabelaOpisowKluczy(gameDir, {}, "Opis");
    if (!opened.problems.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.problems.join(u'\n')));
        return 1;
    }
    DbfDataset &shown = tables.activeSet();
    // The own table was opened just before; the active set is now turned to the other one, with an
    // index of its own.
    shown.close();
    shown.setFolder(other.absolutePath() + u'/');
    shown.setFileName(other.fileName());
    if (!shown.open() || !shown.buildIndex(QStringLiteral("ActiveSe.cdx"),
                                           QLatin1String(Descriptions::KeyExpression)))
        return 1;

    const MessageTable messages;
    DescriptionFileCommands files(tables, messages);
    int checkpoints = 0;
    files.setCheckpoint([&checkpoints, cut] {
        // SIGKILL cannot be caught, so no destructor runs and no buffer is flushed: with cut 3 the
        // third call never returns.
        if (++checkpoints == cut)
            ::kill(::getpid(), SIGKILL);
    });
    std::puts("merging");
    // Output to a pipe is buffered; unflushed, this line would reach a waiting parent only at
    // exit, or never after a kill.
    std::fflush(stdout);
    const auto result = files.merge(args[3], {"Opis klucza"});
    std::printf("checkpoints %d\n", checkpoints);
    if (result.outcome != DescriptionFileCommands::MergeResult::Outcome::Merged) {
        std::fprintf(stderr, "%s\n", qPrintable(result.detail));
        return 1;
    }
    return 0;
}
