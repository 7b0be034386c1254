/*
 * Enters the event loop only if startup succeeds; otherwise exits with 1 after a failed hand-over,
 * else 0.
 */
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Startup startup;
    if (!startup.run())
        return startup.handOverFailed() ? 1 : 0;
    return app.exec();
}
