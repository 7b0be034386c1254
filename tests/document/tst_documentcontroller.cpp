/*
 * Drives the main window's document side with clicks, keys and direct calls, and checks the
 * current line, the key editor, the move panel, the search and the bytes a save would write.
 * Before a test function or data row runs, init builds a fresh window with no file in it; open
 * then loads one through the scripted file dialog. Tests name a line by its position in tree
 * order, select makes it the current line, and the commands act on that line. Dialogs are scripted
 * before the step that raises them, and cleanup asks the fixture for problems at the end.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "app/TZAnulujClose.h"
#include "common/DragPanel.h"
#include "common/MessageTable.h"
#include "common/Settings.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "document/MovePanel.h"
#include "document/TreeCommands.h"
#include "platform/CodePage.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Positions: 0 [General], 1 sLanguage, 2 iSize W. The last line is also the last node, which the
// tests for sub-lines and searches use.
const QByteArray kThreeLines = "[General]\r\nsLanguage=ENGLISH\r\niSize W=1024\r\n";
const QByteArray kSample = "; top\r\n[General]\r\nsLanguage=ENGLISH\r\niSize W = 1024 \r\n"
                           "bFull Screen=0\r\n[Fonts]\r\nSFontFile_1=Data\\Fonts\\Kings.fnt\r\n"
                           "[Audio]\r\nsMusic=Data\\Music\\Battle\\b1.mp3\r\nfVolume=0.5\r\n";

// The lines a save would write, in tree order.
QByteArrayList savedLines(const IniDocument &document)
{
    // Goes through the real writer into memory, so the tests compare the bytes of a saved file and
    // not the tree's own idea of them.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    IniFileIo::write(document, buffer, QStringLiteral("x.ini"), Settings::instance().messages());
    QByteArrayList lines = buffer.data().split('\n');
    // Splitting after the final line end leaves one empty entry, which is not a line. An empty
    // document gives just that entry, and so an empty list.
    lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1);
    return lines;
}

} // namespace

// Each test builds its own starting point, so they can run alone and in any order.
class TestDocumentController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void selectingALineShowsItsPositionAndKey();
    void everySelectionMakesTheCurrentLine_data();
    void everySelectionMakesTheCurrentLine();
    void afterADeleteTheHighlightedLineIsCurrent_data();
    void afterADeleteTheHighlightedLineIsCurrent();
    void keyEditorFillsFromTheLine_data();
    void keyEditorFillsFromTheLine();
    void valueCheckShowsInThePanel_data();
    void valueCheckShowsInThePanel();
    void valueCheckFollowsEachKeystroke();
    void charactersTheCodePageLacksAreRefused_data();
    void charactersTheCodePageLacksAreRefused();
    void keyNameThatWouldStartASectionIsRefused_data();
    void keyNameThatWouldStartASectionIsRefused();
    void typedValueReselectsTheValueKind();
    void writeBackKeepsBlankBeforeEqualsOnly();
    void writeBackOfALineWithoutEquals();
    void writeBackAfterTheLineWasDeletedWritesNothing();
    void closingTheEditorWritesNothing();
    void anUnwrittenEditAsksFirst_data();
    void anUnwrittenEditAsksFirst();
    void anotherFileClosesTheEditor();
    void musicPickerReplacesOnlyTheFileName_data();
    void musicPickerReplacesOnlyTheFileName();
    void fontPickerNeedsAFontsSection();
    void addLineOpensTheEditorForANewLine();
    void addSubLineOpensTheEditor();
    void deleteAsksAndOnlyARemovalSetsModified_data();
    void deleteAsksAndOnlyARemovalSetsModified();
    void duplicateReopensTheEditorOnTheOriginal();
    void movePanelMovesTheCurrentLine();
    void impossibleMoveLeavesModifiedAlone();
    void expandAndCollapseAll();
    void search_data();
    void search();
    void enterAgainInTheSearchBoxFindsTheNextLine();
    void searchButtonsEnableEachOther();
    void keyboardShortcuts();
    void everyCommandOnAnEmptyTree();
    void oddBytesAndLongTexts();

private:
    WindowFixture m_fixture;
    // References to the fixture's pointers, so they show the window made in init. m_fixture has to
    // stay declared above them, since members are initialised in declaration order.
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
    // Belongs to the window and is fetched again in init; it must not be used after the window is
    // gone.
    DocumentController *m_controller = nullptr;

    void open(const QByteArray &file);
    IniDocument &document() { return m_window->document(); }
    QByteArrayList lines() { return savedLines(document()); }
    // As the user does it: a click on the line's row.
    void select(int position, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = {});
    KeyEditorPanel *editor() { return m_controller->keyEditor(); }
    DragPanel *editorFrame()
    {
        // Looked up by object name, because the frame around the editor is what is shown and
        // hidden, and the tests judge by it whether the editor is open.
        return m_window->findChild<DragPanel *>(QStringLiteral("DragPanelKey"));
    }
    // Finds a child by object name and type. An unknown name prints a warning and gives null,
    // which most callers use at once, so the warning tells what was looked for.
    template <typename T> T *find(const char *name)
    {
        T *found = m_window->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no %s", name);
        return found;
    }
    void trigger(const char *action) { find<QAction>(action)->trigger(); }
    // The current line, the highlighted row, the status bar and the move panel name one line
    // (position -1: none).
    void checkCurrentLine(int position);
};

void TestDocumentController::init()
{
    // start has to come before makeWindow, and the controller can be fetched only from a finished
    // window.
    QVERIFY(m_fixture.start());
    m_fixture.makeWindow();
    m_controller = m_window->documentController();
}

void TestDocumentController::cleanup()
{
    // An empty text means there is nothing to report. Checked here, a problem counts against the
    // test that caused it.
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestDocumentController::open(const QByteArray &file)
{
    const QString path = m_dir->filePath(QStringLiteral("Game.ini"));
    makeFile(path, file);
    // The dialog's answer is set first, since the command asks for the file while it runs.
    m_prompts->answerOpenFile(path);
    m_window->CzytajZANTIXIniExecute();
    // A line lost or doubled between the tree and the writer would make the positions in the tests
    // wrong, so the counts are compared right after loading.
    QCOMPARE(document().count(), savedLines(document()).size());
}

void TestDocumentController::select(int position, Qt::MouseButton button,
                                    Qt::KeyboardModifiers modifiers)
{
    QTreeView *tree = m_window->tree();
    const QModelIndex index = m_window->treeModel().indexOf(document().nodeAt(position));
    QVERIFY(index.isValid());
    // Opens closed parents and brings the row into view; without this, a key under a closed
    // section has no rectangle to click.
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), button, modifiers, tree->visualRect(index).center());
    // A right click opens the tree's pop-up menu.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void TestDocumentController::selectingALineShowsItsPositionAndKey()
{
    open(kSample);
    // Watched from after the load, so a signal sent while opening the file is not counted.
    QSignalSpy lookups(m_controller, &DocumentController::lineSelected);
    auto *number = find<QLabel>("StatusPanel0");
    auto *key = find<QLabel>("StatusPanel1");

    select(3); // iSize W = 1024, under [General]
    QCOMPARE(m_controller->currentNode(), document().nodeAt(3));
    QCOMPARE(number->text(), QStringLiteral("3"));
    // The lookup key is the name in capitals without the blank before "=", padded with blanks to
    // 48 characters: "ISIZE W" has 7, so 41 are added.
    QCOMPARE(key->text(), QStringLiteral("ISIZE W").leftJustified(48));
    // The move panel shows the line as it stands, with its last blank, unlike the key in the
    // status bar.
    QCOMPARE(m_controller->movePanel()->lineText(), QStringLiteral("iSize W = 1024 "));
    // One lookup for one click, also on the line already selected.
    QCOMPARE(lookups.size(), 1);
    QCOMPARE(lookups.first().at(0).toByteArray(), QByteArray("ISIZE W").leftJustified(48));
    QCOMPARE(m_window->session().currentLine(), 3);
    // A click on the current line looks it up again, although the selection does not change. Code
    // that listened to selection changes alone would miss this one.
    select(3);
    QCOMPARE(lookups.size(), 2);

    // Down moves to the next line and looks it up once; a key that moves nothing does not.
    QTest::keyClick(m_window->tree(), Qt::Key_Down);
    QCOMPARE(lookups.size(), 3);
    QCOMPARE(key->text(), QStringLiteral("BFULL SCREEN").leftJustified(48));
    QCOMPARE(number->text(), QStringLiteral("4"));
    // Shift alone reaches the tree as a key press but leaves the current line where it is.
    QTest::keyClick(m_window->tree(), Qt::Key_Shift);
    QCOMPARE(lookups.size(), 3);

    // No lookup (no table open) leaves the colour.
    select(0);
    QCOMPARE(find<QStatusBar>("StatusBarIni")->palette().color(QPalette::WindowText),
             QColor(0, 0, 128));
    // A line without "=" shows its own text here, neither in capitals nor padded.
    QCOMPARE(key->text(), QStringLiteral("; top"));
}

void TestDocumentController::checkCurrentLine(int position)
{
    // Position -1 stands for no current line: then the selection and the node must be empty, and
    // so must both texts.
    IniNode *expected = position < 0 ? nullptr : document().nodeAt(position);
    // Compares the tree's selection, the controller, the status bar and the move panel with one
    // expected node, so that none of them can lag behind the others.
    const QModelIndexList selected = m_window->tree()->selectionModel()->selectedIndexes();
    QCOMPARE(selected.isEmpty() ? nullptr : m_window->treeModel().node(selected.first()), expected);
    QCOMPARE(m_controller->currentNode(), expected);
    QCOMPARE(find<QLabel>("StatusPanel0")->text(),
             expected ? QString::number(position) : QString());
    QCOMPARE(m_controller->movePanel()->lineText(),
             expected ? CodePage::decode(expected->text()) : QString());
}

void TestDocumentController::everySelectionMakesTheCurrentLine_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("line"); // -1: none
    QTest::addColumn<int>("movedTo");
    // Moving down swaps sMusic at 8 with fVolume at 9.
    QTest::newRow("left click") << "left" << 8 << 9;
    QTest::newRow("right click") << "right" << 8 << 9;
    QTest::newRow("Down") << "down" << 3 << 4;
    // Entering the search box selects the first line, "; top". Moved down, it passes the whole
    // [General] block of four lines and lands at 4.
    QTest::newRow("entering the search box") << "search" << 0 << 4;
    // With the selection gone there is nothing to move, so the file must stay unmodified.
    QTest::newRow("Ctrl+click takes the selection away") << "ctrl" << -1 << -1;
}

// The user clicks sLanguage and opens the move panel, then selects another line; the move
// panel's buttons move the line the panel names.
void TestDocumentController::everySelectionMakesTheCurrentLine()
{
    QFETCH(QString, how);
    QFETCH(int, line);
    QFETCH(int, movedTo);
    open(kSample);
    m_window->show();
    // Key presses and the focus change of the search box need an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    select(2);
    trigger("PrzeniesWiersz");

    if (how == u"left")
        select(line);
    else if (how == u"right")
        select(line, Qt::RightButton);
    else if (how == u"down")
        QTest::keyClick(m_window->tree(), Qt::Key_Down);
    else if (how == u"search")
        QTest::mouseClick(find<QLineEdit>("SearchText"), Qt::LeftButton);
    else
        select(2, Qt::LeftButton, Qt::ControlModifier);
    checkCurrentLine(line);

    // The lines before the move tell which one has moved: the text that stood at the selected
    // position is looked up in the new order. This works because no line occurs twice in the
    // sample.
    const QByteArrayList before = lines();
    QTest::mouseClick(m_controller->movePanel()->downButton(), Qt::LeftButton);
    if (line < 0) {
        QCOMPARE(lines(), before);
        QVERIFY(!m_window->file().modified());
    } else {
        QCOMPARE(lines().indexOf(before.at(line)), movedTo);
        checkCurrentLine(movedTo);
    }
}

void TestDocumentController::afterADeleteTheHighlightedLineIsCurrent_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("current"); // position after the delete; -1: none
    // The next line moves up into the gap, so the position stays 3.
    QTest::newRow("middle key: the next") << kSample << 3 << 3;
    // bFull Screen has no next line under [General], so the line above it is taken, not the
    // following section.
    QTest::newRow("last key: the one above") << kSample << 4 << 3;
    QTest::newRow("only key: its section") << kSample << 6 << 5;
    // [Audio] goes with its two keys. The one above is the section [Fonts] at 5, a line of the
    // same level, and not its key at 6.
    QTest::newRow("last section: the one above") << kSample << 7 << 5;
    // [General] moves up to position 0.
    QTest::newRow("first line") << kSample << 0 << 0;
    QTest::newRow("the only line: none") << QByteArray("[A]\r\n") << 0 << -1;
}

void TestDocumentController::afterADeleteTheHighlightedLineIsCurrent()
{
    QFETCH(QByteArray, file);
    QFETCH(int, deleted);
    QFETCH(int, current);
    open(file);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The tree is opened fully first, so the row that becomes current is one the user can see.
    m_window->tree()->expandAll();
    select(deleted);
    trigger("PrzeniesWiersz");
    // The question has to name the line about to go, so its text is read before the key is
    // pressed.
    m_prompts->answerQuestion(true, CodePage::decode(document().nodeAt(deleted)->text()));
    QTest::keyClick(m_window->tree(), Qt::Key_Delete);
    checkCurrentLine(current);
    // The key panel is empty just when no line is left.
    QCOMPARE(find<QLabel>("StatusPanel1")->text().isEmpty(), current < 0);
}

void TestDocumentController::keyEditorFillsFromTheLine_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The list entry: 0 text or number, 1 music, 2 font. The picker and the list are enabled for
    // the last two.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("pickerEnabled");
    QTest::addColumn<QColor>("keyColour");

    const QColor unchanged; // invalid: the colour before the fill stays
    // The key keeps the blank before "=" and the value loses the blanks around it. The key's first
    // letter sets the colour.
    QTest::newRow("i key with blanks") << 3 << "[General]"
                                       << "iSize W "
                                       << "1024" << 0 << false << QColor(255, 0, 0);
    QTest::newRow("s key") << 2 << "[General]"
                           << "sLanguage"
                           << "ENGLISH" << 0 << false << QColor(0, 0, 255);
    QTest::newRow("b key") << 4 << "[General]"
                           << "bFull Screen"
                           << "0" << 0 << false << QColor(128, 0, 0);
    QTest::newRow("f key") << 9 << "[Audio]"
                           << "fVolume"
                           << "0.5" << 0 << false << QColor(255, 0, 255);
    // The letter is matched by case: a capital S sets no colour. The font entry comes from the
    // section, as the [Fonts] line above it shows.
    QTest::newRow("fonts section, upper-case S")
        << 6 << "[Fonts]"
        << "SFontFile_1"
        << "Data\\Fonts\\Kings.fnt" << 2 << true << unchanged;
    QTest::newRow("mp3 value") << 8 << "[Audio]"
                               << "sMusic"
                               << "Data\\Music\\Battle\\b1.mp3" << 1 << true << QColor(0, 0, 255);
    // A line without "=" leaves the key box empty and puts its whole text into the value box.
    QTest::newRow("section line") << 1 << "[General]"
                                  << ""
                                  << "[General]" << 0 << false << unchanged;
    // A line with no section above it appears itself as the section's name.
    QTest::newRow("top-level comment") << 0 << "; top"
                                       << ""
                                       << "; top" << 0 << false << unchanged;
}

void TestDocumentController::keyEditorFillsFromTheLine()
{
    QFETCH(int, position);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, kind);
    QFETCH(bool, pickerEnabled);
    QFETCH(QColor, keyColour);

    open(kSample);
    // A colour the editor does not use, set beforehand, so that a fill which leaves the colour
    // alone can be told from one that sets it.
    const QColor before(1, 2, 3);
    QPalette palette = editor()->keyBox()->palette();
    palette.setColor(QPalette::Text, before);
    editor()->keyBox()->setPalette(palette);

    select(position);
    m_controller->TreeViewINIDblClick();
    // The window is not shown in this test, so isVisible would be false; isVisibleTo asks whether
    // the panel would show along with its window.
    QVERIFY(editorFrame()->isVisibleTo(m_window.get()));
    QCOMPARE(find<QLabel>("LDPlSectionE")->text(), section);
    QCOMPARE(editor()->keyBox()->text(), key);
    QCOMPARE(editor()->valueBox()->text(), value);
    QCOMPARE(editor()->valueKinds()->currentIndex(), kind);
    QCOMPARE(editor()->pickerButton()->isEnabled(), pickerEnabled);
    QCOMPARE(editor()->valueKinds()->isEnabled(), pickerEnabled);
    QCOMPARE(editor()->pickerButton()->text(), QString());
    QCOMPARE(editor()->keyBox()->palette().color(QPalette::Text),
             keyColour.isValid() ? keyColour : before);
    QCOMPARE(editor()->valueKinds()->count(), 3);
    QCOMPARE(editor()->valueKinds()->itemText(0), Settings::instance().messages().text(30));
}

void TestDocumentController::valueCheckShowsInThePanel_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The number of the message expected, 0 for a value that passes.
    QTest::addColumn<int>("message");

    QTest::newRow("b 2") << "bX"
                         << "2" << 14;
    QTest::newRow("b 10") << "bX"
                          << "10" << 14;
    // A leading zero does no harm: 01 passes for a b key, while 2 and 10 do not.
    QTest::newRow("b 01") << "bX"
                          << "01" << 0;
    QTest::newRow("i 1.5") << "iX"
                           << "1.5" << 15;
    // A minus needs digits after it, and the two rows around this one show that neither a fraction
    // nor an exponent makes a whole number.
    QTest::newRow("i lone minus") << "iX"
                                  << "-" << 15;
    QTest::newRow("i 1e5") << "iX"
                           << "1e5" << 15;
    // The decimal mark is the point, whatever the language of the program: 75,0 fails and 75.0
    // passes.
    QTest::newRow("f comma") << "fX"
                             << "75,0" << 16;
    QTest::newRow("f 75.0") << "fX"
                            << "75.0" << 0;
    // The kind comes from a small first letter; a key with a capital one takes any text here.
    QTest::newRow("upper-case S") << "SX"
                                  << "anything" << 0;
    QTest::newRow("empty key: no kind") << ""
                                        << "1.5" << 0;
    // An empty value passes even for an i key, so clearing the box to type anew shows no message.
    QTest::newRow("empty value") << "iX"
                                 << "" << 0;
}

// Typing shows the check's message in the panel, never a box; Enter in the value box writes
// the line back, unless the value fails: then the box says why and nothing is written.
void TestDocumentController::valueCheckShowsInThePanel()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, message);

    open(kSample);
    select(2);
    m_controller->TreeViewINIDblClick();
    QLineEdit *keyBox = editor()->keyBox();
    QLineEdit *valueBox = editor()->valueBox();
    // The background before typing, so the test asks whether it changes and does not depend on the
    // colour chosen for a failing value.
    const QColor plain = valueBox->palette().color(QPalette::Base);
    // The boxes are emptied and filled by key presses, since the check has to react to typing.
    keyBox->selectAll();
    QTest::keyClick(keyBox, Qt::Key_Delete);
    QTest::keyClicks(keyBox, key);
    valueBox->selectAll();
    QTest::keyClick(valueBox, Qt::Key_Delete);
    QTest::keyClicks(valueBox, value);
    const QString text = message ? Settings::instance().messages().text(message) : QString();
    QCOMPARE(editor()->valueCheckLabel()->text(), text);
    // Text and background have to agree: both mark a failing value, or neither does.
    QCOMPARE(valueBox->palette().color(QPalette::Base) != plain, message != 0);

    if (message)
        m_prompts->expectWarning(text);
    QTest::keyClick(valueBox, Qt::Key_Return);
    // isHidden tells whether the panel itself was closed, which also works in a window that is not
    // shown.
    QCOMPARE(editorFrame()->isHidden(), message == 0);
    QCOMPARE(m_window->file().modified(), message == 0);
    // The line had an "=", so it is written with one even for an empty key: the row with the empty
    // key gives "=1.5".
    QCOMPARE(lines().at(2), message ? QByteArray("sLanguage=ENGLISH")
                                    : CodePage::encode(QString(key + u'=' + value)));
    // The typed text stays.
    QCOMPARE(valueBox->text(), value);
}

void TestDocumentController::valueCheckFollowsEachKeystroke()
{
    open(kSample);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    select(3);
    m_controller->TreeViewINIDblClick();
    QLineEdit *value = editor()->valueBox();
    QLabel *check = editor()->valueCheckLabel();
    value->selectAll();
    QTest::keyClick(value, Qt::Key_Delete);
    QCOMPARE(check->text(), QString());
    const QString whole = Settings::instance().messages().text(15);
    // The box holds "-", then "-1", then "-1.", which fail, pass and fail again as a whole number.
    const std::pair<char, QString> steps[] = {{'-', whole}, {'1', QString()}, {'.', whole}};
    for (const auto &[key, shown] : steps) {
        QTest::keyClicks(value, QString(QLatin1Char(key)));
        QCOMPARE(check->text(), shown);
        // Shown whole, not cut by the panel's edge.
        QVERIFY(check->width() >= check->fontMetrics().horizontalAdvance(shown));
        QVERIFY(
            editorFrame()->rect().contains(check->mapTo(editorFrame(), check->rect().topRight())));
    }
    // The key tells the kind: an s key takes any text.
    editor()->keyBox()->setText(QStringLiteral("sSize"));
    QCOMPARE(check->text(), QString());
    // A line with a value that fails shows so when the panel opens.
    makeFile(m_dir->filePath(QStringLiteral("Bad.ini")), "[A]\r\niX=abc\r\n");
    m_prompts->answerOpenFile(m_dir->filePath(QStringLiteral("Bad.ini")));
    // The key and the value typed so far are not written back, so opening the next file asks about
    // them. The answer no drops them.
    m_prompts->answerQuestion(false, Settings::instance().messages().text(37));
    m_window->CzytajZANTIXIniExecute();
    select(1);
    m_controller->TreeViewINIDblClick();
    // Nothing is typed here: filling the boxes from "iX=abc" has to run the check too.
    QCOMPARE(check->text(), whole);
}

void TestDocumentController::charactersTheCodePageLacksAreRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("missing");
    // The character occurs twice in the value but is named once, and "ś", which Windows-1250 has,
    // is not named.
    QTest::newRow("in the value") << "sLanguage" << u"a中b中ś"_s << u"中"_s;
    QTest::newRow("in the key") << u"sñ"_s << "ENGLISH" << u"ñ"_s;
    // The key's characters come before the value's. The emoji takes two UTF-16 units and must be
    // named as one character, not as two halves.
    QTest::newRow("in both, a pair of surrogates") << u"s😀"_s << u"ñ"_s << u"😀ñ"_s;
}

// Pasted into the boxes, characters that Windows-1250 cannot hold would be written as "?".
void TestDocumentController::charactersTheCodePageLacksAreRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, missing);
    open(kSample);
    select(2);
    m_controller->TreeViewINIDblClick();
    for (const auto &[box, text] :
         {std::pair{editor()->keyBox(), key}, {editor()->valueBox(), value}}) {
        // Goes through the clipboard and Ctrl+V, the way such characters get into the boxes.
        QApplication::clipboard()->setText(text);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // The paste itself is not filtered: the text stays as pasted, and the refusal comes with
        // the write-back.
        QCOMPARE(box->text(), text);
    }
    m_prompts->expectWarning(Settings::instance().messages().text(36) + missing);
    QTest::mouseClick(find<QPushButton>("BLDPZapisz"), Qt::LeftButton);
    QCOMPARE(lines().at(2), QByteArray("sLanguage=ENGLISH"));
    QVERIFY(!m_window->file().modified());
    // The panel stays open with both texts, so the user can correct them and loses nothing.
    QVERIFY(!editorFrame()->isHidden());
    QCOMPARE(editor()->keyBox()->text(), key);
    QCOMPARE(editor()->valueBox()->text(), value);
}

void TestDocumentController::keyNameThatWouldStartASectionIsRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("refused");
    QTest::newRow("in brackets") << "[x]" << true;
    // Blanks in front do not hide the bracket, and it counts without a closing one.
    QTest::newRow("after blanks, no closing bracket") << "  [x" << true;
    // A bracket after another character starts no section, so the name is taken.
    QTest::newRow("bracket inside") << "a[x]" << false;
    QTest::newRow("closing bracket only") << "x]" << false;
}

// Saved and loaded again, the line must still be the key it was written as.
void TestDocumentController::keyNameThatWouldStartASectionIsRefused()
{
    QFETCH(QString, key);
    QFETCH(bool, refused);
    open(kSample);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    select(2);
    QTreeView *tree = m_window->tree();
    // Opened by a double click here, where many other tests call the controller directly, so this
    // also covers the way from the mouse to the editor.
    QTest::mouseDClick(
        tree->viewport(), Qt::LeftButton, {},
        tree->visualRect(m_window->treeModel().indexOf(document().nodeAt(2))).center());
    QVERIFY(editorFrame()->isVisible());
    QLineEdit *keyBox = editor()->keyBox();
    keyBox->selectAll();
    QTest::keyClick(keyBox, Qt::Key_Delete);
    QTest::keyClicks(keyBox, key);
    if (refused)
        m_prompts->expectWarning(
            Settings::instance().messages().text(MessageTable::KeyNameStartsSection));
    QTest::mouseClick(find<QPushButton>("BLDPZapisz"), Qt::LeftButton);
    // A refused name keeps the panel open; an accepted one is written and closes it.
    QCOMPARE(editorFrame()->isVisible(), refused);
    QCOMPARE(m_window->file().modified(), !refused);
    QCOMPARE(lines().at(2),
             refused ? QByteArray("sLanguage=ENGLISH") : key.toLatin1() + "=ENGLISH");

    // What a save writes reads back with the line under its section.
    IniDocument again;
    QByteArray saved;
    for (const QByteArray &line : lines())
        saved += line + "\r\n";
    again.setContent(saved);
    QCOMPARE(again.count(), document().count());
    QVERIFY(!again.nodeAt(2)->isTopLevel());
}

void TestDocumentController::typedValueReselectsTheValueKind()
{
    open(kSample);
    select(2); // sLanguage under [General]
    m_controller->TreeViewINIDblClick();
    QComboBox *kinds = editor()->valueKinds();
    QCOMPARE(kinds->isEnabled(), false);
    const QStringList texts{kinds->itemText(0), kinds->itemText(1), kinds->itemText(2)};
    // The list in Polish, the language of the window in these tests. The order matters, since the
    // entries are used by number.
    QCOMPARE(texts, (QStringList{QStringLiteral("Tekst, liczba"), QStringLiteral("Muzyka"),
                                 QStringLiteral("Czcionka")}));

    // Typing ".mp3" selects music, and its picker can be used.
    QTest::keyClicks(editor()->valueBox(), QStringLiteral(".mp3"));
    QCOMPARE(kinds->currentIndex(), int(KeyEditorPanel::Music));
    QVERIFY(kinds->isEnabled());
    QVERIFY(editor()->pickerButton()->isEnabled());
    // Without "mp3" the list and the picker go again.
    QTest::keyClick(editor()->valueBox(), Qt::Key_Backspace);
    QCOMPARE(kinds->currentIndex(), int(KeyEditorPanel::TextOrNumber));
    QVERIFY(!kinds->isEnabled());
    QVERIFY(!editor()->pickerButton()->isEnabled());

    // While the key box holds the new-line text, entry 0 stays with the list enabled.
    editor()->keyBox()->clear();
    // The blanks at both ends belong to the text typed here.
    QTest::keyClicks(editor()->keyBox(), QStringLiteral(" nowa SEKCAJA / klucz "));
    // The value is "ENGLISH.mp3" once more. Under an ordinary key name this would select music, so
    // the new-line text in the key box takes precedence.
    QTest::keyClicks(editor()->valueBox(), QStringLiteral("3"));
    QCOMPARE(kinds->currentIndex(), int(KeyEditorPanel::TextOrNumber));
    QVERIFY(kinds->isEnabled());
    QVERIFY(editor()->pickerButton()->isEnabled());

    // An empty key box re-selects nothing.
    editor()->keyBox()->clear();
    // The value still contains "mp3", yet the entry stays at 0, because there is no key to judge
    // by.
    QTest::keyClicks(editor()->valueBox(), QStringLiteral("plain"));
    QCOMPARE(kinds->currentIndex(), int(KeyEditorPanel::TextOrNumber));
    QVERIFY(kinds->isEnabled());
}

void TestDocumentController::writeBackKeepsBlankBeforeEqualsOnly()
{
    open(kSample);
    select(3);
    m_controller->TreeViewINIDblClick();
    QCOMPARE(editor()->keyBox()->text(), QStringLiteral("iSize W "));
    QCOMPARE(editor()->valueBox()->text(), QStringLiteral("1024"));
    // Filling the boxes is not a change: the file counts as modified from the write-back on.
    QVERIFY(!m_window->file().modified());
    find<QPushButton>("BLDPZapisz")->click();
    // The line is put together as key, "=" and value. The blank before "=" belongs to the key and
    // survives; those around the value were dropped when the box was filled.
    QCOMPARE(lines().at(3), QByteArray("iSize W =1024"));
    // The move panel names the current line and has to follow its new text without another click.
    QCOMPARE(m_controller->movePanel()->lineText(), QStringLiteral("iSize W =1024"));
    QVERIFY(m_window->file().modified());
    QVERIFY(!editorFrame()->isVisible());
    // Only the edited line changed.
    QCOMPARE(lines().at(2), QByteArray("sLanguage=ENGLISH"));
}

void TestDocumentController::writeBackOfALineWithoutEquals()
{
    open(kSample);
    select(1);
    m_controller->TreeViewINIDblClick();
    // The key box is empty and the line had no "=", so the value alone becomes the line.
    editor()->valueBox()->setText(QStringLiteral("[Main]"));
    editor()->BLDPZapiszClick();
    QCOMPARE(lines().at(1), QByteArray("[Main]"));

    // A key typed into the empty key box makes it a key line.
    select(0);
    m_controller->TreeViewINIDblClick();
    editor()->keyBox()->setText(QStringLiteral("sNew"));
    editor()->valueBox()->setText(QStringLiteral("ą"));
    editor()->BLDPZapiszClick();
    // "ą" is the single byte B9 in Windows-1250, so this also checks that the text is stored in
    // the code page and not as UTF-8.
    QCOMPARE(lines().at(0), QByteArray("sNew=\xb9"));

    // A key line whose key the user cleared keeps its "=".
    select(2);
    m_controller->TreeViewINIDblClick();
    editor()->keyBox()->clear();
    editor()->BLDPZapiszClick();
    // Whether an "=" is written depends on the old line as well as on the key box. Without that
    // rule the line would turn into plain text.
    QCOMPARE(lines().at(2), QByteArray("=ENGLISH"));
}

void TestDocumentController::writeBackAfterTheLineWasDeletedWritesNothing()
{
    open(kSample);
    select(3);
    m_controller->TreeViewINIDblClick();
    // Taken before the removal, for the comparison of the counts below.
    const QByteArrayList before = lines();
    document().remove(document().nodeAt(1)); // the whole [General] block
    // As if saved since: only the write-back could set it.
    m_window->file().setModified(false);
    // The editor lets go of its line when the document removes it. A node pointer kept here would
    // point to freed memory at the write-back.
    QCOMPARE(editor()->node(), nullptr);
    editor()->BLDPZapiszClick();
    QVERIFY(!m_window->file().modified());
    // [General] goes with its three keys, four lines of ten, so six are left.
    QCOMPARE(lines().size(), before.size() - 4);
    QVERIFY(!lines().contains("iSize W =1024"));

    // A reload while the panel is open leaves nothing to write into either.
    select(0);
    m_controller->TreeViewINIDblClick();
    // A reload replaces all nodes, the edited one included, so both the editor and the current
    // line have to let go.
    m_window->INIToTreeView();
    editor()->BLDPZapiszClick();
    QCOMPARE(lines(), savedLines(document()));
    QCOMPARE(m_controller->currentNode(), nullptr);
}

void TestDocumentController::closingTheEditorWritesNothing()
{
    open(kSample);
    select(2);
    m_controller->TreeViewINIDblClick();
    QTest::keyClicks(editor()->valueBox(), QStringLiteral("changed"));
    // Closing with a changed value asks; the answer no throws the typed text away.
    m_prompts->answerQuestion(false, Settings::instance().messages().text(37));
    QTest::mouseClick(find<QPushButton>("BLDPZamknij"), Qt::LeftButton);
    QVERIFY(!editorFrame()->isVisible());
    QCOMPARE(lines().at(2), QByteArray("sLanguage=ENGLISH"));
    QVERIFY(!m_window->file().modified());

    // Without a change nothing is asked.
    m_controller->TreeViewINIDblClick();
    QTest::mouseClick(find<QPushButton>("BLDPZamknij"), Qt::LeftButton);
    QVERIFY(!editorFrame()->isVisible());
}

void TestDocumentController::anUnwrittenEditAsksFirst_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("invalid");
    // Six ways to leave the editor with three outcomes each, so 18 rows. The answer no needs no
    // row with an invalid value, since nothing is checked when the text is dropped.
    for (const char *how :
         {"Zamknij", "Escape", "another line", "a value carried over", "another file", "quit"}) {
        QTest::addRow("%s, yes", how) << QString::fromLatin1(how) << true << false;
        QTest::addRow("%s, no", how) << QString::fromLatin1(how) << false << false;
        QTest::addRow("%s, yes to an invalid value", how)
            << QString::fromLatin1(how) << true << true;
    }
}

// A value typed into the key editor and not written back is not dropped without a word: closing
// the editor, opening it on another line, opening another file and quitting ask first. Yes writes
// it back, which an invalid value refuses, and then nothing goes on.
void TestDocumentController::anUnwrittenEditAsksFirst()
{
    QFETCH(QString, how);
    QFETCH(bool, yes);
    QFETCH(bool, invalid);
    open(kSample);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTreeView *tree = m_window->tree();
    tree->expandAll();
    // Plays the whole sequence: the click makes the line current, the double click opens the
    // editor on it, and the release ends the press.
    const auto doubleClick = [&](int position) {
        const QPoint centre =
            tree->visualRect(m_window->treeModel().indexOf(document().nodeAt(position))).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, centre);
    };
    doubleClick(3);
    QVERIFY(editorFrame()->isVisible());
    QLineEdit *value = editor()->valueBox();
    QCOMPARE(value->text(), QStringLiteral("1024"));
    value->selectAll();
    // The line is an i key, so "abc" fails as a whole number and 2048 passes.
    QTest::keyClicks(value, invalid ? QStringLiteral("abc") : QStringLiteral("2048"));

    // The two outcomes are not opposites. The answer no writes nothing but still goes on; a
    // refused value writes nothing and stops.
    const bool written = yes && !invalid;
    const bool goesOn = !(yes && invalid);
    const QString other = m_dir->filePath(QStringLiteral("Other.ini"));
    makeFile(other, "[Other]\r\n");
    if (how == u"another file")
        m_prompts->answerOpenFile(other);
    m_prompts->answerQuestion(yes, Settings::instance().messages().text(37));
    // Answering yes to "abc" runs the check, whose warning keeps the editor where it is.
    if (!goesOn)
        m_prompts->expectWarning(Settings::instance().messages().text(15));
    // Written back, the line is a change of the file, which opening and quitting ask about.
    if (written && how == u"another file")
        m_prompts->answerQuestion(false, Settings::instance().messages().text(20));
    // Quitting asks about a modified file in a dialog of its own, and the answer Quit leaves
    // without saving.
    if (written && how == u"quit")
        m_prompts->answerDialog(TZAnulujClose::Quit);

    if (how == u"Zamknij")
        QTest::mouseClick(find<QPushButton>("BLDPZamknij"), Qt::LeftButton);
    else if (how == u"Escape")
        QTest::keyClick(value, Qt::Key_Escape);
    else if (how == u"another line")
        doubleClick(4);
    else if (how == u"a value carried over")
        m_controller->editKeyWithValue(QStringLiteral("bFull Screen"), QStringLiteral("1"));
    else if (how == u"another file")
        m_window->CzytajZANTIXIniExecute();
    else
        QCOMPARE(m_window->close(), goesOn);

    // The old lines are gone after the change of file, so the checks by position below do not
    // apply.
    if (how == u"another file" && goesOn) {
        QCOMPARE(lines(), QByteArrayList{"[Other]"});
        return;
    }
    // Without a write-back the line keeps its blanks byte for byte; written, it loses those around
    // the value.
    QCOMPARE(lines().at(3), written ? QByteArray("iSize W =2048") : QByteArray("iSize W = 1024 "));
    QCOMPARE(m_window->file().modified(), written);
    // The window closes in one case: quitting with nothing in the way.
    QCOMPARE(m_window->isVisible(), how != u"quit" || !goesOn);
    if (!goesOn) {
        // After a refusal the editor is still open on the same line with the typed text, ready to
        // be corrected.
        QVERIFY(editorFrame()->isVisible());
        QCOMPARE(editor()->node(), document().nodeAt(3));
        QCOMPARE(value->text(), QStringLiteral("abc"));
    } else if (how == u"another line" || how == u"a value carried over") {
        QVERIFY(editorFrame()->isVisible());
        QCOMPARE(editor()->node(), document().nodeAt(4));
        // The line in the file says 0, so 1 can come just from the value carried over.
        QCOMPARE(value->text(), how == u"another line" ? QStringLiteral("0") : QStringLiteral("1"));
    } else if (how != u"quit") {
        QVERIFY(editorFrame()->isHidden());
    }
}

void TestDocumentController::anotherFileClosesTheEditor()
{
    open(kSample);
    select(2);
    m_controller->TreeViewINIDblClick();
    QVERIFY(!editorFrame()->isHidden());
    // The panel would go on showing a line of the file that is no longer there.
    open("[Other]\r\nsLanguage=POLISH\r\n");
    QVERIFY(editorFrame()->isHidden());
    QCOMPARE(editor()->node(), nullptr);
    QCOMPARE(lines(), QByteArrayList({"[Other]", "sLanguage=POLISH"}));
    // Nor do the status bar and the move panel name the old file's line.
    QVERIFY(find<QLabel>("StatusPanel0")->text().isEmpty());
    QVERIFY(find<QLabel>("StatusPanel1")->text().isEmpty());
    QVERIFY(m_controller->movePanel()->lineText().isEmpty());
}

void TestDocumentController::musicPickerReplacesOnlyTheFileName_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("picked"); // relative to the game folder
    QTest::addColumn<QString>("expected");

    // The value keeps its own folder: of the picked path just the name e2.mp3 is used, after the
    // last backslash of the value.
    QTest::newRow("other sub-folder") << "Data\\Music\\Battle\\b1.mp3"
                                      << "Data/Music/Explore/e2.mp3"
                                      << "Data\\Music\\Battle\\e2.mp3";
    // With no backslash there is no folder to keep, and the value stays as it is.
    QTest::newRow("value without backslash") << "b1.mp3"
                                             << "Data/Music/Explore/e2.mp3"
                                             << "b1.mp3";
    // A file from elsewhere in the game folder changes nothing.
    QTest::newRow("file outside the music folder") << "Data\\Music\\Battle\\b1.mp3"
                                                   << "Other/x.mp3"
                                                   << "Data\\Music\\Battle\\b1.mp3";
}

void TestDocumentController::musicPickerReplacesOnlyTheFileName()
{
    QFETCH(QString, value);
    QFETCH(QString, picked);
    QFETCH(QString, expected);

    const QString game = m_dir->filePath(QStringLiteral("Oblivion"));
    // Both files are made for real, since the picker checks the chosen file.
    makeFile(game + QStringLiteral("/Data/Music/Explore/e2.mp3"), "mp3");
    makeFile(game + QStringLiteral("/Other/x.mp3"), "mp3");
    // The lookup replaces the search for an installed game, so the picker works inside the test's
    // folder. This one returns the folder without a slash at the end, the one in the font test
    // returns it with a slash.
    editor()->setGameFolderLookup([=] { return game; });

    open(kSample);
    select(8);
    m_controller->TreeViewINIDblClick();
    editor()->valueBox()->setText(value);
    // Set by hand, so that the picker runs as the music picker whatever the value typed above
    // selects.
    editor()->valueKinds()->setCurrentIndex(KeyEditorPanel::Music);
    m_prompts->answerOpenFile(game + u'/' + picked);
    editor()->pickerButton()->click();
    QCOMPARE(editor()->valueBox()->text(), expected);
    const FileDialogRequest request = m_prompts->fileRequests().last();
    QCOMPARE(request.title, QStringLiteral("Pliki muzyki"));
    // The dialog starts in the music folder below the game folder, not in the folder that the
    // value names.
    QCOMPARE(request.directory, game + QStringLiteral("/Data/Music/"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("mp3"));
    // The line itself changes only when written back.
    QCOMPARE(lines().at(8), QByteArray("sMusic=Data\\Music\\Battle\\b1.mp3"));
}

void TestDocumentController::fontPickerNeedsAFontsSection()
{
    const QString game = m_dir->filePath(QStringLiteral("Oblivion"));
    makeFile(game + QStringLiteral("/Data/Fonts/New.fnt"), "fnt");
    editor()->setGameFolderLookup([=] { return game + u'/'; });
    open(kSample);

    select(6);
    m_controller->TreeViewINIDblClick();
    m_prompts->answerOpenFile(game + QStringLiteral("/Data/Fonts/New.fnt"));
    editor()->WykonajValueKeyExecute();
    // The font picker writes the whole path relative to the game folder with backslashes, where
    // the music picker keeps the value's folder.
    QCOMPARE(editor()->valueBox()->text(), QStringLiteral("Data\\Fonts\\New.fnt"));
    QCOMPARE(m_prompts->fileRequests().last().title, QStringLiteral("Czcionki"));

    // A chosen file that does not exist.
    m_prompts->answerOpenFile(game + QStringLiteral("/Data/Fonts/Gone.fnt"));
    m_prompts->expectWarning(Settings::instance().messages().text(3));
    editor()->WykonajValueKeyExecute();

    // The font entry outside a fonts section is refused.
    select(2);
    // The font picked above is still unwritten, so opening the editor on another line asks first.
    m_prompts->answerQuestion(false, Settings::instance().messages().text(37));
    m_controller->TreeViewINIDblClick();
    editor()->valueKinds()->setCurrentIndex(KeyEditorPanel::Font);
    // The warning comes instead of the file dialog, for which no answer is prepared here.
    m_prompts->expectWarning(Settings::instance().messages().text(3));
    editor()->WykonajValueKeyExecute();

    // Entry 0 does nothing; a cancelled dialog neither.
    editor()->valueKinds()->setCurrentIndex(KeyEditorPanel::TextOrNumber);
    editor()->WykonajValueKeyExecute();
    select(8);
    m_controller->TreeViewINIDblClick();
    // An empty path stands for a cancelled dialog.
    m_prompts->answerOpenFile(QString());
    editor()->WykonajValueKeyExecute();
    QCOMPARE(editor()->valueBox()->text(), QStringLiteral("Data\\Music\\Battle\\b1.mp3"));
}

void TestDocumentController::addLineOpensTheEditorForANewLine()
{
    open(kSample);
    select(1);
    trigger("DodajSINI");
    const QString newLine = Settings::instance().messages().text(29);
    // The new line goes behind the whole block of the current section: [General] at 1 and its keys
    // up to 4 put it at 5, before [Fonts].
    QCOMPARE(lines().at(5), CodePage::encode(newLine));
    IniNode *added = document().nodeAt(5);
    QVERIFY(added->isTopLevel());
    QCOMPARE(m_controller->currentNode(), added);
    QCOMPARE(editor()->node(), added);
    QVERIFY(editorFrame()->isVisibleTo(m_window.get()));
    // The new text has no "=", so it fills the value box. Unlike other lines without a key, it
    // leaves the list and the picker enabled.
    QCOMPARE(editor()->keyBox()->text(), QString());
    QCOMPARE(editor()->valueBox()->text(), newLine);
    QCOMPARE(editor()->valueKinds()->currentIndex(), 0);
    QVERIFY(editor()->valueKinds()->isEnabled());
    QVERIFY(editor()->pickerButton()->isEnabled());
    QVERIFY(m_window->file().modified());

    // Typing a section into the value makes the new line a section line.
    editor()->valueBox()->setText(QStringLiteral("[New]"));
    editor()->BLDPZapiszClick();
    QCOMPARE(lines().at(5), QByteArray("[New]"));
}

void TestDocumentController::addSubLineOpensTheEditor()
{
    open(kThreeLines);
    select(2);
    trigger("DodajKINI");
    QCOMPARE(lines().at(3), CodePage::encode(u"Nowy_klucz=wartość"));
    // The new line hangs below the current line, even though that is a key itself, and so comes
    // one level deeper.
    QCOMPARE(document().nodeAt(3)->parent(), document().nodeAt(2));
    // The new line is shown, its parent opened.
    QVERIFY(m_window->tree()->isExpanded(m_window->treeModel().indexOf(document().nodeAt(2))));
    QCOMPARE(editor()->keyBox()->text(), QStringLiteral("Nowy_klucz"));
    QCOMPARE(editor()->valueBox()->text(), QStringLiteral("wartość"));
    // The list is usable for a new line at once, though the key is an ordinary name with no music
    // or font in its value.
    QVERIFY(editor()->valueKinds()->isEnabled());
    QVERIFY(m_window->file().modified());
}

void TestDocumentController::deleteAsksAndOnlyARemovalSetsModified_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("count");
    // The section takes its two keys along, so the count goes from 3 to 0.
    QTest::newRow("yes removes the block") << true << 0;
    QTest::newRow("no keeps it") << false << 3;
}

void TestDocumentController::deleteAsksAndOnlyARemovalSetsModified()
{
    QFETCH(bool, yes);
    QFETCH(int, count);
    open(kThreeLines);
    select(0);
    m_prompts->answerQuestion(yes, QStringLiteral("Skasować [General] ?"));
    trigger("KasujLinie");
    QCOMPARE(document().count(), count);
    QCOMPARE(m_window->file().modified(), yes);
    // After the removal no line is left to be current. A refusal must leave the same line current.
    QCOMPARE(m_controller->currentNode(), yes ? nullptr : document().nodeAt(0));
}

void TestDocumentController::duplicateReopensTheEditorOnTheOriginal()
{
    open(kSample);
    select(1);
    trigger("KopiaRow");
    // The copy stands behind the section's last key and begins with ";", so it is a comment and
    // does not start a second [General]. The keys are not copied: [Fonts] follows right after it.
    QCOMPARE(lines().at(5), QByteArray(";[General]"));
    QCOMPARE(lines().at(6), QByteArray("[Fonts]"));
    // The original is current and in the editor, not the copy, so the user edits the live line and
    // keeps the old text beside it.
    QCOMPARE(m_controller->currentNode(), document().nodeAt(1));
    QCOMPARE(editor()->node(), document().nodeAt(1));
    QVERIFY(m_window->file().modified());
}

void TestDocumentController::movePanelMovesTheCurrentLine()
{
    open(kSample);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    select(2);
    trigger("PrzeniesWiersz");
    DragPanel *frame = m_controller->movePanel()->frame();
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->pos(), QPoint(132, 72));
    QCOMPARE(find<QLabel>("LDPlMove_Klucz")->text(), QStringLiteral("sLanguage=ENGLISH"));

    find<QPushButton>("BDPlMoveDn")->click();
    // The line changes places with its neighbour under the same section.
    QCOMPARE(lines().mid(1, 3),
             (QByteArrayList{"[General]", "iSize W = 1024 ", "sLanguage=ENGLISH"}));
    QVERIFY(m_window->file().modified());
    // The current line follows the moved node to position 3, so a second press would move the same
    // line on. The highlighted row and the number have to follow as well.
    QCOMPARE(m_controller->currentNode(), document().nodeAt(3));
    QCOMPARE(m_window->tree()->currentIndex(), m_window->treeModel().indexOf(document().nodeAt(3)));
    QCOMPARE(find<QLabel>("StatusPanel0")->text(), QStringLiteral("3"));

    // A section moves up over the block above it, with its keys.
    select(5);
    find<QPushButton>("BDPlMoveUp")->click();
    // [Fonts] passes the whole [General] block and stops below the comment, taking its key along.
    QCOMPARE(lines().mid(0, 3),
             (QByteArrayList{"; top", "[Fonts]", "SFontFile_1=Data\\Fonts\\Kings.fnt"}));
    find<QPushButton>("BDPlMoveZamknij")->click();
    QVERIFY(!frame->isVisible());
}

void TestDocumentController::impossibleMoveLeavesModifiedAlone()
{
    open(kSample);
    select(2); // first key under [General]
    // A key does not leave its section: there is no key above this one to change places with.
    m_controller->commands()->BDPlMoveUpClick();
    select(4); // last key under [General]
    // The same limit downwards: the next line is a section, not a key of this one.
    m_controller->commands()->BDPlMoveDnClick();
    select(0); // first line of the tree
    m_controller->commands()->BDPlMoveUpClick();
    QVERIFY(!m_window->file().modified());
    QCOMPARE(lines(), savedLines(document()));
}

void TestDocumentController::expandAndCollapseAll()
{
    open(kSample);
    QTreeView *tree = m_window->tree();
    const QModelIndex general = m_window->treeModel().indexOf(document().nodeAt(1));
    trigger("RozwinListe");
    QVERIFY(tree->isExpanded(general));
    trigger("ZwinListe");
    QVERIFY(!tree->isExpanded(general));
    // Opening and closing branches is a matter of view and must not lead to a question about
    // saving.
    QVERIFY(!m_window->file().modified());
}

void TestDocumentController::search_data()
{
    QTest::addColumn<int>("from"); // -1: enter the search box first
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeLine");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("found"); // -1: message 3

    // The first search after entering the box looks at the current line too; otherwise the first
    // line could not be found.
    QTest::newRow("entered box, GENERAL finds the first line")
        << -1 << "GENERAL" << false << false << true << 0;
    QTest::newRow("entered box, size") << -1 << "size" << false << false << true << 2;
    // The text in the file is "iSize", so with case minded the small "size" is not found.
    QTest::newRow("size with case") << -1 << "size" << true << false << true << -1;
    // With the whole-line box checked the text has to cover the line, and "sLanguage" leaves
    // "=ENGLISH" over. The star in the next row takes that rest.
    QTest::newRow("whole name plain") << -1 << "sLanguage" << false << true << true << -1;
    QTest::newRow("whole name prefix") << -1 << "sLanguage*" << false << true << true << 1;
    QTest::newRow("empty text") << -1 << "" << false << false << true << -1;
    // Backwards the current line does not count, and nothing stands before the first one, although
    // that line would match.
    QTest::newRow("backward right after entering")
        << -1 << "General" << false << false << false << -1;
    // The search ends at the last line and does not start over at the top.
    QTest::newRow("from the last node") << 3 << "=" << false << false << true << -1;
    QTest::newRow("backward from the last node") << 3 << "general" << false << false << false << 0;
    QTest::newRow("ogonek keeps its case") << 0 << "ą" << false << false << true << -1;
}

void TestDocumentController::search()
{
    QFETCH(int, from);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeLine);
    QFETCH(bool, forward);
    QFETCH(int, found);

    // Adds a fourth line, at position 3, whose value is a single byte of the code page: the
    // capital of the letter in the last row.
    open(kThreeLines + "iW=\xa5\r\n");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *box = find<QLineEdit>("SearchText");
    find<QCheckBox>("CBLiterki")->setChecked(caseSensitive);
    find<QCheckBox>("CBFragment")->setChecked(wholeLine);
    box->setText(text);
    if (from < 0) {
        // The focus goes to the tree first, so the click that follows really enters the box.
        m_window->tree()->setFocus();
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(m_window->tree()->currentIndex(),
                 m_window->treeModel().indexOf(document().first()));
    } else {
        select(from);
    }
    // Where a failing search must leave the current line.
    const int before = from < 0 ? 0 : from;
    if (found < 0)
        m_prompts->expectWarning(Settings::instance().messages().text(3));
    // Enter in the box runs the forward search; the buttons do not pass through the box.
    if (forward && from < 0)
        QTest::keyClick(box, Qt::Key_Return);
    else
        find<QPushButton>(forward ? "ButtonININext" : "ButtonINIPrev")->click();
    const int selected =
        document().position(m_window->treeModel().node(m_window->tree()->currentIndex()));
    QCOMPARE(selected, found < 0 ? before : found);
    if (found >= 0) {
        QCOMPARE(m_controller->currentNode(), document().nodeAt(found));
        QCOMPARE(find<QLabel>("StatusPanel0")->text(), QString::number(found));
    }
    // A direction that finds nothing disables its button; one that finds a line leaves it enabled.
    QCOMPARE(find<QPushButton>(forward ? "ButtonININext" : "ButtonINIPrev")->isEnabled(),
             found >= 0);
}

void TestDocumentController::enterAgainInTheSearchBoxFindsTheNextLine()
{
    open(kSample);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *box = find<QLineEdit>("SearchText");
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, QStringLiteral("o"));
    for (int expected : {0, 5, 6}) {
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(m_controller->currentNode(), document().nodeAt(expected));
        // The focus must stay in the box, or the next Enter would go to the tree, where it opens
        // the editor.
        QVERIFY(box->hasFocus());
    }
    QVERIFY(editorFrame()->isHidden());
}

void TestDocumentController::searchButtonsEnableEachOther()
{
    open(kThreeLines);
    auto *next = find<QPushButton>("ButtonININext");
    auto *prev = find<QPushButton>("ButtonINIPrev");
    find<QLineEdit>("SearchText")->setText(QStringLiteral("nothing"));
    select(0);
    m_prompts->expectWarning(Settings::instance().messages().text(3));
    next->click();
    // The failed direction is switched off and the other one on, since the text may still stand
    // that way.
    QVERIFY(!next->isEnabled());
    QVERIFY(prev->isEnabled());
    m_prompts->expectWarning(Settings::instance().messages().text(3));
    // The failing backward search turns both buttons round again, so the two are not left disabled
    // together.
    m_controller->commands()->ButtonINIPrevClick();
    QVERIFY(next->isEnabled());
    QVERIFY(!prev->isEnabled());

    // A disabled button does not stop the forward search of other callers.
    m_prompts->expectWarning(Settings::instance().messages().text(3));
    // Disables the button once more for the next step.
    next->click();
    QVERIFY(!next->isEnabled());
    find<QLineEdit>("SearchText")->setText(QStringLiteral("="));
    // Called on the commands directly, because click does nothing on a disabled button. Callers
    // such as Enter and F3 do not depend on the button.
    m_controller->commands()->ButtonININextClick();
    QCOMPARE(m_controller->currentNode(), document().nodeAt(1));
    // Repeated searches walk on from each found line.
    m_controller->commands()->ButtonININextClick();
    QCOMPARE(m_controller->currentNode(), document().nodeAt(2));
    QVERIFY(prev->isEnabled());
}

void TestDocumentController::keyboardShortcuts()
{
    open(kSample);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTreeView *tree = m_window->tree();
    tree->setFocus();
    select(2);

    QTest::keyClick(tree, Qt::Key_F2);
    QVERIFY(editorFrame()->isVisible());
    QCOMPARE(editor()->node(), document().nodeAt(2));
    editor()->valueBox()->setFocus();
    QTest::keyClicks(editor()->valueBox(), QStringLiteral("changed"));
    m_prompts->answerQuestion(false, Settings::instance().messages().text(37));
    // Escape in the value box closes the editor like its close button, with the same question
    // about the unwritten text.
    QTest::keyClick(editor()->valueBox(), Qt::Key_Escape);
    QVERIFY(!editorFrame()->isVisible());
    QCOMPARE(lines().at(2), QByteArray("sLanguage=ENGLISH"));

    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    QVERIFY(editorFrame()->isVisible());
    // Escape works from the tree as well, and asks nothing here because nothing was typed.
    QTest::keyClick(tree, Qt::Key_Escape);
    QVERIFY(!editorFrame()->isVisible());

    // Moves the line itself and not just the highlight, as Down without Ctrl would.
    QTest::keyClick(tree, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(lines().at(3), QByteArray("sLanguage=ENGLISH"));
    // Acts on the line that has just moved, which shows that it stayed current.
    QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(lines().at(2), QByteArray("sLanguage=ENGLISH"));

    // The answer no keeps the line, so the positions below still hold.
    m_prompts->answerQuestion(false, QStringLiteral("sLanguage=ENGLISH"));
    QTest::keyClick(tree, Qt::Key_Delete);

    QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
    auto *box = find<QLineEdit>("SearchText");
    QVERIFY(box->hasFocus());
    // Entering the box selected the first line.
    QCOMPARE(tree->currentIndex(), m_window->treeModel().indexOf(document().first()));
    box->setText(QStringLiteral("fvolume"));
    // F3 works inside the box too and searches on from the first line, to fVolume at 9.
    QTest::keyClick(box, Qt::Key_F3);
    QCOMPARE(m_controller->currentNode(), document().nodeAt(9));
    box->setText(QStringLiteral("general"));
    QTest::keyClick(tree, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(m_controller->currentNode(), document().nodeAt(1));
}

void TestDocumentController::everyCommandOnAnEmptyTree()
{
    // No file is opened here, so the tree is empty and there is no current line.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Commands that need a current line have to return quietly without one, and so do the direct
    // calls below. No answer or warning is scripted, not even for the two searches.
    for (const char *action :
         {"RozwinListe", "ZwinListe", "KopiaRow", "DodajSINI", "KasujLinie", "PrzeniesWiersz"})
        trigger(action);
    m_controller->TreeViewINIClick();
    m_controller->TreeViewINIDblClick();
    editor()->BLDPZapiszClick();
    m_controller->commands()->BDPlMoveUpClick();
    m_controller->commands()->BDPlMoveDnClick();
    m_controller->commands()->ButtonININextClick();
    m_controller->commands()->ButtonINIPrevClick();
    m_controller->commands()->SearchTextEnter();
    QCOMPARE(document().count(), 0);
    QVERIFY(!m_window->file().modified());
    // Without a line to move, the move panel does not open.
    QVERIFY(!m_controller->movePanel()->frame()->isVisible());

    // Only the sub-line command acts without a selection.
    trigger("DodajKINI");
    // The line goes to the top level here, as there is no line it could hang below.
    QCOMPARE(lines(), QByteArrayList{CodePage::encode(u"Nowy_klucz=wartość")});
    QVERIFY(m_window->file().modified());
}

void TestDocumentController::oddBytesAndLongTexts()
{
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end. It counts 5 bytes for "sOdd=" and 6 for the rest.
    const QByteArray odd("sOdd=\x81\x98 x\0y", 11);
    const QByteArray longKey = 's' + QByteArray(10000, 'k');
    const QByteArray longValue = QByteArray(10000, 'v');
    open("[A]\r\n" + odd + "\r\n" + longKey + '=' + longValue + "\r\nlast=1\r\n");
    QCOMPARE(lines().at(1), odd);

    // Shown and written back unchanged, the bytes stay as they were.
    select(1);
    m_controller->TreeViewINIDblClick();
    editor()->BLDPZapiszClick();
    // A way through the boxes decodes and encodes the text. Bytes that Windows-1250 leaves
    // unassigned, and the zero byte, must come back the same, or opening a line would damage it.
    QCOMPARE(lines().at(1), odd);

    select(2);
    m_controller->TreeViewINIDblClick();
    // The letter "s" and 10000 times "k": the box must not cut a long key, since the write-back
    // would store the cut one.
    QCOMPARE(editor()->keyBox()->text().size(), 10001);
    editor()->valueBox()->setText(QString(10000, u'w'));
    // Called directly, so the value check also runs over the long text.
    editor()->BLDPEditValueChange();
    editor()->BLDPZapiszClick();
    QCOMPARE(lines().at(2), longKey + '=' + QByteArray(10000, 'w'));
    // The lookup key stays whole; the status panel shows its beginning.
    QCOMPARE(m_controller->lookupKey().size(), 10001);
    QCOMPARE(find<QLabel>("StatusPanel1")->text().size(), IniTreeModel::kShownLength + 1);

    auto *box = find<QLineEdit>("SearchText");
    // Ten thousand stars match any line, so the search stops at the next one, position 1. A
    // matcher that tried out the length of each star in turn would not come to an end here.
    box->setText(QString(10000, u'*'));
    find<QCheckBox>("CBFragment")->setChecked(true);
    select(0);
    m_controller->commands()->ButtonININextClick();
    QCOMPARE(m_controller->currentNode(), document().nodeAt(1));
    // A text longer than most lines must simply not be found, with the usual message.
    box->setText(QString(10000, u'x'));
    m_prompts->expectWarning(Settings::instance().messages().text(3));
    m_controller->commands()->ButtonININextClick();
    // The last line was not edited and shows that the long texts before it did not spill over.
    QCOMPARE(lines().at(3), QByteArray("last=1"));
}

QTEST_MAIN(TestDocumentController)
#include "tst_documentcontroller.moc"
