/*
 * Sends key events to the program's main window and checks where the focus, the current line and
 * the document's text end up. init() makes a window through the shared fixture for each data row,
 * and cleanup() closes it and reports what the fixture found wrong. The tests begin with
 * openShown(), which loads a small file through the window's own open command and waits until the
 * window is active. They then set a current line in the tree, call the controller's click handler
 * where a test needs a clicked line, and go on with keys.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/DragPanel.h"
#include "common/Settings.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniNode.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "document/MovePanel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

// The tree, the key editor and the floating panels used without a mouse.
class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keyEditorOpenedFromTheKeyboardCanBeTypedInAtOnce_data();
    void keyEditorOpenedFromTheKeyboardCanBeTypedInAtOnce();
    void movingWithCtrlArrowsMovesTheHighlightedLine_data();
    void movingWithCtrlArrowsMovesTheHighlightedLine();
    void escapeClosesTheFloatingPanels_data();
    void escapeClosesTheFloatingPanels();

private:
    // Opens a file of these bytes in the shown, active window.
    void openShown(const QByteArray &bytes);
    QStringList lines() const;

    // Must stay declared before the three references below, which bind to its members. They refer
    // to the smart pointers themselves, so they see whatever object the fixture holds at the
    // moment.
    WindowFixture m_fixture;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
};

void TestKeyboard::init()
{
    // A failed check returns from init() before a window is made, and Qt Test then skips the test
    // body for that row.
    QVERIFY(m_fixture.start());
    m_fixture.makeWindow();
}

void TestKeyboard::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestKeyboard::keyEditorOpenedFromTheKeyboardCanBeTypedInAtOnce_data()
{
    QTest::addColumn<int>("key");
    // Counts lines of the whole file from 0, section headings included: in the file used below 1
    // is sLanguage and 3 is sTrack.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("value");
    // Object names of the controls that Tab reaches after the value box, in order, up to the last
    // one inside the panel.
    QTest::addColumn<QStringList>("chain");
    // A text value leaves the picker and the kind list disabled, and Tab skips them.
    QTest::newRow("F2") << int(Qt::Key_F2) << 1 << u"ENGLISH"_s
                        << QStringList{u"BLDPZapisz"_s, u"BLDPZamknij"_s};
    QTest::newRow("Enter") << int(Qt::Key_Return) << 1 << u"ENGLISH"_s
                           << QStringList{u"BLDPZapisz"_s, u"BLDPZamknij"_s};
    QTest::newRow("F2 on music") << int(Qt::Key_F2) << 3 << u"Data\\Music\\Battle.mp3"_s
                                 << QStringList{u"SBValueGo"_s, u"CBTypValue"_s, u"BLDPZapisz"_s,
                                                u"BLDPZamknij"_s};
}

// F2 or Enter on a tree line opens the key editor with the focus in the value box; Tab goes
// through the panel's own controls before leaving it, and Escape gives the focus back to the tree.
void TestKeyboard::keyEditorOpenedFromTheKeyboardCanBeTypedInAtOnce()
{
    QFETCH(int, key);
    QFETCH(int, position);
    QFETCH(QString, value);
    QFETCH(QStringList, chain);
    openShown("[General]\r\nsLanguage=ENGLISH\r\niFoo=1\r\n"
              "sTrack=Data\\Music\\Battle.mp3\r\n");
    // A failed check in openShown() returns only from that helper, so the test has to stop itself
    // before it uses a document that may not be loaded.
    if (QTest::currentTestFailed())
        return;

    QTreeView *tree = m_window->tree();
    tree->expandAll();
    tree->setCurrentIndex(m_window->treeModel().indexOf(m_window->document().nodeAt(position)));
    tree->setFocus();
    // Setting the current index alone is not a click, so the click handler is called directly to
    // put the controller in the state a clicked line gives.
    m_window->documentController()->TreeViewINIClick();

    QTest::keyClick(tree, Qt::Key(key));
    KeyEditorPanel *editor = m_window->documentController()->keyEditor();
    QVERIFY(editor->frame()->isVisible());
    QCOMPARE(editor->valueBox()->text(), value);
    QCOMPARE(QApplication::focusWidget(), editor->valueBox());

    QStringList tabbed;
    QWidget *focused = editor->valueBox();
    // Normally ends at the first focus outside the panel: the ENGLISH rows collect two names and
    // leave on the third Tab, the music row collects four and leaves on the fifth. The limit of 8
    // keeps a focus that circles inside the panel from looping forever; the list is then too long
    // and the comparison fails.
    for (int i = 0; i < 8; ++i) {
        // QTest delivers the key to the widget it is given, not to the one with the focus, so the
        // target has to follow the focus after each press.
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (!editor->frame()->isAncestorOf(focused))
            break;
        tabbed.append(focused->objectName());
    }
    QCOMPARE(tabbed, chain);
    // The loop left the focus outside the panel, so it is put back before the step in the other
    // direction is tried.
    editor->valueBox()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(editor->valueBox(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), editor->keyBox());

    // Pressed in the key box, so closing is shown to work from a control other than the value box.
    QTest::keyClick(editor->keyBox(), Qt::Key_Escape);
    QVERIFY(!editor->frame()->isVisible());
    QCOMPARE(QApplication::focusWidget(), tree);
}

void TestKeyboard::openShown(const QByteArray &bytes)
{
    const QString path = m_dir->filePath(u"Game.ini"_s);
    QVERIFY(writeAll(path, bytes));
    // The answer has to be in place before the open command on the next line runs, because the
    // command asks for the path while it is executing.
    m_prompts->answerOpenFile(path);
    m_window->CzytajZANTIXIniExecute();
    m_window->show();
    // QApplication::focusWidget() gives a widget only while a window of the program is active, so
    // the focus checks in the tests rely on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Walks the document from first to last line, headings included. Latin-1 maps each byte to one
// character, so two lists are equal only if the lines have the same bytes in the same order.
QStringList TestKeyboard::lines() const
{
    QStringList texts;
    const IniDocument &document = m_window->document();
    for (const IniNode *node = document.first(); node; node = document.next(node))
        texts.append(QString::fromLatin1(node->text()));
    return texts;
}

void TestKeyboard::movingWithCtrlArrowsMovesTheHighlightedLine_data()
{
    QTest::addColumn<int>("navigation");
    QTest::addColumn<QString>("text");
    // Line number where the highlight must land, counted from 0 over the six lines [A], a1, a2,
    // a3, [B], b1: 0 is [A] and 5 is b1.
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<int>("move");
    // Each lands on a line that cannot move the chosen way, so nothing may move.
    QTest::newRow("Home") << int(Qt::Key_Home) << QString() << 0 << int(Qt::Key_Up);
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << QString() << 0 << int(Qt::Key_Up);
    QTest::newRow("End") << int(Qt::Key_End) << QString() << 5 << int(Qt::Key_Down);
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << QString() << 5 << int(Qt::Key_Down);
    QTest::newRow("type-ahead") << int(Qt::Key_B) << u"b"_s << 5 << int(Qt::Key_Down);
}

// The user clicks a3, then moves the highlight with the keyboard: Ctrl+Up and Ctrl+Down, the
// status bar and the move panel follow the highlighted line, as Delete does.
void TestKeyboard::movingWithCtrlArrowsMovesTheHighlightedLine()
{
    QFETCH(int, navigation);
    QFETCH(QString, text);
    QFETCH(int, highlighted);
    QFETCH(int, move);
    openShown("[A]\r\na1=1\r\na2=2\r\na3=3\r\n[B]\r\nb1=1\r\n");
    if (QTest::currentTestFailed())
        return;
    QTreeView *tree = m_window->tree();
    tree->expandAll();
    tree->setFocus();
    tree->setCurrentIndex(m_window->treeModel().indexOf(m_window->document().nodeAt(3)));
    m_window->documentController()->TreeViewINIClick();
    if (text.isEmpty())
        QTest::keyClick(tree, Qt::Key(navigation));
    else
        QTest::keyClicks(tree, text);
    IniNode *target = m_window->document().nodeAt(highlighted);
    // The tree, the controller, the status bar and the move panel must name the same line; any of
    // them still at 3 would mean it kept to the clicked a3.
    QCOMPARE(m_window->treeModel().node(tree->currentIndex()), target);
    QCOMPARE(m_window->documentController()->currentNode(), target);
    QCOMPARE(m_window->findChild<QLabel *>(u"StatusPanel0"_s)->text(),
             QString::number(highlighted));
    QCOMPARE(m_window->documentController()->movePanel()->lineText(),
             QString::fromLatin1(target->text()));

    const QStringList before = lines();
    // If the move still acted on a3, Ctrl+Up would take it above a2 and the list of lines would
    // differ from the one saved before.
    QTest::keyClick(tree, Qt::Key(move), Qt::ControlModifier);
    QCOMPARE(lines(), before);
    QVERIFY(!m_window->file().modified());
}

void TestKeyboard::escapeClosesTheFloatingPanels_data()
{
    // Both columns hold object names: the floating panel to look up, and the action that opens it.
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("command");
    QTest::newRow("differences") << u"DragPanelDiff"_s << u"Pokawyniki1"_s;
    QTest::newRow("move") << u"DragPanelMove"_s << u"PrzeniesWiersz"_s;
}

// Escape inside the differences list or the move panel closes it like its own close button
// and gives the focus back to the tree.
void TestKeyboard::escapeClosesTheFloatingPanels()
{
    QFETCH(QString, panel);
    QFETCH(QString, command);
    openShown("[A]\r\na1=1\r\n");
    if (QTest::currentTestFailed())
        return;
    QTreeView *tree = m_window->tree();
    tree->setCurrentIndex(m_window->treeModel().indexOf(m_window->document().nodeAt(0)));
    // The tree has the focus before the panel opens, so it is the place the focus must come back
    // to.
    tree->setFocus();

    auto *frame = m_window->findChild<DragPanel *>(panel);
    QVERIFY(frame);
    auto *action = m_window->findChild<QAction *>(command);
    QVERIFY(action);
    action->trigger();
    QVERIFY(frame->isVisible());
    // The keyboard user has tabbed into the panel.
    QWidget *focused = nullptr;
    // Takes the first usable child in the order findChildren() gives, which need not be the Tab
    // order. Strong focus contains the Tab bit, so controls with that policy count too.
    for (QWidget *child : frame->findChildren<QWidget *>()) {
        if (child->isVisible() && child->isEnabled() && child->focusPolicy() & Qt::TabFocus) {
            focused = child;
            break;
        }
    }
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);
    // Sent to the inner control rather than to the panel, so the key has to take effect from where
    // the user's focus really is.
    QTest::keyClick(focused, Qt::Key_Escape);
    QVERIFY2(!frame->isVisible(), qPrintable(u"Escape on %1"_s.arg(focused->objectName())));
    QCOMPARE(QApplication::focusWidget(), tree);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
