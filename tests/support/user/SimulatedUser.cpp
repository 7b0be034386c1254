// Loaded into the program through QT_QPA_GENERIC_PLUGINS="zantixuser:<command>", this is the user
// at the keyboard, so that the program itself runs as it ships. It prints the text of every
// message box on standard output ("box: <text>"), answers Yes where a box offers it and OK
// elsewhere, takes a file dialog's proposal with Return and closes any other dialog with Escape.
// Once the main window shows and no modal window is open it gives its command ("save": Ctrl+S;
// "texts": prints the menu bar's titles, "menu: <title>", and the language button's caption,
// "language: <code>"; "look": nothing, and the window stays open for a look at it; anything
// else: nothing), prints "done" and closes the main window.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {

void print(const QString &line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

class SimulatedUser final : public QObject
{
public:
    explicit SimulatedUser(QString command) : m_command(std::move(command)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow())
            return false;
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            // Answered once it has shown and taken the focus, as a user would see it first.
            QTimer::singleShot(50, dialog, [box = QPointer<QDialog>(dialog)] {
                if (box)
                    answer(box.data());
            });
        else if (qobject_cast<QMainWindow *>(widget) && !m_started) {
            m_started = true;
            QTimer::singleShot(50, this,
                               [this, window = QPointer<QWidget>(widget)] { giveCommand(window); });
        }
        return false;
    }

private:
    static void answer(QDialog *dialog)
    {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            print(QStringLiteral("box: ") + box->text().replace(u'\n', u' '));
            QAbstractButton *button = box->button(QMessageBox::Yes);
            if (!button)
                button = box->defaultButton();
            if (button)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Return);
        } else if (qobject_cast<QFileDialog *>(dialog)) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, Qt::Key_Return);
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    }

    void giveCommand(const QPointer<QWidget> &window)
    {
        if (!window)
            return;
        // The start-up's own questions come first, and a key reaches the window's shortcuts
        // only once it is active, which a loaded machine may take a while to make it.
        if (QApplication::activeModalWidget() || !window->isActiveWindow()) {
            // Without a window manager nothing gives the focus back after a box closed; the
            // user would click into the window.
            if (!QApplication::activeModalWidget())
                window->activateWindow();
            QTimer::singleShot(50, this, [this, window] { giveCommand(window); });
            return;
        }
        if (m_command == u"save")
            QTest::keyClick(window.data(), Qt::Key_S, Qt::ControlModifier);
        if (m_command == u"texts")
            printTexts(static_cast<QMainWindow *>(window.data()));
        print(QStringLiteral("done"));
        if (m_command != u"look")
            window->close();
    }

    static void printTexts(const QMainWindow *window)
    {
        for (const QAction *menu : window->menuBar()->actions())
            print(QStringLiteral("menu: ") + menu->text());
        if (const auto *button = window->findChild<QToolButton *>(QStringLiteral("ABLng")))
            print(QStringLiteral("language: ") + button->text());
    }

    QString m_command;
    bool m_started = false;
};

} // namespace

class SimulatedUserPlugin final : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "simulateduser.json")

public:
    QObject *create(const QString &, const QString &command) override
    {
        auto *user = new SimulatedUser(command);
        QCoreApplication::instance()->installEventFilter(user);
        return user;
    }
};

#include "SimulatedUser.moc"
