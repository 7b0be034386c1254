// Saves a large configuration file in a loop, the two contents in turn, until it is killed.
#include "SaverContent.h"
#include "common/MessageTable.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const QString path = args[1];
    const int megabytes = args[2].toInt();
    IniDocument documents[2];
    documents[0].setContent(saverContent('a', megabytes));
    documents[1].setContent(saverContent('b', megabytes));
    std::puts("saving");
    std::fflush(stdout);
    for (int i = 0;; i = 1 - i) {
        const QString error = IniFileIo::save(documents[i], path, MessageTable());
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
}
