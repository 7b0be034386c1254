// "Drukuj" and "Raport" of the main window: the shown table printed in file order with what was
// just typed into the memo, and the lookups as before afterwards.
#include "LinkedParts.h"
#include "ReportFixtures.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "common/MessageTable.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "reports/ReportController.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPreview.h"
#include "reports/TFRaporty.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Each test drives the real window with clicks and keys, while a scripted set of prompts answers
// the dialogs. What was printed is then read from the document held by the preview.
class TestReportMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void printsTheShownTableInFileOrder();
    void printingLeavesTheMemoAndTheTreeWhereTheyWere();
    void printingSaysOnceHowManyMemosCannotBeRead();

private:
    // The main window with a configuration file and its new table shown; false when not shown.
    bool showTable();
    void click(int position);
    // "Drukuj" from the pop-up menu of the line at position.
    void print(int position);
    // In place of the memo's text.
    void typeIntoMemo(const QString &text);
    void chooseAll();

    WindowFixture m_fixture;
};

void TestReportMainWindow::init()
{
    // Runs before each test. The fixture has to be started first, as the template is copied into
    // the folders it provides.
    QVERIFY(m_fixture.start());
    makeFile(m_fixture.path(u"LANGUAGE/DescriptionKey_PLK.zrt"_s),
             readAll(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/DescriptionKey_PLK.zrt")));
}

void TestReportMainWindow::cleanup()
{
    // The fixture reports what went wrong as text, and an empty string means nothing did. Checked
    // after each test, so a prompt problem fails the test it belongs to.
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

bool TestReportMainWindow::showTable()
{
    TFOblivionMain &window = m_fixture.makeWindow();
    const QString ini = m_fixture.path(u"Oblivion.ini"_s);
    // Two sections with one key each. Positions used below: 0 is [Display], 1 iSize W, 2
    // [General], 3 sLanguage.
    if (!writeAll(ini, "[Display]\r\niSize W=1024\r\n[General]\r\nsLanguage=ENGLISH\r\n"))
        return false;
    window.file().setPath(ini);
    DescriptionController &descriptions = *window.descriptionController();
    // The game comes before the table, whose files are named after it, and the tree is filled once
    // the table is there.
    descriptions.setActiveGame(u"Oblivion"_s, u"Oblivion"_s);
    descriptions.TabelaOpisowKluczy();
    window.INIToTreeView();
    window.show();
    // Clicks are aimed by the geometry of visible lines, so the window must be on screen first.
    return QTest::qWaitForWindowExposed(&window);
}

void TestReportMainWindow::click(int position)
{
    TFOblivionMain &window = *m_fixture.window;
    QTreeView *tree = window.tree();
    const QModelIndex index = window.treeModel().indexOf(window.document().nodeAt(position));
    QVERIFY(index.isValid());
    // Scrolled into view before its rectangle is taken; otherwise the centre could lie outside the
    // viewport and the click would miss the line.
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

// Goes the way a user does, from right click to menu item, so the enabled state of the item is
// tested as well.
void TestReportMainWindow::print(int position)
{
    TFOblivionMain &window = *m_fixture.window;
    QTreeView *tree = window.tree();
    const QModelIndex index = window.treeModel().indexOf(window.document().nodeAt(position));
    QVERIFY(index.isValid());
    const QPoint centre = tree->visualRect(index).center();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, centre);
    // What the system sends after a right click; the test tool sends none.
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre,
                            tree->viewport()->mapToGlobal(centre));
    // Delivered directly, so the handler has run when this returns. It must leave the menu open
    // without waiting for it: a blocking menu would hold the test here.
    QApplication::sendEvent(tree->viewport(), &event);
    auto *menu = window.findChild<QMenu *>(u"PopupMenutINI"_s);
    QTRY_VERIFY(menu->isVisible());
    QAction *item = window.findChild<QAction *>(u"DrukujIDT"_s);
    QVERIFY(item->isEnabled());
    // The item is clicked where the menu draws it, not triggered from code.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QTRY_VERIFY(!menu->isVisible());
}

void TestReportMainWindow::typeIntoMemo(const QString &text)
{
    QPlainTextEdit *memo = m_fixture.window->descriptionController()->memo();
    memo->setFocus();
    // Selects the old text so that the paste replaces it.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    // Pasted: the test tool types Latin-1 only.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
}

// Sets the answer for the report's dialog in advance. Call it before print(), because the dialog
// opens during the print and has to find its answer there.
void TestReportMainWindow::chooseAll()
{
    ScriptedPrompts &prompts = *m_fixture.prompts;
    // The dialog is shown first, so that its button has a place to be clicked; only then is the
    // choice of all rows made and the dialog accepted.
    prompts.fillDialog = [](QDialog &dialog) {
        dialog.show();
        QWidget *all = dialog.findChild<QWidget *>(u"RBWszystkie"_s);
        QTest::mouseClick(all, Qt::LeftButton, {}, all->rect().center());
    };
    prompts.answerDialog(QDialog::Accepted, u"DialogPage1"_s);
}

void TestReportMainWindow::printsTheShownTableInFileOrder()
{
    QVERIFY(showTable());
    TFOblivionMain &window = *m_fixture.window;
    DescriptionController &descriptions = *window.descriptionController();
    auto *design = window.findChild<QAction *>(u"Raport1"_s);
    // The entry for designing the report is there by name but neither seen nor usable.
    QVERIFY(!design->isVisible() && !design->isEnabled());

    // A description typed and not yet saved goes into the report.
    click(1);
    typeIntoMemo(u"Width of the picture"_s);
    chooseAll();
    print(1);

    const ReportDocument *document =
        reportPreview(window.reportController()->reports())->document();
    QVERIFY(document);
    QCOMPARE(document->title(), m_fixture.path(u"Oblivion.ini"_s));
    QStringList keys;
    for (const ReportRows::Row &row : document->rows())
        keys.append(row.key);
    // File order differs from key order, in which General would come before ISIZE W, so a report
    // that simply followed the index would fail here. The last row, "{", is in the table but not a
    // line of the file.
    QCOMPARE(keys, QStringList({u"Display"_s, u"ISIZE W"_s, u"General"_s, u"SLANGUAGE"_s, u"{"_s}));
    QCOMPARE(document->rows().at(1).text, u"Width of the picture"_s);
    // The line whose description was left at its default gets the fixed box height used when all
    // rows are printed.
    QCOMPARE(document->rows().at(3).boxLines, ReportRows::kAllModeBoxLines);

    // The lookups find by key as before.
    QCOMPARE(descriptions.memoText(), u"Width of the picture"_s);
    // Moving to another line and back makes the memo look its text up again by key. This fails if
    // the print left the table in another order.
    click(3);
    QCOMPARE(descriptions.memoText(), kDefault);
    click(1);
    QCOMPARE(descriptions.memoText(), u"Width of the picture"_s);
}

void TestReportMainWindow::printingLeavesTheMemoAndTheTreeWhereTheyWere()
{
    QVERIFY(showTable());
    TFOblivionMain &window = *m_fixture.window;
    DescriptionController &descriptions = *window.descriptionController();
    const DbfDataset &shown = descriptions.tables().activeSet();
    click(3);
    // Line and record are noted before typing and printing, to be compared afterwards.
    const QModelIndex line = window.tree()->currentIndex();
    const quint32 record = shown.recordNumber();
    typeIntoMemo(u"Język gry"_s);
    chooseAll();
    print(3);
    const ReportDocument *document =
        reportPreview(window.reportController()->reports())->document();
    QVERIFY(document);
    QCOMPARE(document->rows().at(3).text, u"Język gry"_s);
    QCOMPARE(window.tree()->currentIndex(), line);
    // Printing reads through the table and must come back to the record it started from, with no
    // edit left open.
    QCOMPARE(shown.recordNumber(), record);
    QCOMPARE(shown.state(), DbfDataset::State::Browse);
    QCOMPARE(descriptions.memoText(), u"Język gry"_s);

    // A text the table cannot hold is not printed as something else: the report stops and the
    // text stays in the memo, on its record, to be mended.
    typeIntoMemo(u"Język Ѣ"_s);
    ScriptedPrompts &prompts = *m_fixture.prompts;
    // The expected warning ends with the letter that cannot be stored, so the user can find it in
    // the text. It is announced before the print that brings it up.
    prompts.expectWarning(
        Settings::instance().messages().text(MessageTable::UnencodableCharacters) + u"Ѣ"_s);
    print(3);
    QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems()));
    // The same document object as before: the stopped print has not replaced the report in the
    // preview.
    QCOMPARE(reportPreview(window.reportController()->reports())->document(), document);
    QCOMPARE(window.tree()->currentIndex(), line);
    QCOMPARE(shown.recordNumber(), record);
    QCOMPARE(descriptions.memoText(), u"Język Ѣ"_s);
    // The memo must still accept typing, or the text could not be mended.
    QVERIFY(!descriptions.memo()->isReadOnly());
}

// Goes through the steps of showTable by hand, because the damage has to be done between making
// the table and opening it again.
void TestReportMainWindow::printingSaysOnceHowManyMemosCannotBeRead()
{
    TFOblivionMain &window = m_fixture.makeWindow();
    const QString ini = m_fixture.path(u"Oblivion.ini"_s);
    QVERIFY(writeAll(ini, "[Display]\r\niSize W=1024\r\n[General]\r\nsLanguage=ENGLISH\r\n"));
    window.file().setPath(ini);
    DescriptionController &descriptions = *window.descriptionController();
    descriptions.setActiveGame(u"Oblivion"_s, u"Oblivion"_s);
    descriptions.TabelaOpisowKluczy();
    // The memo file cut short after the second of five texts.
    descriptions.closeTables();
    QFile memo(m_fixture.path(u"Oblivion/Oblivion_PLK.dbt"_s));
    // The memo file is made of blocks of 512 bytes, the first of them its header. Three blocks,
    // 1536 bytes, keep the header and two texts; the other three texts are cut off.
    QVERIFY(memo.resize(3 * 512));
    ScriptedPrompts &prompts = *m_fixture.prompts;
    prompts.expectWarning(); // opened read-only, the damage named
    // Opens the same table again, now with the short memo file.
    descriptions.TabelaOpisowKluczy();
    window.INIToTreeView();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QString warning =
        Settings::instance().messages().text(MessageTable::PrintUnreadableMemos);
    // Five texts less the two that remain gives the 3 at the end of the warning.
    prompts.expectWarning(warning + u" 3"_s);
    // Captures by reference are fine here, as the dialog is filled during print(1), while both
    // variables still exist.
    prompts.fillDialog = [&prompts, &warning](QDialog &dialog) {
        // The count came before the report's own dialog.
        QCOMPARE(prompts.shownTexts().filter(warning).size(), 1);
        dialog.show();
        QWidget *all = dialog.findChild<QWidget *>(u"RBWszystkie"_s);
        QTest::mouseClick(all, Qt::LeftButton, {}, all->rect().center());
    };
    prompts.answerDialog(QDialog::Accepted, u"DialogPage1"_s);
    print(1);

    const ReportDocument *document =
        reportPreview(window.reportController()->reports())->document();
    QVERIFY(document);
    // Records with an unreadable text keep their place in the report; only the text is missing.
    QCOMPARE(document->rows().size(), 5);
    // Counted again after the print, so a second warning during the layout would be noticed.
    QCOMPARE(prompts.shownTexts().filter(warning).size(), 1);
}

QTEST_MAIN(TestReportMainWindow)
#include "tst_reportmainwindow.moc"
