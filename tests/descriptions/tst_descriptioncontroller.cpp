/*
 * Drives the real main window over a small INI file and checks how the description memo follows
 * the tree, and what reaches the dBASE table on disk. Each test gets a fresh folder and window
 * from the fixture; activate() then writes the INI and reloads it, which opens the game's table.
 * From there a test clicks lines, types into the memo or runs a controller slot, and compares
 * three things: the widgets, the open datasets and the bytes of the files. Warnings and questions
 * go through scripted prompts, which have to be queued before the action that raises them.
 */
#include "ScriptedPrompts.h"
#include "StoredDescriptions.h"
#include "TestFiles.h"
#include "TestText.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniNode.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "document/TreeCommands.h"
#include "games/GamesController.h"
#include "platform/CodePage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The text a record holds until the user describes its key; the "{" record, shown for lines
// without a record of their own, starts with it too. Files hold it in the code page, so
// comparisons with stored bytes go through cp().
const QString kDefaultText = u"Opis klucza - popraw lub wyczyść"_s;
// Positions: 0 [General], 1 sLanguage, 2 iFoo, 3 iFooBar, 4 [Display], 5 iSize W.
const QByteArray kIni = "[General]\r\nsLanguage=ENGLISH\r\niFoo=1\r\niFooBar=2\r\n"
                        "[Display]\r\niSize W = 1024\r\n";

} // namespace

class TestDescriptionController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function and around each data row, so no
    // row sees the tables or the window of the one before.
    void init();
    void cleanup();

    void selectingALineShowsItsDescription_data();
    void selectingALineShowsItsDescription();
    void statusBarIsNavyUntilTheFirstLookup();
    void afterOpeningTheMemoShowsTheFirstRecordInKeyOrder();
    void typingThenSelectingAnotherLinePostsTheText();
    void cancelRestoresTheStoredText();
    void saveOnASectionLineChangesThePlaceholder();
    void keyEditorCommitsThePendingDescription();
    void renamedKeyShowsThePlaceholder();
    void addedLineShowsThePlaceholder();
    void keyEditorOnATableWithoutRecords();
    void lineBreaksAreStoredAsCrLf();
    void memoFocusHandlers();
    void popupMenuAndClipboardCommands();
    void saveButtonFollowsTheTableAtStartUp_data();
    void saveButtonFollowsTheTableAtStartUp();
    void languageSwitchOpensTheLanguagesTable();
    void gamesActivationNamesAndDeletionClosesTheTable();
    void damagedMemoIsReportedAndLeftAlone();
    void tableThatCannotBeOpened();
    void strayMemoIsMovedAsideAndSaidSo();
    void failedPostIsReportedAndDropped();
    void textTheCodePageCannotHoldStaysInTheMemo();
    void lineWithoutARecordEditsThePlaceholder_data();
    void lineWithoutARecordEditsThePlaceholder();

private:
    // Declared before the references below, because members are initialised in declaration order
    // and those references bind to parts of it.
    WindowFixture m_fixture;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    // A reference to the fixture's own pointer: m_window.reset() in a test destroys the fixture's
    // window, and a window made later shows up here without rebinding.
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
    // Both controllers belong to the current window. makeWindow() fetches them again, so between
    // m_window.reset() and the next makeWindow() they must not be used.
    DocumentController *m_document = nullptr;
    DescriptionController *m_descriptions = nullptr;
    QString m_iniPath;

    // The Polish table of the game that activate() sets. A language switch or another game uses a
    // different file, and those tests build their own path.
    QString tablePath() const { return m_dir->filePath(u"Oblivion/Oblivion_PLK.dbf"_s); }
    void makeWindow();
    // ReloadActiveFile for the active game: the table opens while the tree is read.
    void activate(const QByteArray &ini = kIni);
    void select(int position);
    // As the user does it: a left click on the line's row.
    void click(int position);
    void setText(const QByteArray &key, const QString &text);
    // Asked for on each call and not kept, since some tests replace the window and its controllers
    // halfway.
    QPlainTextEdit *memo() { return m_descriptions->memo(); }
    // Navy means no lookup has run yet, black that the line has a record, red that the placeholder
    // is shown. Focus in the memo also turns it red once a table is open.
    QColor statusColour()
    {
        return find<QStatusBar>("StatusBarIni")->palette().color(QPalette::WindowText);
    }
    QString panel(int n) { return find<QLabel>(n == 0 ? "StatusPanel0" : "StatusPanel1")->text(); }
    // The warning names the missing object before null goes back; callers use the result at once,
    // so the name would otherwise not appear in the output.
    template <typename T> T *find(const char *name)
    {
        T *found = m_window->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no %s", name);
        return found;
    }
};

// The order matters: the INI path is built from the fixture's folder, which has to be there first.
// The INI itself is not written and no table is opened until a test calls activate().
void TestDescriptionController::init()
{
    QVERIFY(m_fixture.start());
    m_iniPath = m_dir->filePath(u"Oblivion.ini"_s);
    makeWindow();
}

void TestDescriptionController::makeWindow()
{
    m_fixture.makeWindow();
    m_document = m_window->documentController();
    m_descriptions = m_window->descriptionController();
}

// A problem gathered by the fixture fails the test here, even if its own checks all passed.
void TestDescriptionController::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The path and the active game are set before the reload, because reading the tree is what opens
// that game's table. Like the other helpers, a failed QVERIFY leaves only the helper; the test is
// marked as failed but runs on.
void TestDescriptionController::activate(const QByteArray &ini)
{
    QVERIFY(writeAll(m_iniPath, ini));
    m_window->file().setPath(m_iniPath);
    m_descriptions->setActiveGame(u"Oblivion"_s, u"Oblivion"_s);
    m_window->ReloadActiveFile();
}

void TestDescriptionController::select(int position)
{
    click(position);
}

// The click goes to the viewport, where an item view takes its mouse events. scrollTo() comes
// first, as it expands collapsed parents and brings the row into view; otherwise the centre of its
// rectangle could lie outside the viewport.
void TestDescriptionController::click(int position)
{
    QTreeView *tree = m_window->tree();
    const QModelIndex index = m_window->treeModel().indexOf(m_window->document().nodeAt(position));
    QVERIFY(index.isValid());
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

// Writes through uwagiSet while the memo shows activeSet, so a test selects a line or reopens the
// table before it looks at the memo. The table must be open and the key must have a record: find()
// places the dataset on the record that edit() then changes.
void TestDescriptionController::setText(const QByteArray &key, const QString &text)
{
    DbfDataset &ds = m_descriptions->tables().uwagiSet();
    QVERIFY(ds.find(key, true, false));
    QVERIFY(ds.edit() && ds.writeMemo(u"tekst"_s, cp(text)) && ds.post());
}

void TestDescriptionController::selectingALineShowsItsDescription_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("key with its record") << 1 << QColor(Qt::black) << u"Język gry"_s;
    QTest::newRow("section line shows the placeholder") << 0 << QColor(Qt::red) << u"Brak opisu"_s;
    // iFoo's own record is renamed to IFOOX, so looking up IFOO can only land on a longer key.
    // IFOOBAR sorts before IFOOX, hence "foobar", and black because a record was found.
    QTest::newRow("key finds the first longer key") << 2 << QColor(Qt::black) << u"foobar"_s;
    // The line is "iSize W = 1024": the blank inside the key belongs to it and the one before the
    // equals sign does not, so the key still finds its own record.
    QTest::newRow("padded key with a blank") << 5 << QColor(Qt::black) << kDefaultText;
}
void TestDescriptionController::selectingALineShowsItsDescription()
{
    QFETCH(int, position);
    QFETCH(QColor, colour);
    QFETCH(QString, text);
    activate();
    // iFoo loses its own record; IFOOBAR stays.
    DbfDataset &ds = m_descriptions->tables().uwagiSet();
    // IFOO sorts ahead of IFOOBAR, so this lands on iFoo's own record as long as the rename has
    // not happened.
    QVERIFY(ds.find("IFOO", true, false));
    QVERIFY(ds.edit() && ds.setFieldText(u"klucz"_s, "IFOOX") && ds.post());
    setText("SLANGUAGE", u"Język gry"_s);
    setText("IFOOBAR", u"foobar"_s);
    // "{" is the key of the placeholder record. Giving it a text of its own tells it apart from
    // ordinary records still holding the default.
    setText("{", u"Brak opisu"_s);

    select(position);
    QCOMPARE(statusColour(), colour);
    QCOMPARE(memo()->toPlainText(), text);
    QVERIFY(!memo()->isReadOnly());
}

void TestDescriptionController::statusBarIsNavyUntilTheFirstLookup()
{
    activate();
    // Opening the table does not count as a lookup, so the colour stays as it was.
    QCOMPARE(statusColour(), QColor(0, 0, 128));
    select(0);
    QCOMPARE(statusColour(), QColor(Qt::red));
    select(1);
    QCOMPARE(statusColour(), QColor(Qt::black));
}

void TestDescriptionController::afterOpeningTheMemoShowsTheFirstRecordInKeyOrder()
{
    activate();
    // DISPLAY sorts ahead of IFOO, IFOOBAR and SLANGUAGE, and "{" comes after the letters. The new
    // text is written before the table is reopened, so the memo has to show what is stored now.
    setText("Display", u"first in key order"_s);
    m_descriptions->TabelaOpisowKluczy();
    QCOMPARE(m_descriptions->tables().activeSet().fieldText(u"klucz"_s), QByteArray("Display"));
    QCOMPARE(memo()->toPlainText(), u"first in key order"_s);
}

void TestDescriptionController::typingThenSelectingAnotherLinePostsTheText()
{
    activate();
    select(1);
    memo()->selectAll();
    // Typed keys start the edit; the Polish letters come as text.
    QTest::keyClicks(memo(), u"Za"_s);
    memo()->insertPlainText(u"żółć"_s);
    // Still pending: nothing on disk yet.
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), cp(kDefaultText));
    // Leaving the line is what posts the edit. The memo file then holds the new text exactly once,
    // in the code page, and the memo has moved on to iFooBar's text.
    select(3);
    QCOMPARE(readAll(m_dir->filePath(u"Oblivion/Oblivion_PLK.dbt"_s)).count(cp(u"Zażółć"_s)), 1);
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), cp(u"Zażółć"_s));
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    select(1);
    QCOMPARE(memo()->toPlainText(), u"Zażółć"_s);
}

void TestDescriptionController::cancelRestoresTheStoredText()
{
    activate();
    select(1);
    const QByteArray memoFile = readAll(m_dir->filePath(u"Oblivion/Oblivion_PLK.dbt"_s));
    memo()->insertPlainText(u"typed"_s);
    QVERIFY(memo()->toPlainText() != kDefaultText);
    find<QPushButton>("RPG22Cancel")->click();
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    // Going to another line and back would post an edit still pending, so this proves that Cancel
    // really dropped it; the memo file must stay the same byte for byte.
    select(3);
    select(1);
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    QCOMPARE(readAll(m_dir->filePath(u"Oblivion/Oblivion_PLK.dbt"_s)), memoFile);
}

void TestDescriptionController::saveOnASectionLineChangesThePlaceholder()
{
    m_window->show();
    activate();
    select(0);
    memo()->selectAll();
    memo()->insertPlainText(u"wspólny"_s);
    // A section line has no record, so the edit belongs to the shared "{" record. That is why
    // [Display], another section, shows the same text afterwards.
    m_descriptions->RPG22SaveClick();
    QCOMPARE(storedText(tablePath(), "{"), cp(u"wspólny"_s));
    select(4);
    QCOMPARE(statusColour(), QColor(Qt::red));
    QCOMPARE(memo()->toPlainText(), u"wspólny"_s);
}

void TestDescriptionController::keyEditorCommitsThePendingDescription()
{
    activate();
    select(1);
    memo()->selectAll();
    memo()->insertPlainText(u"with the key"_s);
    m_document->TreeViewINIDblClick();
    m_document->keyEditor()->valueBox()->setText(u"POLISH"_s);
    // One commit, two destinations: the description goes to the table file at once, while the new
    // key value changes only the document in memory and marks the file as modified.
    m_document->keyEditor()->BLDPZapiszClick();
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), QByteArray("with the key"));
    QVERIFY(m_window->file().modified());
    QCOMPARE(m_window->document().nodeAt(1)->text().toByteArray(), QByteArray("sLanguage=POLISH"));
}

void TestDescriptionController::renamedKeyShowsThePlaceholder()
{
    activate();
    setText("SLANGUAGE", u"own"_s);
    select(1);
    m_document->TreeViewINIDblClick();
    m_document->keyEditor()->keyBox()->setText(u"sTongue"_s);
    m_document->keyEditor()->BLDPZapiszClick();
    // Counted after the key editor's commit, so the comparison below shows that selecting the
    // renamed line adds no record. The description stays with SLANGUAGE and does not follow the
    // line to its new key.
    const quint32 count = m_descriptions->tables().activeSet().recordCount();
    select(1);
    QCOMPARE(statusColour(), QColor(Qt::red));
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), QByteArray("own"));
    QCOMPARE(m_descriptions->tables().activeSet().recordCount(), count);
}

void TestDescriptionController::addedLineShowsThePlaceholder()
{
    activate();
    select(1);
    // Counted before the line is added, so the final comparison covers adding, committing and
    // looking up: none of them may append a record.
    const quint32 count = m_descriptions->tables().activeSet().recordCount();
    m_document->commands()->DodajKINIClick();
    m_document->keyEditor()->keyBox()->setText(u"sNewKey"_s);
    m_document->keyEditor()->BLDPZapiszClick();
    const IniNode *added = m_document->currentNode();
    QVERIFY(added);
    // Only the key box was filled in, so the value is the one the new line was offered with.
    QCOMPARE(added->text().toByteArray(), "sNewKey=" + cp(u"wartość"_s));
    m_document->TreeViewINIClick();
    QCOMPARE(statusColour(), QColor(Qt::red));
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    QCOMPARE(m_descriptions->tables().activeSet().recordCount(), count);
}

void TestDescriptionController::keyEditorOnATableWithoutRecords()
{
    activate();
    // A table without records shown in the memo, as a loaded description file can be.
    const QString empty = m_dir->filePath(u"Empty.dbf"_s);
    {
        DbfDataset ds;
        ds.setFileName(empty);
        QVERIFY(CreateDescriptionTable(ds));
    }
    // The memo is detached while the dataset under it is closed and pointed at another file, and
    // attached again once the new table is open and indexed. The folder is cleared because the
    // file name is already a full path.
    m_descriptions->detachMemo();
    DbfDataset &active = m_descriptions->tables().activeSet();
    active.close();
    active.setFolder(QString());
    active.setFileName(empty);
    QVERIFY(active.open());
    active.buildIndex(u"ActiveSe.cdx"_s, u"Upper(klucz)"_s);
    m_descriptions->attachMemo();
    // With no record there is nothing an edit could belong to, so the memo takes no typing.
    QVERIFY(memo()->isReadOnly());

    select(1);
    QCOMPARE(statusColour(), QColor(Qt::red));
    m_document->TreeViewINIDblClick();
    m_document->keyEditor()->BLDPZapiszClick();
    // The commit gives the empty table its first record, with the key spelled as in the INI line
    // and not in upper case.
    QCOMPARE(active.recordCount(), 1u);
    QCOMPARE(active.fieldText(u"klucz"_s), QByteArray("sLanguage"));
    // The next commit posts that record instead of adding another.
    m_document->TreeViewINIDblClick();
    m_document->keyEditor()->BLDPZapiszClick();
    QCOMPARE(active.recordCount(), 1u);
}

void TestDescriptionController::lineBreaksAreStoredAsCrLf()
{
    activate();
    setText("SLANGUAGE", u"one\r\ntwo"_s);
    select(1);
    QCOMPARE(memo()->blockCount(), 2);
    QCOMPARE(memo()->toPlainText(), u"one\ntwo"_s);
    // insertPlainText() works at the cursor, so the cursor has to be at the end for "three" to
    // become the last line. The memo's single newlines must come back as CR LF on saving, both the
    // old one and the new one.
    memo()->moveCursor(QTextCursor::End);
    memo()->insertPlainText(u"\nthree"_s);
    m_descriptions->RPG22SaveClick();
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), QByteArray("one\r\ntwo\r\nthree"));
}

void TestDescriptionController::memoFocusHandlers()
{
    // With no table the memo's focus leaves the colour alone.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    // Focus events are sent by hand, so the handlers run whether or not the window is shown or
    // active.
    QApplication::sendEvent(memo(), &in);
    QCOMPARE(statusColour(), QColor(0, 0, 128));

    activate();
    select(1);
    QCOMPARE(statusColour(), QColor(Qt::black));
    QApplication::sendEvent(memo(), &in);
    // sLanguage has a record and was black; entering the memo turns it red and puts the record
    // number in panel 0.
    QCOMPARE(statusColour(), QColor(Qt::red));
    QCOMPARE(panel(0), u"2"_s); // SLANGUAGE is the table's second record
    // A pop-up menu taking the focus does not count as leaving.
    QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(memo(), &toMenu);
    QCOMPARE(panel(0), u"2"_s);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(memo(), &out);
    QCOMPARE(panel(0), QString());
    QCOMPARE(panel(1), QString());
    QCOMPARE(m_window->session().lastStateCode(), StateCode::StatusReset);
}

void TestDescriptionController::popupMenuAndClipboardCommands()
{
    activate();
    select(1);
    auto *menu = find<QMenu>("PopupMenuOpisIni");
    for (const char *name : {"MenuItemPowrot", "MenuItemLoad", "MenuItemRestore", "MenuItemSave",
                             "SelectAll", "CopyM", "DeleteM", "PasteM"})
        QVERIFY2(find<QAction>(name)->isEnabled(), name);
    QVERIFY(!find<QAction>("UzupelnijOpis1")->isEnabled());

    // The signal is emitted directly, because showing the menu would wait for the user. It clears
    // both panels and widens panel 0 to 254; the menu's first action brings it back to 32.
    Q_EMIT menu->aboutToShow();
    QCOMPARE(find<QLabel>("StatusPanel0")->minimumWidth(), 254);
    QCOMPARE(panel(0), QString());
    QCOMPARE(panel(1), QString());
    find<QAction>("MenuItemPowrot")->trigger();
    QCOMPARE(find<QLabel>("StatusPanel0")->minimumWidth(), 32);

    // The steps depend on each other: the selection made here is what CopyM copies and DeleteM
    // removes, and the paste then fills an empty memo.
    find<QAction>("SelectAll")->trigger();
    QCOMPARE(memo()->textCursor().selectedText(), kDefaultText);
    find<QAction>("CopyM")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), kDefaultText);
    find<QAction>("DeleteM")->trigger();
    QCOMPARE(memo()->toPlainText(), QString());
    QApplication::clipboard()->setText(u"wklejony"_s);
    find<QAction>("PasteM")->trigger();
    QCOMPARE(memo()->toPlainText(), u"wklejony"_s);
    // Cutting and pasting are edits of the record.
    select(3);
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), QByteArray("wklejony"));
}

void TestDescriptionController::saveButtonFollowsTheTableAtStartUp_data()
{
    QTest::addColumn<bool>("openBeforeShowing");
    QTest::newRow("table open at start-up") << true;
    QTest::newRow("no table at start-up") << false;
}
void TestDescriptionController::saveButtonFollowsTheTableAtStartUp()
{
    QFETCH(bool, openBeforeShowing);
    auto *save = find<QPushButton>("RPG22Save");
    QVERIFY(!save->isEnabled());
    QVERIFY(find<QPushButton>("RPG22Cancel")->isEnabled());
    if (openBeforeShowing)
        activate();
    // The first show settles the button's state from whether a table is open. In the second row it
    // therefore stays disabled, even though a table is opened and the window is shown again below.
    m_window->show();
    QCOMPARE(save->isEnabled(), openBeforeShowing);
    // It keeps that state for the run.
    activate();
    m_window->hide();
    m_window->show();
    QCOMPARE(save->isEnabled(), openBeforeShowing);
}

void TestDescriptionController::languageSwitchOpensTheLanguagesTable()
{
    Settings &settings = Settings::instance();
    settings.languages().append(u"Language_1"_s, {u"ENU"_s, u"english"_s, u"english.xml"_s,
                                                  u"Key description - edit or clear"_s});
    activate();
    settings.setLangActive(1);
    m_descriptions->setLanguage(1);
    const QString enu = m_dir->filePath(u"Oblivion/Oblivion_ENU.dbf"_s);
    // The switch creates and opens the new language's table next to the Polish one, which stays on
    // disk. Its records start with the fifth string of the language entry above.
    QVERIFY(QFileInfo::exists(enu));
    QVERIFY(QFileInfo::exists(tablePath()));
    QCOMPARE(m_descriptions->tables().activeSet().tablePath(), enu);
    QCOMPARE(storedText(enu, "{"), QByteArray("Key description - edit or clear"));
    select(1);
    QCOMPARE(memo()->toPlainText(), u"Key description - edit or clear"_s);
    // Settings is a single shared object, so the active language is put back for the tests that
    // follow.
    settings.setLangActive(0);
}

void TestDescriptionController::gamesActivationNamesAndDeletionClosesTheTable()
{
    const QString game = m_dir->filePath(u"games/Gothic"_s);
    QVERIFY(QDir().mkpath(game));
    QVERIFY(writeAll(game + u"/game.ini"_s, "[Gothic]\r\nsKey=1\r\n"));
    QVERIFY(writeAll(game + u"/game.exe"_s, "MZ"));
    QVERIFY(writeAll(m_dir->filePath(u"zantix_ini.INI"_s),
                     "[Gothic]\r\nnazwa=Gothic\r\nExe=" + game.toUtf8() +
                         "/game.exe\r\nproducent=P\r\nsciezka=" + game.toUtf8() +
                         "/game.ini\r\nSubDir=Gothic\r\nikonka=\r\n"));
    makeWindow();
    // Home and documents folders point into the temporary directory, and the launcher below only
    // reports success, so neither the user's folders nor real programs are involved.
    RegistryRoots roots;
    roots.home = m_dir->filePath(u"home"_s);
    roots.documentsFolder = m_dir->filePath(u"Documents"_s);
    auto *games =
        m_window->createGamesController(roots, [](const LaunchPlan &, QString *) { return true; });
    games->loadGames();
    QVERIFY(games->activateGame(0));
    // Activating the game only has to settle the table's name here; the call below opens the
    // table, which holds a record for the INI's key sKey.
    QCOMPARE(m_descriptions->tables().descriptionTableName(), u"Gothic_PLK.dbf"_s);
    m_descriptions->TabelaOpisowKluczy();
    const QString table = Settings::instance().programDir() + u"Gothic/Gothic_PLK.dbf"_s;
    QCOMPARE(m_descriptions->tables().activeSet().tablePath(), table);
    QCOMPARE(storedText(table, "SKEY"), cp(kDefaultText));

    m_prompts->answerQuestion(true);
    games->OnClickKasujGre(0);
    // Both datasets have to let go of the table before its file is deleted; on Windows a file
    // still held open usually cannot be removed.
    QVERIFY(!m_descriptions->tables().activeSet().isOpen());
    QVERIFY(!m_descriptions->tables().uwagiSet().isOpen());
    QVERIFY(!QFileInfo::exists(table));
}

void TestDescriptionController::damagedMemoIsReportedAndLeftAlone()
{
    activate();
    // The window goes first, so its datasets no longer hold the files and the bytes read below are
    // the final ones.
    m_window.reset();
    // sLanguage's memo pointer now lies past the end of the memo file.
    QByteArray dbf = readAll(tablePath());
    // The header takes 32 + 2 * 32 + 1 = 97 bytes and a record 1 + 48 + 10 = 59. Skipping the
    // first record, then the deletion mark and the key of the second, gives 97 + 59 + 49 = 205,
    // the memo pointer of SLANGUAGE. The new pointer keeps the 10-byte width, so nothing after it
    // moves.
    dbf.replace(97 + 59 + 49, 10, "      9999");
    QVERIFY(writeAll(tablePath(), dbf));
    const QByteArray memoFile = readAll(m_dir->filePath(u"Oblivion/Oblivion_PLK.dbt"_s));

    makeWindow();
    // In the interface language, as the engine words it.
    m_prompts->expectWarning(u"wskazuje poza koniec pliku memo"_s);
    activate();
    QVERIFY(m_descriptions->tables().activeSet().isOpen());
    // iFooBar's own memo is intact and still shown, but one bad pointer makes the whole table
    // read-only.
    select(3);
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    QVERIFY(memo()->isReadOnly());

    m_prompts->expectWarning(u"Brak dostępu do pola memo !"_s);
    select(1);
    QCOMPARE(memo()->toPlainText(), QString());
    QVERIFY(memo()->isReadOnly());
    // Black although the memo is empty: the key's record was found, only its text could not be
    // read.
    QCOMPARE(statusColour(), QColor(Qt::black));

    m_prompts->expectWarning(u"Brak dostępu do pola memo !"_s);
    QVERIFY(m_descriptions->ReadDescriptionText(m_descriptions->tables().activeSet()).isEmpty());
    // The key editor's commit writes nothing into a damaged table.
    m_document->TreeViewINIDblClick();
    m_document->keyEditor()->BLDPZapiszClick();
    // Destroying the window before comparing gives anything still pending its chance to reach the
    // disk, so equal bytes mean nothing was written at all.
    m_window.reset();
    QCOMPARE(readAll(tablePath()), dbf);
    QCOMPARE(readAll(m_dir->filePath(u"Oblivion/Oblivion_PLK.dbt"_s)), memoFile);
}

void TestDescriptionController::tableThatCannotBeOpened()
{
    activate();
    select(1);
    m_window.reset();
    // A header counting more records than the file holds.
    QByteArray dbf = readAll(tablePath());
    // Byte 4 is the lowest byte of the header's little-endian record count. Setting it to 40
    // promises far more records than this small INI produced.
    dbf[4] = char(40);
    QVERIFY(writeAll(tablePath(), dbf));

    makeWindow();
    m_prompts->expectWarning(u"plik jest obcięty"_s);
    activate();
    QVERIFY(!m_descriptions->tables().activeSet().isOpen());
    QCOMPARE(memo()->toPlainText(), QString());
    QVERIFY(memo()->isReadOnly());
    select(1);
    // Without a table there is no lookup, so the colour stays navy, but panel 1 still names the
    // key. Saving and committing below must leave the file as it is.
    QCOMPARE(statusColour(), QColor(0, 0, 128));
    QCOMPARE(panel(1).trimmed(), u"SLANGUAGE"_s);
    m_descriptions->RPG22SaveClick();
    m_document->TreeViewINIDblClick();
    m_document->keyEditor()->BLDPZapiszClick();
    m_window.reset();
    QCOMPARE(readAll(tablePath()), dbf);
}

// The memo file of a table deleted by hand kept the descriptions closed at every start.
void TestDescriptionController::strayMemoIsMovedAsideAndSaidSo()
{
    // A memo file without its table. Creating the table needs this name, so the old file has to be
    // moved out of the way first.
    const QString memoFile = m_dir->filePath(u"Oblivion/Oblivion_PLK.dbt"_s);
    QVERIFY(QDir().mkpath(QFileInfo(memoFile).path()));
    QVERIFY(writeAll(memoFile, "old"));
    // The expected text stops after "Oblivion_PLK.", which leaves the rest of the moved file's
    // name open. Separators are native because the message shows the path that way.
    m_prompts->expectWarning(
        Settings::instance().messages().text(MessageTable::StrayMemoMoved) + u' ' +
        QDir::toNativeSeparators(m_dir->filePath(u"Oblivion/Oblivion_PLK."_s)));
    activate();
    QVERIFY(m_descriptions->tables().activeSet().isOpen());
    QVERIFY(QFileInfo::exists(tablePath()));
    select(1);
    QCOMPARE(memo()->toPlainText(), u"Opis klucza - popraw lub wyczyść"_s);
}

void TestDescriptionController::failedPostIsReportedAndDropped()
{
    activate();
    select(1);
    // The memo file's end mark cannot be part of a text.
    memo()->insertPlainText(u"bad\x1Atext"_s);
    m_prompts->expectWarning(u"0x1A"_s);
    // The selection moves on although the post failed: the typed text is dropped and the old
    // description stays. Text the code page cannot hold is treated differently and keeps the memo
    // on its line.
    select(3);
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    QCOMPARE(statusColour(), QColor(Qt::black));
    select(1);
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), cp(kDefaultText));
}

// "{" is 0x7B; the bar, the closing brace and the tilde are 0x7C, 0x7D and 0x7E, and the Polish
// capital lies above ASCII. Each key therefore sorts after the placeholder, which must be found by
// its key and not as the last record.
void TestDescriptionController::lineWithoutARecordEditsThePlaceholder_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Polish capital") << u"ŚWIAT"_s;
    QTest::newRow("bar") << u"|"_s;
    QTest::newRow("closing brace") << u"}"_s;
    QTest::newRow("tilde") << u"~"_s;
}
void TestDescriptionController::lineWithoutARecordEditsThePlaceholder()
{
    // A key sorting after "{" is the last record in key order, yet never the placeholder.
    QFETCH(QString, key);
    activate();
    DbfDataset &ds = m_descriptions->tables().uwagiSet();
    QVERIFY(ds.append() && ds.setFieldText(u"klucz"_s, cp(key)) &&
            ds.writeMemo(u"tekst"_s, "own text") && ds.post());
    m_descriptions->TabelaOpisowKluczy();
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    click(0); // [General]
    QCOMPARE(statusColour(), QColor(Qt::red));
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    // A real click gives the memo the focus, then the whole text is selected and typed over, as a
    // user would do it.
    QTest::mouseClick(memo()->viewport(), Qt::LeftButton);
    QTest::keyClick(memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(memo(), u"on the section"_s);
    // Moving to sLanguage posts the text to "{", and the record that sorts last keeps its own.
    click(1);
    QCOMPARE(storedText(tablePath(), "{"), QByteArray("on the section"));
    QCOMPARE(storedText(tablePath(), cp(key)), QByteArray("own text"));
    click(4); // [Display], another line without a record
    QCOMPARE(memo()->toPlainText(), u"on the section"_s);
}

void TestDescriptionController::textTheCodePageCannotHoldStaysInTheMemo()
{
    activate();
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    click(1);
    QTest::mouseClick(memo()->viewport(), Qt::LeftButton);
    QTest::keyClick(memo(), Qt::Key_A, Qt::ControlModifier);
    // Letters beyond ASCII come as a keyboard layout delivers them.
    for (const QString &letter : {u"ż"_s, u"Ж"_s, u"ó"_s, u"Ж"_s, u"€"_s})
        QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key_unknown, letter, {});
    const QString typed = u"żЖóЖ€"_s;
    QCOMPARE(memo()->toPlainText(), typed);
    const QString message =
        Settings::instance().messages().text(MessageTable::UnencodableCharacters) + u"Ж"_s;

    // The message names the letter once although it was typed twice. The other letters, the euro
    // sign included, fit the code page and are not listed.
    m_prompts->expectWarning(message);
    QTest::mouseClick(find<QPushButton>("RPG22Save"), Qt::LeftButton);
    QCOMPARE(memo()->toPlainText(), typed);
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), cp(kDefaultText));
    // Another line: the memo stays with its record and the text.
    m_prompts->expectWarning(message);
    click(3);
    QCOMPARE(memo()->toPlainText(), typed);
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), cp(kDefaultText));
    QCOMPARE(storedText(tablePath(), "IFOOBAR"), cp(kDefaultText));
    // The tree and the status bar stay on the line whose record the memo edits.
    const QModelIndex edited = m_window->treeModel().indexOf(m_window->document().nodeAt(1));
    QCOMPARE(m_window->tree()->currentIndex(), edited);
    QVERIFY(m_window->tree()->selectionModel()->isSelected(edited));
    QCOMPARE(find<QLabel>("StatusPanel1")->text().trimmed(), u"SLANGUAGE"_s);
    // This is the line's position in the tree; the record number of SLANGUAGE would be 2.
    QCOMPARE(find<QLabel>("StatusPanel0")->text(), u"1"_s);

    // Mended, it goes to the record it was typed for.
    QTest::mouseClick(memo()->viewport(), Qt::LeftButton);
    // From "żЖóЖ€" with the cursor at the end: left and backspace remove the second Ж, left again
    // passes ó, and the next backspace removes the first, leaving "żó€".
    QTest::keyClick(memo(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo(), Qt::Key_Left);
    QTest::keyClick(memo(), Qt::Key_Backspace);
    QTest::keyClick(memo(), Qt::Key_Left);
    QTest::keyClick(memo(), Qt::Key_Backspace);
    click(3);
    QCOMPARE(storedText(tablePath(), "SLANGUAGE"), cp(u"żó€"_s));
    QCOMPARE(memo()->toPlainText(), kDefaultText);
    // One warning for the button and one for the click on the other line; posting the mended text
    // raised none.
    QCOMPARE(m_prompts->shownTexts().size(), 2);
}

// The tests use real widgets, so they need the QApplication this macro creates.
QTEST_MAIN(TestDescriptionController)
#include "tst_descriptioncontroller.moc"
