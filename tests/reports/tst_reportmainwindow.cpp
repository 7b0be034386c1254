// "Drukuj" and "Raport" of the main window: the shown table printed in file order with what was
// just typed into the memo, and the lookups as before afterwards.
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
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

class TestReportMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void printsTheShownTableInFileOrder();
    void printingSaysOnceHowManyMemosCannotBeRead();

private:
    void click(int position);

    WindowFixture m_fixture;
};

void TestReportMainWindow::init()
{
    QVERIFY(m_fixture.start());
    makeFile(m_fixture.path(u"LANGUAGE/DescriptionKey_PLK.zrt"_s),
             readAll(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/DescriptionKey_PLK.zrt")));
}

void TestReportMainWindow::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestReportMainWindow::click(int position)
{
    TFOblivionMain &window = *m_fixture.window;
    QTreeView *tree = window.tree();
    const QModelIndex index = window.treeModel().indexOf(window.document().nodeAt(position));
    QVERIFY(index.isValid());
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

void TestReportMainWindow::printsTheShownTableInFileOrder()
{
    TFOblivionMain &window = m_fixture.makeWindow();
    const QString ini = m_fixture.path(u"Oblivion.ini"_s);
    QVERIFY(writeAll(ini, "[Display]\r\niSize W=1024\r\n[General]\r\nsLanguage=ENGLISH\r\n"));
    window.file().setPath(ini);
    DescriptionController &descriptions = *window.descriptionController();
    descriptions.setActiveGame(u"Oblivion"_s, u"Oblivion"_s);
    descriptions.TabelaOpisowKluczy();
    window.INIToTreeView();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *print = window.findChild<QAction *>(u"DrukujIDT"_s);
    auto *design = window.findChild<QAction *>(u"Raport1"_s);
    QVERIFY(print->isEnabled());
    QVERIFY(!design->isVisible() && !design->isEnabled());

    // A description typed and not yet saved goes into the report.
    click(1);
    QPlainTextEdit *memo = descriptions.memo();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(memo, u"Width of the picture"_s);

    ScriptedPrompts &prompts = *m_fixture.prompts;
    prompts.fillDialog = [](QDialog &dialog) {
        dialog.show();
        QWidget *all = dialog.findChild<QWidget *>(u"RBWszystkie"_s);
        QTest::mouseClick(all, Qt::LeftButton, {}, all->rect().center());
    };
    prompts.answerDialog(QDialog::Accepted, u"DialogPage1"_s);
    print->trigger();

    const ReportDocument *document = window.reportController()->reports().preview()->document();
    QVERIFY(document);
    QCOMPARE(document->title(), ini);
    QStringList keys;
    for (const ReportRows::Row &row : document->rows())
        keys.append(row.key);
    QCOMPARE(keys, QStringList({u"Display"_s, u"ISIZE W"_s, u"General"_s, u"SLANGUAGE"_s, u"{"_s}));
    QCOMPARE(document->rows().at(1).text, u"Width of the picture"_s);
    QCOMPARE(document->rows().at(3).boxLines, ReportRows::kAllModeBoxLines);

    // The memo is on the selected line's record again, and the lookups find by key.
    QCOMPARE(descriptions.memoText(), u"Width of the picture"_s);
    click(3);
    QCOMPARE(descriptions.memoText(), kDefault);
    click(1);
    QCOMPARE(descriptions.memoText(), u"Width of the picture"_s);
}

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
    QVERIFY(memo.resize(3 * 512));
    ScriptedPrompts &prompts = *m_fixture.prompts;
    prompts.expectWarning(); // opened read-only, the damage named
    descriptions.TabelaOpisowKluczy();
    window.INIToTreeView();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QString warning =
        Settings::instance().messages().text(MessageTable::PrintUnreadableMemos);
    prompts.expectWarning(warning + u" 3"_s);
    prompts.fillDialog = [&prompts, &warning](QDialog &dialog) {
        // The count came before the report's own dialog.
        QCOMPARE(prompts.shownTexts().filter(warning).size(), 1);
        dialog.show();
        QWidget *all = dialog.findChild<QWidget *>(u"RBWszystkie"_s);
        QTest::mouseClick(all, Qt::LeftButton, {}, all->rect().center());
    };
    prompts.answerDialog(QDialog::Accepted, u"DialogPage1"_s);
    window.findChild<QAction *>(u"DrukujIDT"_s)->trigger();

    const ReportDocument *document = window.reportController()->reports().preview()->document();
    QVERIFY(document);
    QCOMPARE(document->rows().size(), 5);
    QCOMPARE(prompts.shownTexts().filter(warning).size(), 1);
}

QTEST_MAIN(TestReportMainWindow)
#include "tst_reportmainwindow.moc"
