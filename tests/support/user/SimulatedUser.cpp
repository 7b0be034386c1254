// Loaded into the program through QT_QPA_GENERIC_PLUGINS="zantixuser:<command>", this is the user
// at the keyboard, so that the program itself runs as it ships. It prints the text of every
// message box on standard output ("box: <text>") and the name of every other window that shows
// ("shown: <object name>"), answers Yes where a box offers it and OK elsewhere, takes a file
// dialog's proposal with Return and closes any other dialog with Escape.
// Once the main window shows and no modal window is open it gives its command ("save": Ctrl+S;
// "texts": prints the menu bar's titles, "menu: <title>", and the language button's caption,
// "language: <code>"; "choose:<name>": clicks through the menu bar to the command of that object
// name; "print:<name>": clicks the first line of the tree, right-clicks it and clicks that
// command of its pop-up menu, taking every dialog with Return; "look": nothing, and the window
// stays open for a look at it; anything else: nothing), prints "done" and closes the main window.
// Around "choose" and "print" it prints the editor and printing libraries mapped into the
// program ("loaded before: <names>", "loaded after: <names>").
#include "MenuClicks.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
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
        if (!widget->isWindow() || widget->windowType() == Qt::Popup)
            return false;
        if (!qobject_cast<QMessageBox *>(widget))
            print(QStringLiteral("shown: ") + widget->objectName());
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            // Answered once it has shown and taken the focus, as a user would see it first.
            QTimer::singleShot(50, dialog, [this, box = QPointer<QDialog>(dialog)] {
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
    void answer(QDialog *dialog) const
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
            QTest::keyClick(dialog,
                            m_command.startsWith(u"print:") ? Qt::Key_Return : Qt::Key_Escape);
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
        if (m_command.startsWith(u"choose:") || m_command.startsWith(u"print:")) {
            // Done once the command has run, its dialogs answered.
            if (!m_chosen) {
                m_chosen = true;
                printLoaded("before");
                if (!choose(static_cast<QMainWindow *>(window.data())))
                    print(QStringLiteral("no such command"));
                QTimer::singleShot(50, this, [this, window] { giveCommand(window); });
                return;
            }
            if (!m_ran) {
                QTimer::singleShot(50, this, [this, window] { giveCommand(window); });
                return;
            }
            printLoaded("after");
        }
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

    // Opens the command's menu as a user does and clicks through it; false when the window has no
    // such command.
    bool choose(QMainWindow *window)
    {
        const QString name = m_command.section(u':', 1);
        auto *command = window->findChild<QAction *>(name);
        if (!command)
            return false;
        connect(
            command, &QAction::triggered, this, [this] { m_ran = true; }, Qt::QueuedConnection);
        QList<QMenu *> way;
        if (m_command.startsWith(u"print:")) {
            auto *tree = window->findChild<QTreeView *>(QStringLiteral("TreeViewINI"));
            if (!tree || !tree->model() || tree->model()->rowCount() == 0)
                return false;
            const QPoint line = tree->visualRect(tree->model()->index(0, 0)).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, line);
            QMenu *menu = menuHolding(window, command);
            if (!menu)
                return false;
            way.append(menu);
            clickThrough(way, command);
            // What the system sends after a right click; the test tool sends none.
            QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, line);
            QContextMenuEvent event(QContextMenuEvent::Mouse, line,
                                    tree->viewport()->mapToGlobal(line));
            QApplication::sendEvent(tree->viewport(), &event);
            return true;
        }
        QMenuBar *bar = window->menuBar();
        for (QAction *top : bar->actions()) {
            if (top->menu() && findWay(top->menu(), command, way)) {
                clickThrough(way, command);
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
                return true;
            }
        }
        return false;
    }

    static QMenu *menuHolding(QWidget *window, QAction *command)
    {
        for (auto *menu : window->findChildren<QMenu *>())
            if (menu->actions().contains(command))
                return menu;
        return nullptr;
    }

    static bool findWay(QMenu *menu, QAction *command, QList<QMenu *> &way)
    {
        way.append(menu);
        for (QAction *item : menu->actions()) {
            if (item == command || (item->menu() && findWay(item->menu(), command, way)))
                return true;
        }
        way.removeLast();
        return false;
    }

    // Each menu of the way is clicked once it shows, the next menu's entry or the command.
    void clickThrough(const QList<QMenu *> &way, QAction *command)
    {
        for (qsizetype i = 0; i < way.size(); ++i) {
            QMenu *menu = way.at(i);
            QAction *target = i + 1 < way.size() ? way.at(i + 1)->menuAction() : command;
            clickWhenShown(this, menu, target);
        }
    }

    static void printLoaded(const char *when)
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QStringList names;
        if (maps.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : maps.readAll().split('\n')) {
                const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
                const QString name = QFileInfo(path).fileName();
                if (line.contains('/') && !names.contains(name) &&
                    (name.contains(u"qscintilla") || name.contains(u"PrintSupport") ||
                     name.contains(u"zantix_ini_windows")))
                    names.append(name);
            }
        }
        names.sort();
        print(
            QStringLiteral("loaded %1: %2").arg(QLatin1String(when), names.join(QLatin1Char(' '))));
    }

    QString m_command;
    bool m_started = false;
    bool m_chosen = false;
    bool m_ran = false;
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
