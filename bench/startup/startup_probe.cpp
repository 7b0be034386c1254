// Starts either the program's real start-up or a minimal Qt Widgets window, and reports on
// standard output the moment the first window has been painted; then ends.
#include "app/Startup.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_done = true;
            // Let the paint finish, then report and leave.
            QTimer::singleShot(0, qApp, [] {
                std::puts("painted");
                std::fflush(stdout);
                QApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool minimal = argc > 1 && std::strcmp(argv[1], "minimal") == 0;
    QApplication app(argc, argv);
    FirstPaint watcher;
    app.installEventFilter(&watcher);
    if (minimal) {
        QWidget window;
        window.resize(907, 660);
        window.show();
        return app.exec();
    }
    Startup startup;
    if (!startup.run())
        return 1;
    return app.exec();
}
