/*
 * Drives the main window with simulated clicks, keys and menu actions, and checks that undo and
 * redo bring back the file's bytes, the selection, the expansion and the modified flag. Each test
 * opens a small INI file, performs edits through run and steps back and forth with the shortcuts
 * or the pop-up menu. Results are compared by writing the document to a separate file, which
 * leaves the window's own saved state alone. Questions the program would ask are answered by
 * scripted prompts, which must be queued before the action that raises them.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/DragPanel.h"
#include "common/Settings.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "document/TreeHistory.h"
#include "platform/CodePage.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kFile = "; top\r\n[General]\r\nsLanguage=ENGLISH\r\niSize W = 1024 \r\n"
                         "bFull Screen=0\r\n[Fonts]\r\nSFontFile_1=Data\\Fonts\\Kings.fnt\r\n"
                         "[Audio]\r\nsMusic=b1.mp3\r\nfVolume=0.5\r\n";

} // namespace

class TestTreeHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around every test function and every data row, so each case
    // starts with a new window and an empty history.
    void init();
    void cleanup();

    void undoAllGivesTheLoadedBytesRedoAllTheEdited_data();
    void undoAllGivesTheLoadedBytesRedoAllTheEdited();
    void modifiedFollowsTheSavedState();
    void popupItemsNameTheStepAndFollowTheHistory();
    void undoRestoresTheExpansionOfTheTouchedBlock();
    void anUnwrittenEditIsSettledBeforeUndo();
    void replacingTheTreeForgetsTheHistory();

private:
    WindowFixture m_fixture;

    TFOblivionMain &window() { return *m_fixture.window; }
    IniDocument &document() { return window().document(); }
    QTreeView *tree() { return window().tree(); }
    DocumentController *controller() { return window().documentController(); }
    QString filePath() const { return m_fixture.path(u"Game.ini"_s); }
    void open(const QByteArray &file);
    QByteArray saved();
    QModelIndex indexAt(int position)
    {
        // Goes through the document's node, since a position counts all lines while a model index
        // is relative to its parent.
        return window().treeModel().indexOf(document().nodeAt(position));
    }
    void click(int position, Qt::MouseButton button = Qt::LeftButton);
    // -1 without a current line.
    int currentPosition()
    {
        const IniNode *node = controller()->currentNode();
        return node ? document().position(node) : -1;
    }
    // One command as the user gives it; false when the name is unknown.
    bool run(const QString &command);
    // Escape from the key editor, so that the keys reach the window rather than its boxes.
    void leaveEditor();
    void undoKey() { QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier); }
    // Both redo shortcuts are supported, and callers mix them so that each one is exercised.
    void redoKey(bool shiftZ)
    {
        if (shiftZ)
            QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(&window(), Qt::Key_Y, Qt::ControlModifier);
    }
    template <typename T> T *find(const char *name)
    {
        // Gives null when no child has that name and type, and trigger uses the result without
        // checking, so a renamed action crashes the test instead of failing it neatly.
        return window().findChild<T *>(QLatin1String(name));
    }
    void trigger(const char *name) { find<QAction>(name)->trigger(); }
    // Right-clicks the line, then clicks the item in the tree's pop-up menu.
    void popupClick(int position, const char *item);
};

void TestTreeHistory::init()
{
    QVERIFY(m_fixture.start());
    m_fixture.makeWindow();
    window().show();
    // Clicks are aimed at coordinates from the tree's layout, so the window must really be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

void TestTreeHistory::cleanup()
{
    // Reports what the fixture found wrong during the test, so a test can fail here although its
    // own comparisons passed.
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestTreeHistory::open(const QByteArray &file)
{
    makeFile(filePath(), file);
    // The answer is queued first because the command asks for the file while it runs.
    m_fixture.prompts->answerOpenFile(filePath());
    window().CzytajZANTIXIniExecute();
    QVERIFY(!window().file().modified());
}

QByteArray TestTreeHistory::saved()
{
    const QString path = m_fixture.path(u"out.ini"_s);
    // Removing the previous output keeps a failed save from returning bytes of an earlier call.
    // The error is only printed; the caller's comparison is what fails.
    QFile::remove(path);
    const QString error = IniFileIo::save(document(), path, Settings::instance().messages());
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void TestTreeHistory::click(int position, Qt::MouseButton button)
{
    const QModelIndex index = indexAt(position);
    // In a helper like this, QVERIFY records the failure but returns only from the helper, and the
    // calling test goes on.
    QVERIFY(index.isValid());
    // Must come before visualRect, whose result depends on the scroll position. Scrolling to a
    // line also opens its collapsed parents, so clicking a key expands its section.
    tree()->scrollTo(index);
    const QPoint centre = tree()->visualRect(index).center();
    QTest::mouseClick(tree()->viewport(), button, {}, centre);
    // What the system sends after a right click; the test tool sends none.
    if (button == Qt::RightButton) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, centre,
                                tree()->viewport()->mapToGlobal(centre));
        QApplication::sendEvent(tree()->viewport(), &event);
    }
}

void TestTreeHistory::popupClick(int position, const char *item)
{
    auto *menu = find<QMenu>("PopupMenutINI");
    click(position, Qt::RightButton);
    // The menu's item geometry is only usable once it is shown, and showing and hiding may need
    // the event loop, so both states are polled.
    QTRY_VERIFY(menu->isVisible());
    QAction *action = find<QAction>(item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

void TestTreeHistory::leaveEditor()
{
    // Escape is sent only to an open editor, so the helper can be called at any time; the check
    // then confirms that the editor has closed.
    if (controller()->keyEditor()->frame()->isVisible())
        QTest::keyClick(controller()->keyEditor()->valueBox(), Qt::Key_Escape);
    QVERIFY(!controller()->keyEditor()->frame()->isVisible());
}

bool TestTreeHistory::run(const QString &command)
{
    const QString name = command.section(u':', 0, 0);
    // Takes everything after the first colon, so the argument may itself contain colons.
    const QString argument = command.section(u':', 1);
    if (name == u"select") {
        click(argument.toInt());
    } else if (name == u"add") {
        trigger("DodajSINI");
    } else if (name == u"sub") {
        trigger("DodajKINI");
    } else if (name == u"dup") {
        trigger("KopiaRow");
    } else if (name == u"del") {
        // The delete action asks for confirmation while it is being triggered, so the answer has
        // to be waiting.
        m_fixture.prompts->answerQuestion(true);
        trigger("KasujLinie");
    } else if (name == u"up") {
        QTest::keyClick(tree(), Qt::Key_Up, Qt::ControlModifier);
    } else if (name == u"down") {
        QTest::keyClick(tree(), Qt::Key_Down, Qt::ControlModifier);
    } else if (name == u"value") {
        // The key editor on the current line, its value replaced and written back.
        if (!controller()->keyEditor()->frame()->isVisible())
            QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {},
                               tree()->visualRect(tree()->currentIndex()).center());
        // The editor may already be open, for example after a sub-line was added, in which case
        // the double click is skipped and the value goes to the line being edited.
        QLineEdit *value = controller()->keyEditor()->valueBox();
        value->selectAll();
        QTest::keyClicks(value, argument);
        QTest::mouseClick(find<QPushButton>("BLDPZapisz"), Qt::LeftButton);
        leaveEditor();
    } else if (name == u"carry") {
        // A value carried from the differences list opens the editor on the key with it.
        controller()->editKeyWithValue(argument.section(u'=', 0, 0), argument.section(u'=', 1));
        QTest::mouseClick(find<QPushButton>("BLDPZapisz"), Qt::LeftButton);
        leaveEditor();
    } else {
        return false;
    }
    return true;
}

void TestTreeHistory::undoAllGivesTheLoadedBytesRedoAllTheEdited_data()
{
    QTest::addColumn<QStringList>("commands");
    // The steps the commands make: moves that cannot go and rewrites of the same bytes make none.
    QTest::addColumn<int>("steps");

    QTest::newRow("key editor") << QStringList{u"select:2"_s, u"value:FRENCH"_s} << 1;
    // Typing the value the line already has leaves its bytes as they were, so neither a step nor
    // the modified flag may result.
    QTest::newRow("same value makes no step")
        << QStringList{u"select:2"_s, u"value:ENGLISH"_s} << 0;
    QTest::newRow("carried value") << QStringList{u"carry:fVolume=0.9"_s} << 1;
    QTest::newRow("add line") << QStringList{u"select:3"_s, u"add"_s} << 1;
    QTest::newRow("add sub-line to a leaf") << QStringList{u"select:3"_s, u"sub"_s} << 1;
    QTest::newRow("duplicate a section") << QStringList{u"select:1"_s, u"dup"_s} << 1;
    QTest::newRow("delete a line") << QStringList{u"select:3"_s, u"del"_s} << 1;
    QTest::newRow("delete a section") << QStringList{u"select:5"_s, u"del"_s} << 1;
    QTest::newRow("move a line down") << QStringList{u"select:2"_s, u"down"_s} << 1;
    QTest::newRow("move a section up over a block") << QStringList{u"select:7"_s, u"up"_s} << 1;
    QTest::newRow("move the top line up: nothing") << QStringList{u"select:0"_s, u"up"_s} << 0;
    // Positions are resolved when each command runs. By select:8 the sub-line and the copied
    // section have each added a line above, so 8 is the font key that began at 6. The steps are
    // sub, value, up, dup, del, del and carry, which makes 7; selecting makes none.
    QTest::newRow("mixed") << QStringList{u"select:3"_s, u"sub"_s,      u"value:77"_s,
                                          u"select:3"_s, u"up"_s,       u"select:1"_s,
                                          u"dup"_s,      u"select:8"_s, u"del"_s,
                                          u"select:1"_s, u"del"_s,      u"carry:sMusic=b2.mp3"_s}
                           << 7;
    QTest::newRow("sub-lines of sub-lines, then the block deleted")
        << QStringList{u"select:2"_s, u"sub"_s,      u"value:x"_s, u"sub"_s,
                       u"value:y"_s,  u"select:1"_s, u"del"_s}
        << 5;
}

void TestTreeHistory::undoAllGivesTheLoadedBytesRedoAllTheEdited()
{
    QFETCH(QStringList, commands);
    QFETCH(int, steps);
    open(kFile);
    const QByteArray loaded = saved();
    QCOMPARE(loaded, kFile);

    // Where the selection stood before each step.
    QList<int> before;
    for (const QString &command : commands) {
        // Both values are read before the command, because running it may move the selection and
        // grow the stack.
        const int selected = currentPosition();
        const int count = controller()->history().stack().count();
        QVERIFY2(run(command), qPrintable(command));
        // A written line stays current: it is the line an undo restores.
        const bool written = command.startsWith(u"value") || command.startsWith(u"carry");
        // Only commands that added a step are recorded, so the list lines up with the undo stack.
        // A carried value jumps to its key from elsewhere, so the position after writing is
        // recorded there instead of the earlier one.
        if (controller()->history().stack().count() > count)
            before.append(written ? currentPosition() : selected);
    }
    QCOMPARE(before.size(), steps);
    leaveEditor();
    const QByteArray edited = saved();
    QCOMPARE(window().file().modified(), steps > 0);
    if (steps == 0)
        return;
    QVERIFY(edited != loaded);

    // Goes back from the newest step. The selection must return to where that step began, and the
    // file counts as modified until i reaches 0, when the loaded state is back.
    for (int i = steps - 1; i >= 0; --i) {
        undoKey();
        QCOMPARE(currentPosition(), before.at(i));
        QCOMPARE(tree()->currentIndex(), indexAt(before.at(i)));
        QCOMPARE(window().file().modified(), i > 0);
    }
    QCOMPARE(saved(), loaded);
    // Nothing left: the shortcut does nothing.
    undoKey();
    QCOMPARE(saved(), loaded);

    for (int i = 0; i < steps; ++i) {
        // Even steps use Ctrl+Shift+Z and odd ones Ctrl+Y.
        redoKey(i % 2 == 0);
        QVERIFY(window().file().modified());
    }
    QCOMPARE(saved(), edited);
    // A second full undo shows that steps can still be taken back after they have been redone.
    for (int i = 0; i < steps; ++i)
        undoKey();
    QCOMPARE(saved(), loaded);
    QVERIFY(!window().file().modified());
}

void TestTreeHistory::modifiedFollowsTheSavedState()
{
    open(kFile);
    click(2);
    run(u"value:FRENCH"_s);
    click(3);
    run(u"value:800"_s);
    // The save comes after two steps, so the unmodified state is the one with both applied. One
    // undo leaves it, and a redo comes back to it.
    QVERIFY(window().Zapisz_INIExecute());
    QVERIFY(!window().file().modified());

    undoKey();
    QVERIFY(window().file().modified());
    redoKey(false);
    QVERIFY(!window().file().modified());
    // Back past the save and forward to it again.
    undoKey();
    undoKey();
    QVERIFY(window().file().modified());
    redoKey(true);
    redoKey(true);
    QVERIFY(!window().file().modified());
    // A new step after undoing past the save: the saved state cannot come back.
    undoKey();
    click(4);
    run(u"value:1"_s);
    undoKey();
    QVERIFY(window().file().modified());
}

void TestTreeHistory::popupItemsNameTheStepAndFollowTheHistory()
{
    open(kFile);
    auto *undo = find<QAction>("Cofnij");
    auto *redo = find<QAction>("Ponow");
    QVERIFY(undo->menu() == nullptr);
    QCOMPARE(undo->text(), u"Cofnij"_s);
    QCOMPARE(redo->text(), u"Ponów"_s);
    // A freshly loaded file has no steps, so both items are disabled and show their bare names
    // without a step after a colon.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    click(3);
    run(u"del"_s);
    QCOMPARE(undo->text(), u"Cofnij: Kasuj linię"_s);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    click(1);
    run(u"value:[Main]"_s);
    QCOMPARE(undo->text(), u"Cofnij: Edycja klucza"_s);

    popupClick(4, "Cofnij");
    QCOMPARE(undo->text(), u"Cofnij: Kasuj linię"_s);
    QCOMPARE(redo->text(), u"Ponów: Edycja klucza"_s);
    QVERIFY(redo->isEnabled());
    QCOMPARE(currentPosition(), 1);
    popupClick(4, "Cofnij");
    QCOMPARE(saved(), kFile);
    QCOMPARE(currentPosition(), 3);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), u"Cofnij"_s);
    QCOMPARE(redo->text(), u"Ponów: Kasuj linię"_s);

    popupClick(0, "Ponow");
    popupClick(0, "Ponow");
    QVERIFY(!redo->isEnabled());
    QCOMPARE(redo->text(), u"Ponów"_s);
    QVERIFY(saved().startsWith("; top\r\n[Main]\r\nsLanguage=ENGLISH\r\nbFull Screen=0\r\n"));
}

void TestTreeHistory::undoRestoresTheExpansionOfTheTouchedBlock()
{
    open(kFile);
    // [General] open, then deleted with its lines: undone, it is open again.
    tree()->expand(indexAt(1));
    click(1);
    run(u"del"_s);
    undoKey();
    QVERIFY(tree()->isExpanded(indexAt(1)));
    QCOMPARE(currentPosition(), 1);
    // A further redo and undo checks that the stored expansion survives more than one round.
    redoKey(true);
    undoKey();
    QVERIFY(tree()->isExpanded(indexAt(1)));

    // A sub-line under the closed [Fonts] opens it; undone, it is closed again.
    tree()->collapse(indexAt(5));
    click(5);
    run(u"sub"_s);
    QVERIFY(tree()->isExpanded(indexAt(5)));
    // Adding a sub-line can leave the key editor open, and the undo shortcut has to reach the
    // window, not the editor's text box.
    leaveEditor();
    undoKey();
    QVERIFY(!tree()->isExpanded(indexAt(5)));
    QCOMPARE(currentPosition(), 5);
    redoKey(false);
    QVERIFY(tree()->isExpanded(indexAt(5)));
    // The new line follows the font key at 6. Node text is kept as encoded bytes, so the expected
    // text with its Polish letters has to be encoded before comparing.
    QCOMPARE(document().nodeAt(7)->text(), CodePage::encode(u"Nowy_klucz=wartość"));
}

void TestTreeHistory::anUnwrittenEditIsSettledBeforeUndo()
{
    open(kFile);
    click(2);
    run(u"value:FRENCH"_s);
    click(3);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {},
                       tree()->visualRect(indexAt(3)).center());
    // The text is placed in the box without pressing the save button, so the document still holds
    // 1024 when undo is requested.
    controller()->keyEditor()->valueBox()->setText(u"640"_s);
    tree()->setFocus();
    // Written back on the user's word: that is the step the next undo takes back.
    m_fixture.prompts->answerQuestion(true);
    undoKey();
    // The first shortcut is used up by writing 640 back, so the value stands after it. The second
    // takes back only that write, and the earlier change to FRENCH must still be there.
    QVERIFY(document().nodeAt(3)->text().endsWith("640"));
    QCOMPARE(document().nodeAt(2)->text(), QByteArrayView("sLanguage=FRENCH"));
    undoKey();
    QCOMPARE(document().nodeAt(3)->text(), QByteArrayView("iSize W = 1024 "));
    QCOMPARE(document().nodeAt(2)->text(), QByteArrayView("sLanguage=FRENCH"));
    QVERIFY(!controller()->keyEditor()->frame()->isVisible());
}

void TestTreeHistory::replacingTheTreeForgetsTheHistory()
{
    open(kFile);
    click(2);
    run(u"value:FRENCH"_s);
    // Two answers are queued: the file to open, and "no" to the question about saving. The file on
    // disk therefore keeps its original bytes, which the reload has to show.
    m_fixture.prompts->answerOpenFile(filePath()).answerQuestion(false, u"Zapisać ?"_s);
    window().CzytajZANTIXIniExecute();
    QVERIFY(!find<QAction>("Cofnij")->isEnabled());
    // With the history emptied, the shortcut must do nothing; a leftover step would be applied to
    // nodes of the tree that was replaced.
    undoKey();
    QCOMPARE(saved(), kFile);
    QVERIFY(!window().file().modified());
}

// Real widgets are used here, so the test runs with a full application object.
QTEST_MAIN(TestTreeHistory)
#include "tst_treehistory.moc"
