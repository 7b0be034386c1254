// Every command of the menu bar and of the pop-up menus, chosen with the mouse in a window started
// as the program starts it: each command that opens a window opens it.
#include "FakeWine.h"
#include "MenuClicks.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Declines whatever is asked and notes what it was: "warning", "question", "open file",
// "save file", "font", "colour", or the object name of one of the program's own dialogs.
class DecliningPrompts final : public UserPrompts
{
public:
    QStringList asked;
    QString nextOpenFile;

    void warning(const QString &) override { asked.append(QStringLiteral("warning")); }
    bool question(const QString &) override
    {
        asked.append(QStringLiteral("question"));
        return false;
    }
    QString openFileName(const FileDialogRequest &) override
    {
        asked.append(QStringLiteral("open file"));
        return std::exchange(nextOpenFile, QString());
    }
    QString saveFileName(const FileDialogRequest &) override
    {
        asked.append(QStringLiteral("save file"));
        return {};
    }
    std::optional<QFont> font(const QFont &) override
    {
        asked.append(QStringLiteral("font"));
        return std::nullopt;
    }
    std::optional<QColor> colour(const QColor &) override
    {
        asked.append(QStringLiteral("colour"));
        return std::nullopt;
    }
    int execDialog(QDialog &dialog) override
    {
        asked.append(dialog.objectName());
        return QDialog::Rejected;
    }
};

// A command, by the path of menus the user goes through, and what the walk expects of it.
struct Command
{
    QString name;    // the command's object name
    QString entries; // the name of the menu that holds it, followed by "/*"
    std::function<void()> openFirstMenu;
    QList<QMenu *> menus; // the menus on the way, the first opened by openFirstMenu
    QAction *action = nullptr;
};

// The windows a command opens, by its object name or, for entries made at run time, by the name
// of the menu that holds them followed by "/*". Commands not named here open no window, or one
// only in some states (a warning when there is nothing to do).
const QHash<QString, QStringList> &expectedWindows()
{
    static const QHash<QString, QStringList> windows{
        {QStringLiteral("Add1"), {QStringLiteral("FNowaGra")}},
        {QStringLiteral("EditGameMnu/*"), {QStringLiteral("FNowaGra")}},
        {QStringLiteral("Delete1/*"), {QStringLiteral("question"), QStringLiteral("warning")}},
        {QStringLiteral("Nowewyszukiwanie1"), {QStringLiteral("open file")}},
        {QStringLiteral("VerAdd"), {QStringLiteral("FVerLanguage")}},
        {QStringLiteral("VerEdit/*"), {QStringLiteral("FVerLanguage")}},
        {QStringLiteral("VerDel/*"), {QStringLiteral("question"), QStringLiteral("warning")}},
        {QStringLiteral("Czcionka1"), {QStringLiteral("font")}},
        {QStringLiteral("TloTree1"), {QStringLiteral("colour")}},
        {QStringLiteral("InfoProgram"), {QStringLiteral("AboutBox")}},
        {QStringLiteral("Zakocz1"), {QStringLiteral("ZAnulujClose")}},
        {QStringLiteral("KasujLinie"), {QStringLiteral("question")}},
        {QStringLiteral("MenuItemLoad"), {QStringLiteral("open file")}},
        {QStringLiteral("MenuItemSave"), {QStringLiteral("save file")}},
    };
    return windows;
}

} // namespace

class TestCommandWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyCommandOpensItsWindow();

private:
    TFOblivionMain &window() { return *m_fixture.window; }
    void collect(const std::function<void()> &open, QList<QMenu *> way, QList<Command> &commands);
    // Chooses the command with the mouse; false when its menus did not show.
    bool choose(const Command &command);
    void rightClick(QWidget *widget, const QPoint &at);

    WindowFixture m_fixture;
    DecliningPrompts m_prompts;
};

void TestCommandWalk::init()
{
    QVERIFY(m_fixture.start());
    UserPrompts::install(&m_prompts);
    m_prompts.asked.clear();
}

void TestCommandWalk::cleanup()
{
    m_fixture.window.reset();
    UserPrompts::install(nullptr);
    m_fixture.finish();
}

void TestCommandWalk::rightClick(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    // What the system sends after a right click; the test tool sends none.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

void TestCommandWalk::collect(const std::function<void()> &open, QList<QMenu *> way,
                              QList<Command> &commands)
{
    QMenu *menu = way.constLast();
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        if (QMenu *sub = action->menu()) {
            QList<QMenu *> deeper = way;
            deeper.append(sub);
            collect(open, deeper, commands);
            continue;
        }
        commands.append(
            {action->objectName(), menu->objectName() + QStringLiteral("/*"), open, way, action});
    }
}

bool TestCommandWalk::choose(const Command &command)
{
    // Each menu is clicked once it shows: some open in a loop of their own.
    bool shown = true;
    const QList<QMenu *> &menus = command.menus;
    for (qsizetype i = menus.size() - 1; i >= 0; --i) {
        QMenu *menu = menus.at(i);
        QAction *target = i + 1 < menus.size() ? menus.at(i + 1)->menuAction() : command.action;
        clickWhenShown(this, menu, target);
    }
    QSignalSpy triggered(command.action, &QAction::triggered);
    command.openFirstMenu();
    if (triggered.isEmpty())
        shown = triggered.wait(3000);
    for (QMenu *menu : menus)
        menu->hide();
    for (QTimer *poll : findChildren<QTimer *>())
        delete poll;
    QCoreApplication::processEvents();
    return shown;
}

void TestCommandWalk::everyCommandOpensItsWindow()
{
    // Started on a home of its own, with the starter noting what it would start.
    m_fixture.startWindow(FakeWine::isolatedRoots(m_fixture.path(QStringLiteral("roots"))),
                          [](const LaunchPlan &, QString *) { return true; });
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    const QString file = m_fixture.path(QStringLiteral("Walk.ini"));
    makeFile(file, "[General]\r\nuGridsToLoad=5\r\nsLanguage=ENGLISH\r\n");
    m_prompts.nextOpenFile = file;
    QTest::mouseClick(window().findChild<QWidget *>(QStringLiteral("BWczytajPolik")),
                      Qt::LeftButton);
    QTreeView *tree = window().tree();
    tree->expandAll();
    const QPoint line =
        tree->visualRect(tree->model()->index(0, 0, tree->model()->index(0, 0))).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, line);
    m_prompts.asked.clear();

    QList<Command> commands;
    auto *treeMenu = window().findChild<QMenu *>(QStringLiteral("PopupMenutINI"));
    collect([this, tree, line] { rightClick(tree->viewport(), line); }, {treeMenu}, commands);
    auto *memo = window().findChild<QPlainTextEdit *>(QStringLiteral("DBMText"));
    auto *memoMenu = window().findChild<QMenu *>(QStringLiteral("PopupMenuOpisIni"));
    collect([this, memo] { rightClick(memo->viewport(), memo->viewport()->rect().center()); },
            {memoMenu}, commands);
    auto *languageButton = window().findChild<QToolButton *>(QStringLiteral("ABLng"));
    collect(
        [languageButton] {
            // The arrow at the button's right opens its list.
            QTest::mouseClick(languageButton, Qt::LeftButton, {},
                              QPoint(languageButton->width() - 4, languageButton->height() / 2));
        },
        {languageButton->menu()}, commands);
    QMenuBar *bar = window().menuBar();
    QList<Command> barCommands;
    for (QAction *top : bar->actions()) {
        if (!top->isVisible() || !top->isEnabled())
            continue;
        const auto click = [bar, top] {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        };
        if (top->menu())
            collect(click, {top->menu()}, barCommands);
        else
            barCommands.append({top->objectName(), QString(), click, {}, top});
    }
    // Choosing a game loads its file in place of the one the pop-up commands work on; leaving
    // ends the walk.
    commands.append(barCommands);
    std::stable_sort(commands.begin(), commands.end(), [](const Command &a, const Command &b) {
        return (a.name == u"Zakocz1") < (b.name == u"Zakocz1");
    });

    QStringList unopened;
    QStringList walked;
    QStringList log;
    for (const Command &command : std::as_const(commands)) {
        // Leaving asks only about unsaved changes.
        if (command.name == u"Zakocz1")
            window().UpdateState(StateCode::Modified);
        m_prompts.asked.clear();
        QVERIFY2(choose(command), qPrintable(command.name));
        walked.append(command.name);
        walked.append(command.entries);
        log.append(command.name + u": "_s + m_prompts.asked.join(u", "_s));
        const QStringList expected =
            expectedWindows().value(command.name, expectedWindows().value(command.entries));
        bool opened = expected.isEmpty();
        for (const QString &asked : std::as_const(m_prompts.asked))
            opened = opened || expected.contains(asked);
        if (!opened)
            unopened.append(command.name + u" ("_s + m_prompts.asked.join(u", "_s) + u')');
        // A panel or a help mode a command started ends before the next one.
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Escape);
    }
    QVERIFY2(unopened.isEmpty(), qPrintable(u"opened no window: "_s + unopened.join(u"; ") +
                                            u"\nthe walk:\n"_s + log.join(u'\n')));
    // The walk reached the commands whose windows were once never built.
    for (const char *name : {"VerAdd", "VerEdit/*", "EditGameMnu/*", "InfoProgram", "Zakocz1"})
        QVERIFY2(walked.contains(QLatin1String(name)), name);
    QVERIFY(window().isVisible());
}

QTEST_MAIN(TestCommandWalk)
#include "tst_commandwalk.moc"
