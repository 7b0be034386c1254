// The program's start-up as main() runs it, with every prompt answered at once and written to
// standard output, then the main window's texts; the first-start test reads what it prints.
#include "app/Startup.h"
#include "app/TFOblivionMain.h"
#include "common/ObjectNames.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QToolButton>
#include <cstdio>

namespace {

void print(const QString &what, const QString &text)
{
    const QString line = what + u'\t' + QString(text).replace(u'\r', u' ').replace(u'\n', u' ');
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
}

// Says yes to nothing and picks no file: the start-up then goes its shortest way.
class AnsweringPrompts final : public UserPrompts
{
public:
    void warning(const QString &text) override { print(QStringLiteral("warning"), text); }
    bool question(const QString &text) override
    {
        print(QStringLiteral("question"), text);
        return false;
    }
    QString openFileName(const FileDialogRequest &request) override
    {
        print(QStringLiteral("open"), request.title);
        return {};
    }
    QString saveFileName(const FileDialogRequest &request) override
    {
        print(QStringLiteral("save"), request.title);
        return {};
    }
    std::optional<QFont> font(const QFont &) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor &) override { return std::nullopt; }
    int execDialog(QDialog &dialog) override
    {
        print(QStringLiteral("dialog"), dialog.windowTitle());
        return QDialog::Rejected;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AnsweringPrompts prompts;
    UserPrompts::install(&prompts);
    Startup startup;
    if (!startup.run())
        return 2;
    const TFOblivionMain *window = startup.mainWindow();
    print(QStringLiteral("caption"), window->windowTitle());
    print(QStringLiteral("language button"),
          window->findChild<QToolButton *>(ObjectNames::ABLng)->text());
    for (const QAction *menu : window->menuBar()->actions())
        print(QStringLiteral("menu"), menu->text());
    std::fflush(stdout);
    UserPrompts::install(nullptr);
    return 0;
}
