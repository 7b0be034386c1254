// Starts either the program's real start-up or a minimal Qt Widgets window, and reports on
// standard output the moment the main window has been painted; then ends. Questions that
// start-up asks (the known-games check) are answered No at once, as a user who has seen them
// would.
#include "app/Startup.h"
#include "platform/UserPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

class AnswerNo final : public UserPrompts
{
public:
    void warning(const QString &) override {}
    bool question(const QString &) override { return false; }
    QString openFileName(const FileDialogRequest &) override { return {}; }
    QString saveFileName(const FileDialogRequest &) override { return {}; }
    std::optional<QFont> font(const QFont &) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor &) override { return std::nullopt; }
    int execDialog(QDialog &) override { return QDialog::Rejected; }
};

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const char *windowName) : m_windowName(windowName) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        if (window->objectName() != QLatin1String(m_windowName))
            return false;
        m_done = true;
        // Let the paint finish, then report and leave.
        QTimer::singleShot(0, qApp, [] {
            std::puts("painted");
            std::fflush(stdout);
            QApplication::exit(0);
        });
        return false;
    }

private:
    const char *m_windowName;
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool minimal = argc > 1 && std::strcmp(argv[1], "minimal") == 0;
    QApplication app(argc, argv);
    FirstPaint watcher(minimal ? "MinimalWindow" : "FOblivionMain");
    app.installEventFilter(&watcher);
    if (minimal) {
        QWidget window;
        window.setObjectName(QStringLiteral("MinimalWindow"));
        window.resize(907, 660);
        window.show();
        return app.exec();
    }
    AnswerNo prompts;
    UserPrompts::install(&prompts);
    Startup startup;
    if (!startup.run())
        return 1;
    return app.exec();
}
