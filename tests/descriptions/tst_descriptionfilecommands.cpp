// The description-file commands as the user gives them: a right click on the memo and a click on
// the pop-up menu's item, with the dialogs and questions answered by script.
#include "DiskLimits.h"
#include "ScriptedPrompts.h"
#include "StoredDescriptions.h"
#include "TestFiles.h"
#include "TestText.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "document/IniDocument.h"
#include "document/IniNode.h"
#include "document/IniTreeModel.h"
#include "games/GamesController.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The merge treats this text as no description: merge() expects an own record that still holds it
// to give way to the other table's text, and the other table's copy of it to be taken nowhere. It
// is also what the memo shows for iFoo, whichever of the two tables is on show.
const QString kDefaultText = u"Opis klucza - popraw lub wyczyść"_s;
// Positions: 0 [General], 1 sLanguage, 2 iFoo.
const QByteArray kIni = "[General]\r\nsLanguage=ENGLISH\r\niFoo=1\r\n";

// Looks a text up by number in the same settings object the program uses, so expected texts follow
// the message table. Call it from a test body, not from a _data function: those run before init()
// has started the fixture.
QString message(int number)
{
    return Settings::instance().messages().text(number);
}

// Everything but "yes" and "no" becomes Cancel, the empty string too, so callers test for an empty
// answer first and then queue no question at all.
UserPrompts::Answer answerOf(const QString &answer)
{
    return answer == u"yes"  ? UserPrompts::Answer::Yes
           : answer == u"no" ? UserPrompts::Answer::No
                             : UserPrompts::Answer::Cancel;
}

} // namespace

// Each data row runs as init(), the test, cleanup(), with a newly started fixture and a new
// window, so rows share no files or table state. A test queues its scripted answers and expected
// warnings first, then calls choose(), then checks files, menu items and the memo. Rows name files
// relative to the fixture's folder, because the folder is set up only in init(), after the _data
// function has run.
class TestDescriptionFileCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loadingAnotherFile_data();
    void loadingAnotherFile();
    void restoreShowsTheOwnTableAgain_data();
    void restoreShowsTheOwnTableAgain();
    void saveCopy_data();
    void saveCopy();
    void merge_data();
    void merge();
    void mergeRefusedOrStopped_data();
    void mergeRefusedOrStopped();
    void mergeTellsWhatItDidInOneMessage();
    void restoreFromBackup_data();
    void restoreFromBackup();

private:
    // Must stay declared above m_prompts and m_window, which are bound to its members: members are
    // initialised in order of declaration.
    WindowFixture m_fixture;
    // A reference to the fixture's unique_ptr, not to the object it holds, so it still leads to
    // the right object after the fixture has replaced it for the next row.
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
    // Set again by init() for every row, since the controller is made by that row's window. It is
    // not deleted here.
    GamesController *m_games = nullptr;

    QString path(const QString &name) const { return m_fixture.path(name); }
    QString ownPath() const { return path(u"Oblivion/Oblivion_PLK.dbf"_s); }
    QString otherPath() const { return path(u"other/Oblivion_ENU.dbf"_s); }
    QString history() const { return path(u"History"_s); }
    QPlainTextEdit *memo() const { return m_window->descriptionController()->memo(); }
    // Takes the object name of the QAction, not its caption. The action must exist, as the pointer
    // is used at once. The load and merge items are expected in opposite states: load is on while
    // the game's own table is shown as such, merge is on after a table has been picked.
    bool enabled(const char *item) const
    {
        return m_window->findChild<QAction *>(QLatin1String(item))->isEnabled();
    }
    // A right click on the memo and a left click on the pop-up menu's item.
    void choose(const char *item);
    void click(int position);
    // Loads the other table through the menu.
    void loadOther();
};

// Order matters: the ini file, the game list naming it and the other table are on disk before the
// window is made, and the games are loaded before the start-up game is chosen. The end state every
// test relies on is one game selected, its own table open and the window exposed.
void TestDescriptionFileCommands::init()
{
    QVERIFY(m_fixture.start());
    QVERIFY(writeAll(path(u"Oblivion.ini"_s), kIni));
    const QByteArray ini = path(u"Oblivion.ini"_s).toUtf8();
    // A game list with a single game, so the start-up choice can fall on no other. Its path entry
    // leads to the ini file written above, and SubDir gives the folder in which ownPath() expects
    // the table.
    QVERIFY(writeAll(path(u"zantix_ini.INI"_s),
                     "[Oblivion]\r\nnazwa=Oblivion\r\nExe=" + path(u"game.exe"_s).toUtf8() +
                         "\r\nproducent=P\r\nsciezka=" + ini +
                         "\r\nSubDir=Oblivion\r\nikonka=\r\n"));
    // Three records for three merge cases: SLANGUAGE has a real text, INEW is a key the ini file
    // lacks, and IFOO holds the default text. IFOO sorts first although it is listed last, so the
    // memo shows the default text right after this table is loaded.
    QVERIFY(makeDescriptionTable(
        otherPath(),
        {{"SLANGUAGE", cp(u"Język gry"_s)}, {"INEW", "Nowy klucz"}, {"IFOO", cp(kDefaultText)}}));
    m_fixture.makeWindow();
    // Home and documents lie in the fixture's folder and the environment is empty, so the
    // controller is given nothing from the account running the tests. The launch callback returns
    // false without starting a program.
    RegistryRoots roots;
    roots.home = path(u"home"_s);
    roots.environment = QProcessEnvironment();
    roots.documentsFolder = path(u"Documents"_s);
    m_games =
        m_window->createGamesController(roots, [](const LaunchPlan &, QString *) { return false; });
    m_games->loadGames();
    m_games->chooseStartUpGame();
    // Guards the starting point: were another table open here, the later comparisons with
    // ownPath() would fail for a reason unrelated to the command tested.
    QCOMPARE(m_window->descriptionController()->tables().uwagiSet().tablePath(), ownPath());
    m_window->show();
    // choose() sends its click through the window's handle and maps memo coordinates into the
    // window, which needs a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Runs after failed tests too, so a menu left open by a check that stopped half way is closed
// before the fixture is finished. finish() returns its findings as text, and an empty string lets
// the row pass.
void TestDescriptionFileCommands::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The command runs inside the click on the item, with its dialogs and questions, so all answers
// must be queued before this call, and results can be checked as soon as it returns. A failed
// check leaves choose() alone: the calling test goes on to its own next check.
void TestDescriptionFileCommands::choose(const char *item)
{
    // Through the window, which turns a right click into the context menu request.
    const QPoint at = memo()->viewport()->mapTo(m_window.get(), QPoint(20, 10));
    QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, at);
    // The menu has to open without blocking. One run in its own event loop would keep the right
    // click above from returning, and the item could never be clicked.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"PopupMenuOpisIni"_s);
    QAction *action = m_window->findChild<QAction *>(QLatin1String(item));
    // A click on a disabled item would do nothing and look like a command without effect, so the
    // state is checked first.
    QVERIFY(action && action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QVERIFY(!QApplication::activePopupWidget());
}

// Goes from document position to node to model index, then clicks where the tree draws that row.
// Scrolling comes first because visualRect() is in viewport coordinates and a row out of view has
// no point there to hit. With kIni, click(1) selects sLanguage and click(2) iFoo.
void TestDescriptionFileCommands::click(int position)
{
    QTreeView *tree = m_window->tree();
    const QModelIndex index = m_window->treeModel().indexOf(m_window->document().nodeAt(position));
    QVERIFY(index.isValid());
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

// Leaves the other table shown and the merge item enabled, the state from which restoring, copying
// and merging start.
void TestDescriptionFileCommands::loadOther()
{
    m_prompts->answerOpenFile(otherPath());
    choose("MenuItemLoad");
    QVERIFY(enabled("UzupelnijOpis1"));
}

// A null "first" means that loading must leave the memo's text as it was, which holds for the
// cancelled dialog and for the table without its memo file. The test asks isNull(), so an empty
// but non-null string would instead demand an empty memo.
void TestDescriptionFileCommands::loadingAnotherFile_data()
{
    QTest::addColumn<QString>("chosen"); // empty: the dialog is cancelled
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("shown");     // the table shown afterwards
    QTest::addColumn<QString>("first");     // the memo right after loading
    QTest::addColumn<QString>("sLanguage"); // the memo once sLanguage is selected
    QTest::newRow("another table: the first record in key order, then lookups in it")
        << u"other/Oblivion_ENU.dbf"_s << false << u"other/Oblivion_ENU.dbf"_s << kDefaultText
        << u"Język gry"_s;
    QTest::newRow("the own table, open twice already")
        << u"Oblivion/Oblivion_PLK.dbf"_s << false << u"Oblivion/Oblivion_PLK.dbf"_s << kDefaultText
        << kDefaultText;
    QTest::newRow("a table without its memo file: said so")
        << u"nomemo/T.dbf"_s << true << u"Oblivion/Oblivion_PLK.dbf"_s << QString() << kDefaultText;
    QTest::newRow("cancelled") << QString() << false << u"Oblivion/Oblivion_PLK.dbf"_s << QString()
                               << kDefaultText;
}

void TestDescriptionFileCommands::loadingAnotherFile()
{
    QFETCH(QString, chosen);
    QFETCH(bool, missing);
    QFETCH(QString, shown);
    QFETCH(QString, first);
    QFETCH(QString, sLanguage);
    // The table is made as a pair and then loses its .dbt file, so the .dbf itself is sound and
    // the missing memo file is the sole reason for the warning.
    QVERIFY(makeDescriptionTable(path(u"nomemo/T.dbf"_s), {{"N", "n"}}));
    QVERIFY(QFile::remove(path(u"nomemo/T.dbt"_s)));
    // Showing another table leaves unsaved tree edits unsaved.
    m_window->file().setModified(true);
    m_prompts->answerOpenFile(chosen.isEmpty() ? QString() : path(chosen));
    if (missing)
        m_prompts->expectWarning(message(MessageTable::DescriptionFilesMissing));
    const QString before = memo()->toPlainText();

    choose("MenuItemLoad");
    const FileDialogRequest request = m_prompts->fileRequests().constLast();
    QCOMPARE(request.title, message(MessageTable::DescriptionFileTitle));
    QCOMPARE(request.directory, Settings::instance().programDir());
    QCOMPARE(request.defaultSuffix, u"dbf"_s);
    QCOMPARE(m_window->descriptionController()->tables().activeSet().tablePath(), path(shown));
    QCOMPARE(memo()->toPlainText(), first.isNull() ? before : first);
    // The items follow the choice in the dialog, not the table on show: they switch even when the
    // own table was picked again, and when the picked table could not be opened and the own one
    // stayed. Cancelling alone leaves them as they were.
    QCOMPARE(enabled("MenuItemLoad"), chosen.isEmpty());
    QCOMPARE(enabled("UzupelnijOpis1"), !chosen.isEmpty());
    QCOMPARE(m_window->session().lastStateCode(), StateCode::StatusReset);
    QVERIFY(m_window->file().modified());
    // Selecting a key shows which table lookups now go to: sLanguage gives "Język gry" from the
    // other table and the default text from the own one.
    click(1);
    QCOMPARE(memo()->toPlainText(), sLanguage);
}

// Answering "yes" does not restore by itself. The save it starts meets a file changed on disk, the
// second question is declined, and with nothing saved the command stops, as it does after Cancel.
void TestDescriptionFileCommands::restoreShowsTheOwnTableAgain_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("answer"); // to "Zapisać ?"
    QTest::addColumn<bool>("restored");
    QTest::newRow("no unsaved changes") << false << QString() << true;
    QTest::newRow("unsaved changes given up") << true << u"no"_s << true;
    QTest::newRow("unsaved changes, their save declined") << true << u"yes"_s << false;
    QTest::newRow("unsaved changes, Cancel") << true << u"cancel"_s << false;
}

void TestDescriptionFileCommands::restoreShowsTheOwnTableAgain()
{
    QFETCH(bool, modified);
    QFETCH(QString, answer);
    QFETCH(bool, restored);
    loadOther();
    m_window->file().setModified(modified);
    if (!answer.isEmpty())
        m_prompts->answerQuestion(answerOf(answer), message(MessageTable::SaveChanges));
    // Saved in place, the file another program changed meanwhile is not written over.
    if (answer == u"yes")
        m_prompts->answerQuestion(false, u"Inny program"_s);
    // Written in every row after the window has read the file, and it serves two checks. It is the
    // outside change that brings up the second question, and its extra key tells whether the file
    // was read again: [General], sLanguage, iFoo and iBar make 4 nodes, the old document has 3.
    QVERIFY(writeAll(path(u"Oblivion.ini"_s), kIni + "iBar=2\r\n"));

    choose("MenuItemRestore");
    const DbfDataset &active = m_window->descriptionController()->tables().activeSet();
    QCOMPARE(active.tablePath(), restored ? ownPath() : otherPath());
    // The reload reads the file again.
    QCOMPARE(m_window->document().count(), restored ? 4 : 3);
    QCOMPARE(m_window->file().modified(), !restored);
    QCOMPARE(enabled("MenuItemLoad"), restored);
    QCOMPARE(enabled("UzupelnijOpis1"), !restored);
}

void TestDescriptionFileCommands::saveCopy_data()
{
    QTest::addColumn<QString>("chosen"); // empty: cancelled
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("overwrite");   // -1: not asked, 0: No, 1: Yes
    QTest::addColumn<QString>("written"); // the copy's table, empty: none
    QTest::addColumn<QString>("error");
    QTest::newRow("a new name") << u"copies/kopia.dbf"_s << QStringList() << -1
                                << u"copies/kopia.dbf"_s << QString();
    QTest::newRow("my.descriptions.dbf writes my.dbf and my.dbt")
        << u"copies/my.descriptions.dbf"_s << QStringList() << -1 << u"copies/my.dbf"_s
        << QString();
    QTest::newRow("over an existing pair, Yes")
        << u"copies/kopia.dbf"_s << QStringList{u"kopia.dbf"_s, u"kopia.dbt"_s} << 1
        << u"copies/kopia.dbf"_s << QString();
    QTest::newRow("over an existing pair, No")
        << u"copies/kopia.dbf"_s << QStringList{u"kopia.dbf"_s, u"kopia.dbt"_s} << 0 << QString()
        << QString();
    QTest::newRow("asked about the files written, not the name chosen")
        << u"copies/my.descriptions.dbf"_s << QStringList{u"my.dbt"_s} << 0 << QString()
        << QString();
    QTest::newRow("a folder that cannot hold files")
        << u"blocker/kopia.dbf"_s << QStringList() << -1 << QString() << u"Not a directory"_s;
    QTest::newRow("cancelled") << QString() << QStringList() << -1 << QString() << QString();
}

void TestDescriptionFileCommands::saveCopy()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, existing);
    QFETCH(int, overwrite);
    QFETCH(QString, written);
    QFETCH(QString, error);
    QVERIFY(QDir().mkpath(path(u"copies"_s)));
    // A plain file standing where the row's folder would be. Creating blocker/kopia.dbf below it
    // fails with the system's "Not a directory", which the warning has to pass on.
    QVERIFY(writeAll(path(u"blocker"_s), "a file"));
    for (const QString &name : existing)
        QVERIFY(writeAll(path(u"copies/"_s + name), "old"));
    // GameDir holds a table of the loaded one's name, which must not be what is copied.
    QVERIFY(makeDescriptionTable(path(u"Oblivion/Oblivion_ENU.dbf"_s), {{"WRONG", "zły"}}));
    loadOther();
    m_prompts->answerSaveFile(chosen.isEmpty() ? QString() : path(chosen));
    if (overwrite >= 0)
        m_prompts->answerQuestion(overwrite == 1, message(MessageTable::OverwriteFile));
    if (!error.isEmpty())
        m_prompts->expectWarning(message(MessageTable::DescriptionCopyFailed));

    choose("MenuItemSave");
    const FileDialogRequest request = m_prompts->fileRequests().constLast();
    QCOMPARE(request.title, message(MessageTable::SaveConfigTitle));
    QCOMPARE(request.fileName, u"Oblivion.ini"_s);
    QCOMPARE(request.directory, Settings::instance().programDir());
    if (!error.isEmpty())
        QVERIFY2(m_prompts->shownTexts().constLast().contains(error),
                 qPrintable(m_prompts->shownTexts().constLast()));
    if (!written.isEmpty()) {
        QCOMPARE(readAll(path(written)), readAll(otherPath()));
        // chopped(3) takes off "dbf" and keeps the dot, so "kopia." becomes "kopia.dbt". The memo
        // file is compared as well, since a table copied without it could not show its texts.
        const QString memoFile = path(written).chopped(3) + u"dbt"_s;
        QCOMPARE(readAll(memoFile), readAll(otherPath().chopped(3) + u"dbt"_s));
    }
    // After No, the old files must still hold their bytes: both files of a pair, or the lone
    // my.dbt. After Yes they are covered by the comparison with the source above.
    for (const QString &name : existing) {
        if (written.isEmpty())
            QCOMPARE(readAll(path(u"copies/"_s + name)), QByteArray("old"));
    }
    // The shown table is open again, its first record in key order in the memo.
    QVERIFY(m_window->descriptionController()->tables().activeSet().isOpen());
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    QCOMPARE(m_window->session().lastStateCode(), StateCode::StatusReset);
}

// The own table brings one question more, about merging it with itself, asked before the usual
// one. No to it ends the command, so that row has a single answer; Yes and Yes needs two.
void TestDescriptionFileCommands::merge_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QList<bool>>("answers"); // to messages 7 (own table only) and 8
    QTest::addColumn<QString>("unsaved");     // the answer to "Zapisać ?"; empty: nothing unsaved
    QTest::addColumn<bool>("merged");
    QTest::newRow("another table, Yes") << u"other"_s << QList<bool>{true} << QString() << true;
    QTest::newRow("another table, No") << u"other"_s << QList<bool>{false} << QString() << false;
    QTest::newRow("unsaved tree changes, their save declined")
        << u"other"_s << QList<bool>{true} << u"yes"_s << false;
    QTest::newRow("unsaved tree changes, Cancel")
        << u"other"_s << QList<bool>{true} << u"cancel"_s << false;
    QTest::newRow("unsaved tree changes given up")
        << u"other"_s << QList<bool>{true} << u"no"_s << true;
    QTest::newRow("the own table, No to merging it with itself")
        << u"own"_s << QList<bool>{false} << QString() << false;
    QTest::newRow("the own table, Yes and Yes")
        << u"own"_s << QList<bool>{true, true} << QString() << true;
}

void TestDescriptionFileCommands::merge()
{
    QFETCH(QString, loaded);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, unsaved);
    QFETCH(bool, merged);
    m_prompts->answerOpenFile(loaded == u"own" ? ownPath() : otherPath());
    choose("MenuItemLoad");
    const QString name = loaded == u"own" ? u"Oblivion_PLK.dbf"_s : u"Oblivion_ENU.dbf"_s;
    // takeFirst() uses up the answer to the extra question. What is left, if anything, belongs to
    // the question naming the table, so no answer is queued for a question that will not come.
    if (loaded == u"own")
        m_prompts->answerQuestion(answers.takeFirst(), message(MessageTable::LoadedIsOwnTable));
    if (!answers.isEmpty())
        m_prompts->answerQuestion(answers.takeFirst(),
                                  message(MessageTable::MergeFromTable) + name + u" ?"_s);
    if (!unsaved.isEmpty()) {
        m_window->file().setModified(true);
        m_prompts->answerQuestion(answerOf(unsaved), message(MessageTable::SaveChanges));
        // The file changes on disk after it was loaded, so saving asks about the other program's
        // change. Declining leaves the edits unsaved, and the merge must then not start: no backup
        // is made and the own table stays as it was.
        if (unsaved == u"yes") {
            QVERIFY(writeAll(path(u"Oblivion.ini"_s), kIni + "iBar=2\r\n"));
            m_prompts->answerQuestion(false, u"Inny program"_s);
        }
    }
    if (merged)
        m_prompts->expectWarning(message(MessageTable::MergeDone));
    const QByteArray before = readAll(ownPath());

    choose("UzupelnijOpis1");
    // The history folder starts out empty, so the first backup gets number 1. It must exist
    // exactly when the merge was carried out, also when the own table was merged with itself.
    QCOMPARE(QFileInfo::exists(history() + u"/Oblivion_PLK1.dbf"_s), merged);
    QCOMPARE(QFileInfo::exists(history() + u"/Oblivion_PLK1.dbt"_s), merged);
    QCOMPARE(enabled("MenuItemLoad"), merged);
    QCOMPARE(enabled("UzupelnijOpis1"), !merged);
    // Merging the own table with itself makes a backup and reports success but must not change a
    // byte, so it shares this check with the merges that did not happen.
    if (!merged || loaded == u"own") {
        QCOMPARE(readAll(ownPath()), before);
        return;
    }
    QCOMPARE(readAll(history() + u"/Oblivion_PLK1.dbf"_s), before);
    // The own table shown again, completed: a text appended, a key added, the default text
    // of the other table taken nowhere.
    QCOMPARE(m_window->descriptionController()->tables().activeSet().tablePath(), ownPath());
    QCOMPARE(m_window->file().modified(), false);
    // The default text the own record still held gave way to the other text.
    click(1);
    // The merged text ends with a line break, stored as "\r\n" and shown by the memo as "\n". The
    // INEW check below reads the stored form straight from the file.
    QCOMPARE(memo()->toPlainText(), u"Język gry\n"_s);
    click(2);
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    QCOMPARE(storedText(ownPath(), "INEW"), cp(u"Nowy klucz\r\n"_s));
}

// "<History>" stands in for the backup folder, whose full path is known only once init() has run;
// the test puts the real path in before comparing.
void TestDescriptionFileCommands::mergeRefusedOrStopped_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("details");
    QTest::newRow("backups 1 to 999 exist: the folder named")
        << u"full"_s << int(MessageTable::HistoryFull) << QStringList{u"<History>"_s};
    QTest::newRow("no backup folder can be made: the reason")
        << u"file"_s << int(MessageTable::BackupFailed) << QStringList{u"History: File exists"_s};
    QTest::newRow("a write fails half way: nothing changed, the reason")
        << u"limit"_s << int(MessageTable::MergeUnchanged) << QStringList{u"File too large"_s};
}

void TestDescriptionFileCommands::mergeRefusedOrStopped()
{
    QFETCH(QString, fault);
    QFETCH(int, number);
    QFETCH(QStringList, details);
    // Only the .dbf of each number is made, so a number must count as taken even without its .dbt.
    // With 1 to 999 in use there is no name left for a backup.
    if (fault == u"full") {
        QVERIFY(QDir().mkpath(history()));
        for (int n = 1; n <= 999; ++n)
            QVERIFY(writeAll(history() + u"/Oblivion_PLK%1.dbf"_s.arg(n), "x"));
    } else if (fault == u"file") {
        // With a file called History in the way, the folder cannot be created, and the system's
        // "File exists" has to reach the user.
        QVERIFY(writeAll(history(), "a file where the folder goes"));
    }
    loadOther();
    // Only the start of the question is given here, while merge() gives it with the table's name
    // and " ?": the expected text may be a part of the one shown.
    m_prompts->answerQuestion(true, message(MessageTable::MergeFromTable));
    m_prompts->expectWarning(message(number));
    // Both files of the own table are taken together. A merge that stopped after changing one of
    // them would leave texts and records that no longer belong together.
    const QByteArray before = readAll(ownPath()) + readAll(ownPath().chopped(3) + u"dbt"_s);
    {
        // Room for the backup and the merged copy of the memo file, none for it to grow.
        FileSizeLimit limit(fault == u"limit" ? QFileInfo(ownPath().chopped(3) + u"dbt"_s).size()
                                              : RLIM_INFINITY);
        choose("UzupelnijOpis1");
    }
    const QString shown = m_prompts->shownTexts().constLast();
    QVERIFY2(shown.startsWith(message(number)), qPrintable(shown));
    // Taken by value, because the placeholder is replaced in the string itself.
    for (QString detail : details) {
        detail.replace(u"<History>"_s, QDir::toNativeSeparators(history()));
        QVERIFY2(shown.contains(detail), qPrintable(shown));
    }
    QCOMPARE(readAll(ownPath()) + readAll(ownPath().chopped(3) + u"dbt"_s), before);
    // The loaded table stays shown, so the merge can be tried again.
    QCOMPARE(m_window->descriptionController()->tables().activeSet().tablePath(), otherPath());
    QVERIFY(enabled("UzupelnijOpis1"));
}

void TestDescriptionFileCommands::mergeTellsWhatItDidInOneMessage()
{
    // A memo file cut short after the second text: six descriptions cannot be read.
    const QString cut = path(u"cut/Cut_ENU.dbf"_s);
    // Listed in key order, with the two readable records first: the cut below removes texts from
    // the end of the memo file, so the order decides which ones survive.
    DescriptionRecords records{{"IFOO", "inny"}, {"INEW", "nowy"}};
    for (int i = 3; i <= 8; ++i)
        records.append({"KEY" + QByteArray::number(i), "tekst"});
    records.append({"SLANGUAGE", cp(u"język"_s)});
    QVERIFY(makeDescriptionTable(cut, records));
    QFile memoFile(cut.chopped(3) + u"dbt"_s);
    // Memo blocks are 512 bytes. 3 * 512 = 1536 bytes keep the header block and the blocks of IFOO
    // and INEW; the texts of KEY3 to KEY8 and SLANGUAGE are gone.
    QVERIFY(memoFile.resize(3 * 512));
    m_prompts->answerOpenFile(cut);
    m_prompts->expectWarning(); // the table is opened read-only, its damage named
    choose("MenuItemLoad");
    m_prompts->answerQuestion(true, message(MessageTable::MergeFromTable));
    m_prompts->expectWarning(message(MessageTable::MemoUnreadableCount));
    m_prompts->expectWarning(message(MessageTable::MergeDone));

    choose("UzupelnijOpis1");
    const QStringList shown = m_prompts->shownTexts();
    // The count of 7 is the six KEY records plus SLANGUAGE. The list of names stops after five and
    // ends in an ellipsis, so KEY8 and SLANGUAGE are counted but not named. This warning comes
    // before the final message, hence the last but one text.
    QCOMPARE(shown.at(shown.size() - 2), message(MessageTable::MemoUnreadableCount) + u"7\r"_s +
                                             message(MessageTable::MemoUnreadableKeys) +
                                             u"KEY3, KEY4, KEY5, KEY6, KEY7, …"_s);
    // The figures account for all nine records: one added, one extending an existing description,
    // seven skipped as unreadable. The parts are joined by "\r" into one message, the backup's
    // full path last.
    QCOMPARE(
        shown.last(),
        QStringList({message(MessageTable::MergeDone), message(MessageTable::MergeAdded) + u"1"_s,
                     message(MessageTable::MergeExtended) + u"1"_s,
                     message(MessageTable::MergeSkippedUnreadable) + u"7"_s,
                     message(MessageTable::MergeBackup) + QDir::toNativeSeparators(history()) +
                         QDir::separator() + u"Oblivion_PLK1.dbf"_s})
            .join(u'\r'));
}

// Each character of "backups" is the number of one backup. The list shows the newest first, so
// with "12" row 0 is backup 2 and row 1 is backup 1. An empty "restored" means that nothing may
// change.
void TestDescriptionFileCommands::restoreFromBackup_data()
{
    QTest::addColumn<QString>("backups");  // made before the command: "1", "12"
    QTest::addColumn<int>("row");          // the row clicked in the list, -1: dialog cancelled
    QTest::addColumn<QString>("unsaved");  // the answer to "Zapisać ?"; empty: nothing unsaved
    QTest::addColumn<QString>("restored"); // the backup now in place of the own table
    QTest::newRow("the older of two backups") << u"12"_s << 1 << QString() << u"1"_s;
    QTest::newRow("the newest, unsaved changes given up") << u"12"_s << 0 << u"no"_s << u"2"_s;
    QTest::newRow("unsaved changes, Cancel") << u"12"_s << 0 << u"cancel"_s << QString();
    QTest::newRow("the dialog cancelled") << u"1"_s << -1 << QString() << QString();
    QTest::newRow("no backup yet") << QString() << -1 << QString() << QString();
}

void TestDescriptionFileCommands::restoreFromBackup()
{
    QFETCH(QString, backups);
    QFETCH(int, row);
    QFETCH(QString, unsaved);
    QFETCH(QString, restored);
    // Joins the .dbf and its .dbt into one value, so a single comparison shows whether the two
    // were restored or kept together.
    const auto pair = [](const QString &dbf) {
        return readAll(dbf) + '|' + readAll(dbf.chopped(3) + u"dbt"_s);
    };
    // Backup 1 holds one description, backup 2 another, made an hour later.
    const QDateTime made = QDateTime::currentDateTime().addDays(-1);
    for (const QChar n : backups) {
        const QString dbf = history() + u"/Oblivion_PLK"_s + n + u".dbf"_s;
        QVERIFY(makeDescriptionTable(
            dbf, {{"SLANGUAGE", "kopia " + QString(n).toLatin1()}, {"{", "x"}}));
        QFile file(dbf);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Set after the table is written, as writing would renew the time. Backup 1 is dated a day
        // ago plus one hour and backup 2 plus two, so their order is fixed and both are older than
        // a backup the command makes itself.
        QVERIFY(file.setFileTime(made.addSecs(3600 * n.digitValue()),
                                 QFileDevice::FileModificationTime));
    }
    const QByteArray before = pair(ownPath());
    // Without backups the command gives a warning and opens no dialog, so no dialog answer is
    // queued.
    if (backups.isEmpty())
        m_prompts->expectWarning(message(MessageTable::NoBackups));
    else
        m_prompts->answerDialog(row < 0 ? QDialog::Rejected : QDialog::Accepted, u"FKopieOpisow"_s);
    QStringList listed;
    // Runs while the command waits for its dialog and works it with real clicks, for which the
    // dialog must be on screen first. It captures this test's locals by reference, so it is taken
    // out again right after choose().
    m_prompts->fillDialog = [&](QDialog &dialog) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = dialog.findChild<QTreeWidget *>(u"KopieOpisow"_s);
        QVERIFY(list);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed.append(list->topLevelItem(i)->text(0) + u' ' + list->topLevelItem(i)->text(2));
        if (row < 0) {
            QTest::keyClick(list, Qt::Key_Escape);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            return;
        }
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"BPrzywroc"_s), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    };
    if (!unsaved.isEmpty()) {
        m_window->file().setModified(true);
        m_prompts->answerQuestion(answerOf(unsaved), message(MessageTable::SaveChanges));
    }
    if (!restored.isEmpty())
        m_prompts->expectWarning(message(MessageTable::RestoreDone));
    // Read before the command, so the restored table is compared with the backup as it was when
    // chosen.
    const QByteArray chosen = restored.isEmpty()
                                  ? QByteArray()
                                  : pair(history() + u"/Oblivion_PLK"_s + restored + u".dbf"_s);

    choose("MenuItemHistory");
    m_prompts->fillDialog = nullptr;
    if (!backups.isEmpty()) {
        QStringList expected;
        // Walks the numbers backwards to get the newest first: "12" gives Oblivion_PLK2, then
        // Oblivion_PLK1. The 2 after each name is the list's third column; both backups were
        // written with two records.
        for (auto n = backups.crbegin(); n != backups.crend(); ++n)
            expected.append(u"Oblivion_PLK"_s + *n + u" 2"_s);
        QCOMPARE(listed, expected);
    }
    if (restored.isEmpty()) {
        QCOMPARE(pair(ownPath()), before);
        // Two files for each backup made above, .dbf and .dbt. More would mean that a command that
        // was given up had already backed up the own table.
        QCOMPARE(QDir(history()).entryList(QDir::Files).size(), backups.size() * 2);
        QCOMPARE(m_window->file().modified(), !unsaved.isEmpty());
        return;
    }
    QCOMPARE(pair(ownPath()), chosen);
    // The own table as it was is the newest backup, and the memo shows the restored table.
    const QString kept = history() + u"/Oblivion_PLK3.dbf"_s;
    // Both rows that restore start with backups 1 and 2, so the own table is kept under the next
    // number, 3. Restoring can thus be undone by restoring that one.
    QCOMPARE(pair(kept), before);
    QVERIFY(m_prompts->shownTexts().last().contains(QDir::toNativeSeparators(kept)));
    QCOMPARE(m_window->descriptionController()->tables().activeSet().tablePath(), ownPath());
    click(1);
    QCOMPARE(memo()->toPlainText(), u"kopia "_s + restored);
}

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDescriptionFileCommands)
#include "tst_descriptionfilecommands.moc"
