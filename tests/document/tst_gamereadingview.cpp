/*
 * Shows in the real main window how lines the game skips are presented: grey italics in the tree,
 * a reason in the status bar, a note in the key editor and a menu entry that goes to the line read
 * instead. init() brings up a visible window; open() then writes an ini file, scripts the file
 * dialog and runs the window's own open command. Lines are named by their position in the
 * document, which indexAt() turns into a tree row and click() into mouse events. Expected texts
 * are built from the message table.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/DragPanel.h"
#include "common/MessageTable.h"
#include "common/Settings.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "platform/CodePage.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// 0 [General] 1 sLanguage=ENGLISH 2 iSize W=1024 3 slanguage = "POLISH" 4 free text
// 5 [Display] 6 bFull=1 7 [general] 8 iSize W=800 9 sNew=1
const QByteArray kFile = "[General]\r\nsLanguage=ENGLISH\r\niSize W=1024\r\nslanguage = \"POLISH\""
                         "\r\nfree text\r\n[Display]\r\nbFull=1\r\n[general]\r\niSize W=800\r\n"
                         "sNew=1\r\n";

// The _data functions call this before init() has run for their test, so it takes the texts from
// Settings alone and not from the window.
QString message(int number)
{
    return Settings::instance().messages().text(number);
}

} // namespace

class TestGameReadingView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void skippedLinesAreGreyItalics();
    void selectedLineSaysWhyAndWhatTheGameReads_data();
    void selectedLineSaysWhyAndWhatTheGameReads();
    void goToTheGameLineFromThePopupMenu();
    void marksFollowTheKeyEditorAndDeletes();
    void keyEditorNoteShowsWhole();
    void statusBarSaysWhatOnlyWineReadsOrNoGameAsks_data();
    void statusBarSaysWhatOnlyWineReadsOrNoGameAsks();
    void deletingTheFirstCopyOfAKey_data();
    void deletingTheFirstCopyOfAKey();

private:
    WindowFixture m_fixture;

    TFOblivionMain &window() { return *m_fixture.window; }
    IniDocument &document() { return window().document(); }
    // Looked up afresh at each use: an edit can shift positions and make an earlier index stale.
    QModelIndex indexAt(int position)
    {
        return window().treeModel().indexOf(document().nodeAt(position));
    }
    void open(const QByteArray &file);
    void click(int position, Qt::MouseButton button = Qt::LeftButton);
    QString statusReason() { return find<QLabel>("StatusPanel2")->text(); }
    template <typename T> T *find(const char *name)
    {
        return window().findChild<T *>(QLatin1String(name));
    }
};

void TestGameReadingView::init()
{
    QVERIFY(m_fixture.start());
    m_fixture.makeWindow();
    // The window must be on screen before the first click or grab, since row rectangles come from
    // the laid-out view.
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

void TestGameReadingView::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestGameReadingView::open(const QByteArray &file)
{
    const QString path = m_fixture.path(QStringLiteral("Oblivion.ini"));
    makeFile(path, file);
    // The answer is scripted before the command runs, as the file dialog is asked for inside it.
    m_fixture.prompts->answerOpenFile(path);
    window().CzytajZANTIXIniExecute();
    // Rows under a collapsed section have no rectangle, so click() needs them expanded.
    window().tree()->expandAll();
}

void TestGameReadingView::click(int position, Qt::MouseButton button)
{
    QTreeView *tree = window().tree();
    const QModelIndex index = indexAt(position);
    // Scrolled first, because visualRect() gives viewport coordinates that depend on the scroll
    // position.
    tree->scrollTo(index);
    const QPoint centre = tree->visualRect(index).center();
    QTest::mouseClick(tree->viewport(), button, {}, centre);
    // What the system sends after a right click; the test tool sends none.
    if (button == Qt::RightButton) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, centre,
                                tree->viewport()->mapToGlobal(centre));
        QApplication::sendEvent(tree->viewport(), &event);
    }
}

void TestGameReadingView::skippedLinesAreGreyItalics()
{
    open(kFile);
    // What each row is painted with, as the tree paints it.
    class RecordingStyle : public QProxyStyle
    {
    public:
        // Filled while painting; drawControl() is const, hence the cast there. Each row is noted
        // and then drawn as usual.
        QHash<QPersistentModelIndex, std::pair<bool, QColor>> rows;
        void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                         const QWidget *widget) const override
        {
            if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
                item && element == CE_ItemViewItem)
                const_cast<RecordingStyle *>(this)->rows.insert(
                    item->index, {item->font.italic(), item->palette.color(QPalette::Text)});
            QProxyStyle::drawControl(element, option, painter, widget);
        }
    } style;
    QTreeView *tree = window().tree();
    // Set only for the grab: setStyle() does not take ownership, so the tree must let go of the
    // local style before it goes out of scope. The grab paints the viewport, and a row outside it
    // would fail the contains() check below.
    tree->setStyle(&style);
    tree->viewport()->grab();
    tree->setStyle(nullptr);
    const QList<bool> skipped = {false, false, false, true, true, false, false, true, true, true};
    for (int position = 0; position < document().count(); ++position) {
        QVERIFY(style.rows.contains(indexAt(position)));
        const auto [italic, colour] = style.rows.value(indexAt(position));
        QCOMPARE(italic, skipped.at(position));
        QCOMPARE(colour == QColor(128, 128, 128), skipped.at(position));
    }
}

void TestGameReadingView::selectedLineSaysWhyAndWhatTheGameReads_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("note");

    const QString readsLine1 = message(MessageTable::GameReadsLine) + u"1: sLanguage=ENGLISH"_s;
    QTest::newRow("read") << 2 << QString() << QStringList();
    QTest::newRow("key set earlier")
        << 3 << message(MessageTable::GameSkipsKeySetEarlier) + u"1"_s
        << QStringList{message(MessageTable::GameSkipsKeySetEarlier) + u"1"_s, readsLine1,
                       message(MessageTable::GameGetsValue) + u"ENGLISH"_s};
    QTest::newRow("no equals") << 4 << message(MessageTable::GameSkipsNoEquals)
                               << QStringList{message(MessageTable::GameSkipsNoEquals)};
    const QString repeated = message(MessageTable::GameSkipsRepeatedSection) + u"0: [General]"_s;
    QTest::newRow("repeated section, key the first one has")
        << 8 << repeated
        << QStringList{repeated, message(MessageTable::GameReadsLine) + u"2: iSize W=1024"_s,
                       message(MessageTable::GameGetsValue) + u"1024"_s};
    // The first [General] has no sNew, so the note says that no line is read and gives no value.
    QTest::newRow("repeated section, new key")
        << 9 << repeated << QStringList{repeated, message(MessageTable::GameReadsNoLine)};
}

// A click shows the reason in the status bar; a double click opens the key editor, which says
// what the game reads instead and the value it gets.
void TestGameReadingView::selectedLineSaysWhyAndWhatTheGameReads()
{
    QFETCH(int, line);
    QFETCH(QString, reason);
    QFETCH(QStringList, note);
    open(kFile);
    click(line);
    QCOMPARE(statusReason(), reason);
    QTest::mouseDClick(window().tree()->viewport(), Qt::LeftButton, {},
                       window().tree()->visualRect(indexAt(line)).center());
    KeyEditorPanel *editor = window().documentController()->keyEditor();
    QVERIFY(editor->frame()->isVisible());
    QCOMPARE(editor->gameNoteLabel()->text(), note.join(u'\n'));
    QCOMPARE(editor->gameNoteLabel()->isVisible(), !note.isEmpty());
}

void TestGameReadingView::goToTheGameLineFromThePopupMenu()
{
    open(kFile);
    auto *menu = find<QMenu>("PopupMenutINI");
    auto *goTo = find<QAction>("PrzejdzDoWpisuGry");
    // From the line clicked to the line expected: the repeated iSize W to its first copy,
    // slanguage to sLanguage, the second [general] header to the first.
    for (const auto &[from, to] : {std::pair{8, 2}, std::pair{3, 1}, std::pair{7, 0}}) {
        click(from, Qt::RightButton);
        // The menu may open and close later than the event that causes it, so both are waited for.
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(goTo->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(goTo).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(window().documentController()->currentNode(), document().nodeAt(to));
        QCOMPARE(window().tree()->currentIndex(), indexAt(to));
        QCOMPARE(statusReason(), QString());
    }
    // Nothing to go to from a line the game reads, nor from one it finds nowhere.
    for (int line : {2, 9, 4}) {
        click(line, Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!goTo->isEnabled());
        // An open popup would catch the next click, so it is closed before the next round.
        menu->close();
    }
}

void TestGameReadingView::marksFollowTheKeyEditorAndDeletes()
{
    open(kFile);
    const auto skips = [&](int position) {
        return indexAt(position).data(IniTreeModel::GameSkipsRole).toInt() != 0;
    };
    // The second sLanguage becomes a key of its own: the game reads it.
    click(3);
    QTest::mouseDClick(window().tree()->viewport(), Qt::LeftButton, {},
                       window().tree()->visualRect(indexAt(3)).center());
    KeyEditorPanel *editor = window().documentController()->keyEditor();
    // Selecting all makes the typed name replace slanguage instead of being added to it.
    editor->keyBox()->selectAll();
    QTest::keyClicks(editor->keyBox(), QStringLiteral("sOther"));
    QTest::mouseClick(find<QPushButton>("BLDPZapisz"), Qt::LeftButton);
    QVERIFY(!skips(3));
    // No click in between: the status bar follows the edit by itself.
    QCOMPARE(statusReason(), QString());

    // Deleting [General] with its lines makes [general] the first of the name.
    QVERIFY(skips(7));
    click(0);
    m_fixture.prompts->answerQuestion(true, QStringLiteral("[General]"));
    QTest::keyClick(window().tree(), Qt::Key_Delete);
    const int general = 2; // [Display] bFull=1 [general] ...
    QCOMPARE(document().nodeAt(general)->text(), QByteArrayView("[general]"));
    for (int position = general; position < document().count(); ++position)
        QVERIFY(!skips(position));
}

void TestGameReadingView::statusBarSaysWhatOnlyWineReadsOrNoGameAsks_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("number"); // of the message; -1: none
    QTest::addColumn<bool>("grey");
    const QByteArray marked = "\xEF\xBB\xBF[General]\r\nk=1\r\n[]\r\ne=1\r\n[S]\r\n=x\r\n";
    QTest::newRow("header behind a byte-order mark")
        << marked << 0 << int(MessageTable::WindowsMissesHeader) << false;
    QTest::newRow("its key") << marked << 1 << -1 << false;
    QTest::newRow("section without a name")
        << marked << 3 << int(MessageTable::GameCannotAskFor) << true;
    QTest::newRow("key without a name")
        << marked << 5 << int(MessageTable::GameCannotAskFor) << true;
}

void TestGameReadingView::statusBarSaysWhatOnlyWineReadsOrNoGameAsks()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(int, number);
    QFETCH(bool, grey);
    open(file);
    click(line);
    QCOMPARE(statusReason(), number < 0 ? QString() : message(number));
    QCOMPARE(indexAt(line).data(IniTreeModel::GameSkipsRole).toInt() != 0, grey);
}

// Each line's note has the room it needs, however long the one before it was.
void TestGameReadingView::keyEditorNoteShowsWhole()
{
    open(kFile);
    KeyEditorPanel *editor = window().documentController()->keyEditor();
    QLabel *note = editor->gameNoteLabel();
    int lastLines = -1;
    // The number of note lines runs 1, 3, 2, 3, 0, 1, 3, so the label has to grow, shrink, vanish
    // and return.
    for (const int line : {4, 3, 9, 3, 2, 4, 8}) {
        click(line);
        QTest::mouseDClick(window().tree()->viewport(), Qt::LeftButton, {},
                           window().tree()->visualRect(indexAt(line)).center());
        QVERIFY(editor->frame()->isVisible());
        const int lines = note->isVisible() ? int(note->text().count(u'\n')) + 1 : 0;
        QVERIFY2(lines != lastLines, "each line's note differs in length from the one before");
        lastLines = lines;
        // The layout may settle after the double click has returned, so the size is waited for.
        QTRY_COMPARE(editor->frame()->size(), editor->frame()->sizeHint());
        if (!note->isVisible())
            continue;
        QVERIFY2(note->height() >= note->sizeHint().height(), qPrintable(note->text()));
        // The label's rectangle in the frame's coordinates: a label of full height could still be
        // cut off by the frame.
        const QRect inFrame(note->mapTo(editor->frame(), QPoint(0, 0)), note->size());
        QVERIFY(editor->frame()->rect().contains(inFrame));
    }
}

void TestGameReadingView::deletingTheFirstCopyOfAKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("first");
    QTest::newRow("two lines") << QByteArray("[General]\r\nuGridsToLoad=5\r\nuGridsToLoad=7\r\n")
                               << 1;
    QTest::newRow("longer file") << QByteArray("[Display]\r\nb=1\r\n[General]\r\nsA=1\r\n"
                                               "uGridsToLoad=5\r\nsB=2\r\nuGridsToLoad=7\r\n"
                                               "sC=3\r\n[Audio]\r\nf=0.5\r\n")
                                 << 4;
}

// The copy left is read; selecting it, undo and redo answer from the tree as it is then.
void TestGameReadingView::deletingTheFirstCopyOfAKey()
{
    QFETCH(QByteArray, file);
    QFETCH(int, first);
    open(file);
    // The second copy follows directly in the short file, 1 + 1 = 2; in the longer one sB lies
    // between, 4 + 2 = 6.
    const int copy = first + (first == 1 ? 1 : 2);
    // The node itself is kept, since its position moves up by one when the first copy goes.
    const IniNode *second = document().nodeAt(copy);
    QCOMPARE(second->text(), QByteArrayView("uGridsToLoad=7"));
    click(copy);
    QCOMPARE(statusReason(),
             message(MessageTable::GameSkipsKeySetEarlier) + QString::number(first));

    QTreeView *tree = window().tree();
    click(first);
    m_fixture.prompts->answerQuestion(true, QStringLiteral("uGridsToLoad=5"));
    QTest::keyClick(tree, Qt::Key_Delete);
    const int left = document().position(second);
    QCOMPARE(indexAt(left).data(IniTreeModel::GameSkipsRole).toInt(), 0);
    click(left);
    QCOMPARE(window().documentController()->currentNode(), second);
    QCOMPARE(statusReason(), QString());

    // Undo puts the first copy back at its old place, and the second must be skipped again, with
    // the same number in its reason.
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document().nodeAt(first)->text(), QByteArrayView("uGridsToLoad=5"));
    QVERIFY(indexAt(copy).data(IniTreeModel::GameSkipsRole).toInt() != 0);
    click(copy);
    QCOMPARE(statusReason(),
             message(MessageTable::GameSkipsKeySetEarlier) + QString::number(first));

    QTest::keyClick(tree, Qt::Key_Y, Qt::ControlModifier);
    // Each line of the file ends in a newline, so their count less the one deleted line is
    // expected: 3 - 1 = 2 and 10 - 1 = 9.
    QCOMPARE(document().count(), file.count('\n') - 1);
    click(copy - 1);
    QCOMPARE(document().nodeAt(copy - 1)->text(), QByteArrayView("uGridsToLoad=7"));
    QCOMPARE(statusReason(), QString());
    QCOMPARE(indexAt(copy - 1).data(IniTreeModel::GameSkipsRole).toInt(), 0);
}

QTEST_MAIN(TestGameReadingView)
#include "tst_gamereadingview.moc"
