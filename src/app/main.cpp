#include "app/Startup.h"

#include <QApplication>
#include <csignal>

int main(int argc, char *argv[])
{
    // Under a file-size limit a write past it fails with EFBIG, which every writer reports;
    // the signal would end the program first, unsaved edits and all.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    Startup startup;
    if (!startup.run())
        return startup.handOverFailed() ? 1 : 0;
    return app.exec();
}
