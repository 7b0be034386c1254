#include "ScriptedPrompts.h"
#include "StoredDescriptions.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniNode.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kIni = "[General]\r\nsLanguage=ENGLISH\r\niFoo=1\r\n[Display]\r\niSize W=1024\r\n";

} // namespace

// Faults where the main window's parts meet.
class TestWindowSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void typedDescriptionSurvivesClosingTheWindow();
    void openingAnotherFileAsksBeforeDroppingChanges();
    void aFileOfOneLongLinePaintsWithoutHanging();
    void tableInAGameFolderOfOtherLetterCaseOpens();
    void editedDescriptionKeepsItsNoBreakSpaces();

private:
    WindowFixture m_fixture;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
    QString m_iniPath;

    QString tablePath() const { return m_dir->filePath(u"Oblivion/Oblivion_PLK.dbf"_s); }
    DocumentController *document() { return m_window->documentController(); }
    DescriptionController *descriptions() { return m_window->descriptionController(); }
    // What the games' activation does: the table, then the tree.
    void activate();
    void select(int position);
};

void TestWindowSafety::init()
{
    QVERIFY(m_fixture.start());
    m_iniPath = m_dir->filePath(u"Oblivion.ini"_s);
    m_fixture.makeWindow();
}

void TestWindowSafety::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestWindowSafety::activate()
{
    QVERIFY(writeAll(m_iniPath, kIni));
    m_window->file().setPath(m_iniPath);
    descriptions()->setActiveGame(u"Oblivion"_s, u"Oblivion"_s);
    descriptions()->TabelaOpisowKluczy();
    m_window->INIToTreeView();
    QVERIFY(descriptions()->tables().activeSet().isOpen());
}

void TestWindowSafety::select(int position)
{
    const QModelIndex index = m_window->treeModel().indexOf(m_window->document().nodeAt(position));
    QVERIFY(index.isValid());
    m_window->tree()->setCurrentIndex(index);
    document()->TreeViewINIClick();
}

// The memo's edit is pending until something posts it; closing the program must not drop it
// (the dataset's close posts the record, but without the memo's text).
void TestWindowSafety::typedDescriptionSurvivesClosingTheWindow()
{
    m_window->show();
    activate();
    select(1);
    descriptions()->memo()->selectAll();
    descriptions()->memo()->insertPlainText(u"typed before closing"_s);
    QVERIFY(!m_window->file().modified());
    QVERIFY(m_window->close());
    m_window.reset();
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), QByteArray("typed before closing"));
}

// Every other command that replaces the tree while it holds unsaved changes asks message 20
// first (activating a game, the games-list editing); the open command drops them silently.
void TestWindowSafety::openingAnotherFileAsksBeforeDroppingChanges()
{
    QVERIFY(writeAll(m_iniPath, kIni));
    const QString other = m_dir->filePath(u"Other.ini"_s);
    QVERIFY(writeAll(other, "[Other]\r\nk=v\r\n"));
    m_prompts->answerOpenFile(m_iniPath);
    m_window->CzytajZANTIXIniExecute();
    select(1);
    document()->TreeViewINIDblClick();
    document()->keyEditor()->valueBox()->setText(u"POLISH"_s);
    document()->keyEditor()->BLDPZapiszClick();
    QVERIFY(m_window->file().modified());

    // "Zapisać ?" answered No: the changes are given up on purpose, then the file opens.
    m_prompts->answerOpenFile(other).answerQuestion(false,
                                                    Settings::instance().messages().text(20));
    m_window->CzytajZANTIXIniExecute();
    QCOMPARE(m_window->file().path(), other);
    QVERIFY(!m_window->file().modified());
    QCOMPARE(readAll(m_iniPath), kIni);
}

// A file without any line end (a large blob) becomes one node; painting its row lays out the
// whole text each time, about a second per megabyte, so a 100 MB file freezes the window on
// every repaint.
void TestWindowSafety::aFileOfOneLongLinePaintsWithoutHanging()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QByteArray line(qsizetype(8) << 20, 'a');
    for (qsizetype i = 0; i < line.size(); i += 7)
        line[i] = '\t';
    QVERIFY(writeAll(m_iniPath, line));
    m_window->file().load(m_iniPath);
    QCOMPARE(m_window->document().count(), 1);
    // The row shows the line's beginning; the line itself keeps every byte.
    const QModelIndex row = m_window->treeModel().index(0, 0);
    QCOMPARE(row.data().toString().size(), IniTreeModel::kShownLength + 1);
    QCOMPARE(m_window->document().first()->text().size(), line.size());
    QElapsedTimer timer;
    timer.start();
    m_window->tree()->viewport()->repaint();
    // Far below what laying out the whole text costs (seconds per megabyte).
    QVERIFY2(timer.elapsed() < 5000, qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
}

// A program folder copied from Windows may spell the game's folder "OBLIVION" while the games
// list says "Oblivion". The table's file name is looked up without regard to case, the folder is
// not: the table is found, then opened under the folder as written, and that fails.
void TestWindowSafety::tableInAGameFolderOfOtherLetterCaseOpens()
{
    activate();
    descriptions()->closeTables();
    QVERIFY(QDir(m_dir->path()).rename(u"Oblivion"_s, u"OBLIVION"_s));

    descriptions()->setActiveGame(u"Oblivion"_s, u"Oblivion"_s);
    descriptions()->TabelaOpisowKluczy();
    QVERIFY(descriptions()->tables().activeSet().isOpen());
    // Nor is a second table made beside the first.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"Oblivion"_s)));
}

// Polish texts keep a one-letter word with the next through a no-break space (0xA0 in the code
// page). Typing anywhere in the memo stores the whole text again, and the memo's plain text turns
// every no-break space into a blank.
void TestWindowSafety::editedDescriptionKeepsItsNoBreakSpaces()
{
    activate();
    DbfDataset &table = descriptions()->tables().uwagiSet();
    const QByteArray stored = "Wielko\x9C\xE6 okna w\xA0pikselach";
    QVERIFY(table.find("SLANGUAGE", true, false));
    QVERIFY(table.edit() && table.writeMemo(u"tekst"_s, stored) && table.post());
    select(1);
    QCOMPARE(CodePage::encode(descriptions()->memo()->toPlainText()).size(), stored.size());
    descriptions()->memo()->moveCursor(QTextCursor::End);
    descriptions()->memo()->insertPlainText(u"."_s);
    select(2);
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), stored + '.');
}

QTEST_MAIN(TestWindowSafety)
#include "tst_windowsafety.moc"
