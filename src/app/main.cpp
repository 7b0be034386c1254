#include "app/FontWarmUp.h"
#include "app/Startup.h"
#include "cli/CommandLine.h"
#include "common/Settings.h"

#include <QApplication>
#include <csignal>

int main(int argc, char *argv[])
{
    // Under a file-size limit a write past it fails with EFBIG, which every writer reports;
    // the signal would end the program first, unsaved edits and all.
    std::signal(SIGXFSZ, SIG_IGN);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // A command needs no display: it runs before anything of the window is made.
    if (CommandLine::isCommand(arguments)) {
        QCoreApplication app(argc, argv);
        return CommandLine::main(Settings::instance().messages());
    }
    QApplication app(argc, argv);
    // Started once the application is made: run beside its construction, the warm-up slowed it
    // more than it gained. Ended before the application is.
    FontWarmUp fonts;
    Startup startup(&fonts);
    if (!startup.run())
        return startup.handOverFailed() ? 1 : 0;
    return app.exec();
}
