/*
 * Drives the comparison of two INI files through a complete main window, from the menu item and
 * file dialog to the list of differences, the search in the tree and the key editor. A test writes
 * its files into a temporary folder, queues the answers and warnings the dialogs will ask for, and
 * only then triggers the action, since the prompt comes up while the action runs. Results are read
 * back from the panel's lines, the selected tree line and the editor. The window, the folder and
 * the prompts belong to one fixture that is set up before a test and checked after it.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/DragPanel.h"
#include "common/Settings.h"
#include "compare/CompareController.h"
#include "compare/DifferencesPanel.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

const QString Rule = QString(37, QLatin1Char('-'));
const QString Title1 = u"*   Plik 1 -> Plik 2    * "_s;
const QString Title2 = u"*   Plik 2 -> Plik 1    * "_s;

// As tree lines counted from 0 this is "[General]" 0, "sLanguage" 1, "iSize W" 2, "bOnly1" 3,
// "[Display]" 4 and "bFull Screen" 5. Tests use these positions, so a line added here shifts their
// expected numbers.
const QByteArray kFile1 = "[General]\r\nsLanguage=ENGLISH\r\niSize W=1024\r\nbOnly1=5\r\n"
                          "[Display]\r\nbFull Screen=0\r\n";
// Differs from kFile1 in one value, one key left out and one key of its own. The language differs
// in letter case only and must therefore not show up in kDifferences.
const QByteArray kFile2 = "[General]\r\nsLanguage=english\r\niSize W=800\r\n"
                          "[Display]\r\nbFull Screen=0\r\nsOnly2=x\r\n";
// Tests address these rows by number: 1 and 10 are the titles, 3 and 4 the two values of "iSize
// W", 6 the key missing in file 2, 12 the spacer and 13 the key missing in file 1. In row 13 the
// value is empty, because file 1 has none to show.
const QStringList kDifferences = {Rule,
                                  Title1,
                                  Rule,
                                  u"iSize W;  1024"_s,
                                  u"iSize W;  800"_s,
                                  Rule,
                                  u"bOnly1;  5 * "_s,
                                  QString(37, QLatin1Char('.')),
                                  Rule,
                                  Rule,
                                  Title2,
                                  Rule,
                                  QString(26, QLatin1Char(' ')),
                                  u"sOnly2;   * "_s,
                                  QString(37, QLatin1Char('.')),
                                  Rule};

// Expected texts come from the settings by number, so the tests do not depend on the wording of
// one language.
QString message(int number)
{
    return Settings::instance().messages().text(number);
}

} // namespace

class TestCompareController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void panelContents();
    void panelFollowsTheTreeArea();
    void comparisonUsesTheFilesOnDisk();
    void panelNamesTheComparedFiles_data();
    void panelNamesTheComparedFiles();
    void cancelledDialog();
    void selectedLineAfterAComparison_data();
    void selectedLineAfterAComparison();
    void closeAndShowAgain();
    void nothingOpenComparesNothing();
    void unreadableSecondFileIsReported();
    void findingAKeyInTheTree_data();
    void findingAKeyInTheTree();
    void copyingAValue_data();
    void copyingAValue();
    void copyingWithoutASelectedLine();
    void copyingIntoAnEmptyTree();

private:
    // Declared before the references below because they bind to its members. They refer to the
    // unique_ptr objects themselves, so they also see the window and prompts that are put there
    // later.
    WindowFixture m_fixture;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
    // Borrowed from the window and fetched again in init(), as the old pointers mean nothing once
    // another window is made.
    CompareController *m_compare = nullptr;
    DocumentController *m_document = nullptr;

    // Only builds the path inside the temporary folder. A subfolder named in it is not created
    // here.
    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
    void openFile1(const QByteArray &bytes);
    void compareWith(const QString &file2);
    void showWindow();
    // As the user does it: the menu bar's title, then the item of its menu.
    void chooseFromMenuBar(const char *item);
    // As the user does it: a click on the row, the right button, "Kopiuj wartość".
    void copyValueOfRow(int row);
    DifferencesPanel *panel() const { return m_compare->panel(); }
    template <typename T> T *find(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    // Goes from the tree's current index to its node and from there to the node's position in the
    // document, counted from 0. With kFile1 a result of 2 means "iSize W".
    int selectedTreeLine() const
    {
        return m_window->document().position(
            m_window->treeModel().node(m_window->tree()->currentIndex()));
    }
};

// Qt Test runs this before each test function, and for a data-driven one before each row, so no
// row sees the list or second file path left by another. The fixture has to start before it can
// make the window.
void TestCompareController::init()
{
    QVERIFY(m_fixture.start());
    m_fixture.makeWindow();
    m_document = m_window->documentController();
    QVERIFY(m_document);
    m_compare = m_window->compareController();
}

// The fixture hands back its complaints as text. Checking them here makes the test that caused
// them fail and prints the text with it.
void TestCompareController::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// Opens the bytes as "Game.ini" by way of the window's own open command. The bytes must give at
// least one document line; an empty file has to be opened without this helper. A failed check here
// leaves only the helper, and the calling test goes on.
void TestCompareController::openFile1(const QByteArray &bytes)
{
    makeFile(path("Game.ini"), bytes);
    m_prompts->answerOpenFile(path("Game.ini"));
    m_window->CzytajZANTIXIniExecute();
    QVERIFY(m_window->document().count() > 0);
}

// An empty path stands for a cancelled dialog. File 1 must be open already, otherwise no dialog
// appears and the queued answer is not asked for.
void TestCompareController::compareWith(const QString &file2)
{
    m_prompts->answerOpenFile(file2);
    find<QAction>("Nowewyszukiwanie1")->trigger();
}

// Needed by tests that click, check keyboard focus or ask isVisible(): without a shown window a
// child widget is never visible, and without an active one it has no focus.
void TestCompareController::showWindow()
{
    m_window->resize(900, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestCompareController::chooseFromMenuBar(const char *item)
{
    QAction *action = find<QAction>(item);
    QMenu *menu = nullptr;
    // The menu is found through the action it holds, so the test need not know the menu's name. It
    // must be a menu of the bar itself, because its title is clicked at the place the bar reports
    // for it.
    for (QMenu *candidate : m_window->findChildren<QMenu *>())
        if (candidate->actions().contains(action))
            menu = candidate;
    QVERIFY(menu);
    QMenuBar *bar = m_window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    // Waits for the menu before clicking into it, as the item's rectangle is only of use once the
    // menu is laid out and on screen.
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

void TestCompareController::panelContents()
{
    auto *frame = find<DragPanel>("DragPanelDiff");
    // The object name and the panel's accessor must lead to the same widget, since other tests use
    // both ways.
    QCOMPARE(panel()->frame(), frame);
    QVERIFY(frame->isHidden());
    QVERIFY(!frame->whatsThis().isEmpty());

    auto *title = find<QLabel>("LDiff");
    QCOMPARE(title, frame->titleStrip());
    QCOMPARE(title->text(), u"Lista róznic w plikach INI"_s);
    QCOMPARE(title->font().family(), u"Tahoma"_s);
    QVERIFY(title->font().bold());

    auto *list = find<QListView>("ListBoxDiff");
    QCOMPARE(list, panel()->list());
    QCOMPARE(list->font().family(), u"Tahoma"_s);
    QCOMPARE(list->font().pointSize(), 8);
    QCOMPARE(list->palette().color(QPalette::Text), QColor(128, 0, 0));
    // Compared with the list's own tool tip colour and not with a fixed one, so the check holds
    // under different system colours.
    QCOMPARE(list->palette().color(QPalette::Base), list->palette().color(QPalette::ToolTipBase));
    QVERIFY(!list->accessibleName().isEmpty());

    auto *close = find<QToolButton>("SBOKDiff");
    QCOMPARE(close->text(), u"Zamknij okno"_s);
    QCOMPARE(close->toolTip(), u"Zamknij"_s);
    QVERIFY(close->font().bold());
    QVERIFY(find<QWidget>("APDiff")->isAncestorOf(close));

    auto *menu = find<QMenu>("PopupMenuCopyDiff");
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(find<QAction>("Return2")->text(), u"Powrót"_s);
    QCOMPARE(find<QAction>("Kopiujwarto1")->text(), u"Kopiuj wartość"_s);

    // Both items are enabled with no file open. That a comparison then does nothing is decided
    // when the action runs, as nothingOpenComparesNothing() checks.
    QVERIFY(find<QAction>("Nowewyszukiwanie1")->isEnabled());
    QVERIFY(find<QAction>("Pokawyniki1")->isEnabled());
}

void TestCompareController::panelFollowsTheTreeArea()
{
    showWindow();
    auto *area = find<QWidget>("RPG21");
    QVERIFY(area);
    // One size is larger and one smaller than the 900 x 600 of showWindow(), so the panel has to
    // grow and to shrink. An area 500 high gives a panel 490 high at y = 10, while the width stays
    // at 360.
    for (const QSize size : {QSize(1000, 700), QSize(800, 500)}) {
        m_window->resize(size);
        // The height is waited for because the layout may follow the resize later; the position
        // and width are then read from the same layout.
        QTRY_COMPARE(panel()->frame()->height(), area->height() - 10);
        QCOMPARE(panel()->frame()->y(), 10);
        QCOMPARE(panel()->frame()->width(), 360);
    }
}

void TestCompareController::comparisonUsesTheFilesOnDisk()
{
    openFile1(kFile1);
    // An edit in the tree that was not saved takes no part.
    m_window->document().setText(m_window->document().nodeAt(3), "bOnly1=6");
    // Read after the edit, so the later check asks only whether comparing leaves the flag as it
    // was. The edited value 6 would show as "bOnly1;  6 * ", whereas kDifferences holds the 5 on
    // disk.
    const bool modified = m_window->file().modified();
    QDir().mkpath(path("sub"));
    makeFile(path("sub/Other.ini"), kFile2);
    compareWith(path("sub/Other.ini"));

    QCOMPARE(panel()->lines(), kDifferences);
    QVERIFY(!panel()->frame()->isHidden());
    // Row 1 is the title of the first block; row 0 above it is only a rule.
    QCOMPARE(panel()->selectedRow(), 1);
    QCOMPARE(m_compare->secondFilePath(), path("sub/Other.ini"));
    QCOMPARE(m_window->file().modified(), modified);

    const FileDialogRequest request = m_prompts->fileRequests().last();
    QCOMPARE(request.title, message(10));
    // Compared as QDir objects so that a different spelling of the same folder, such as a trailing
    // separator, does not matter.
    QCOMPARE(QDir(request.directory), QDir(m_dir->path()));
    QCOMPARE(request.filters.size(), 1);
    QVERIFY(request.filters.first().startsWith(u"*.ini"_s));
    QCOMPARE(request.defaultSuffix, u"ini"_s);
}

void TestCompareController::panelNamesTheComparedFiles_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("secondName");
    // Different file names are enough to tell the files apart, so no folder is added. With equal
    // names each one gets its folder in brackets.
    QTest::newRow("another name") << u"sub/Other.ini"_s << u"Game.ini"_s << u"Other.ini"_s;
    // The file and a copy of it: the folders tell which is which.
    QTest::newRow("same name elsewhere")
        << u"Backups/Game.ini"_s << u"Game.ini (%1)"_s << u"Game.ini (Backups)"_s;
}

void TestCompareController::panelNamesTheComparedFiles()
{
    QFETCH(QString, second);
    QFETCH(QString, firstName);
    QFETCH(QString, secondName);
    // The temporary folder's name is known only at run time and takes the place of %1. A name
    // without %1 comes back unchanged.
    firstName = firstName.arg(QDir(m_dir->path()).dirName());
    openFile1(kFile1);
    // Kept now because the window's own path changes to "Later.ini" further down, while the labels
    // must go on naming this file.
    const QString file1 = m_window->file().path();
    const QString file2 = m_dir->filePath(second);
    makeFile(file2, kFile2);
    showWindow();
    QLabel *labels[] = {panel()->fileLabel(0), panel()->fileLabel(1)};
    // Before any comparison the panel has no files to name.
    chooseFromMenuBar("Pokawyniki1");
    QVERIFY(!labels[0]->isVisible() && !labels[1]->isVisible());
    // The panel was shown without a comparison and is closed again, so that the next step also has
    // to bring it back.
    QTest::mouseClick(panel()->closeButton(), Qt::LeftButton);

    m_prompts->answerOpenFile(file2);
    chooseFromMenuBar("Nowewyszukiwanie1");
    QCOMPARE(panel()->lines(), kDifferences);
    QVERIFY(labels[0]->isVisible() && labels[1]->isVisible());
    QCOMPARE(labels[0]->text(), u"Plik 1: "_s + firstName);
    QCOMPARE(labels[1]->text(), u"Plik 2: "_s + secondName);
    QCOMPARE(labels[0]->toolTip(), QDir::toNativeSeparators(file1));
    QCOMPARE(labels[1]->toolTip(), QDir::toNativeSeparators(file2));
    // The header stays on the panel's top, above the list.
    QVERIFY(labels[1]->geometry().bottom() < panel()->list()->geometry().top());

    // Another file opened later leaves the names of what the list compared.
    makeFile(path("Later.ini"), kFile2);
    m_prompts->answerOpenFile(path("Later.ini"));
    // Opens through the keyboard shortcut sent to the tree. Unlike a comparison, this replaces
    // file 1 and must leave the list and its labels alone.
    QTest::keyClick(m_window->tree(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_window->file().path(), path("Later.ini"));
    QTest::mouseClick(panel()->closeButton(), Qt::LeftButton);
    chooseFromMenuBar("Pokawyniki1");
    QCOMPARE(labels[0]->text(), u"Plik 1: "_s + firstName);
    QCOMPARE(labels[0]->toolTip(), QDir::toNativeSeparators(file1));

    // The language chosen on the language button names them in its words.
    const QString languages = Settings::instance().languageDir();
    // Both language files are put in place before the menu pops up, and its second entry is then
    // chosen. The expected "File 1: " shows that this entry is the English one; only the words
    // around the file names change.
    for (const char *name : {"polish.xml", "english.xml"})
        makeFile(
            languages + QLatin1String(name),
            readAll(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/") + QLatin1String(name)));
    auto *languageMenu = find<QMenu>("PopupMenuLng");
    languageMenu->popup(QPoint(10, 10));
    QTest::mouseClick(languageMenu, Qt::LeftButton, {},
                      languageMenu->actionGeometry(languageMenu->actions().value(1)).center());
    QTRY_COMPARE(labels[0]->text(), u"File 1: "_s + firstName);
    QCOMPARE(labels[1]->text(), u"File 2: "_s + secondName);
}

void TestCompareController::cancelledDialog()
{
    openFile1(kFile1);
    // Before any choice a cancelled dialog does nothing.
    compareWith(QString());
    QVERIFY(panel()->frame()->isHidden());
    QVERIFY(panel()->lines().isEmpty());

    makeFile(path("Other.ini"), kFile2);
    compareWith(path("Other.ini"));
    QCOMPARE(panel()->lines(), kDifferences);
    panel()->closeButton()->click();

    // Later a cancelled dialog compares again with the file chosen before, read anew.
    makeFile(path("Other.ini"), kFile1);
    compareWith(QString());
    QCOMPARE(m_compare->secondFilePath(), path("Other.ini"));
    QVERIFY(panel()->lines().isEmpty());
    QVERIFY(!panel()->frame()->isHidden());
    // With no lines there is no title to select, hence -1 and not 1.
    QCOMPARE(panel()->selectedRow(), -1);
}

void TestCompareController::selectedLineAfterAComparison_data()
{
    QTest::addColumn<QByteArray>("file2");
    QTest::addColumn<QString>("selected");
    // The language now differs by more than letter case, so the first block has entries and its
    // title stands in row 1.
    QTest::newRow("block 1 shown") << QByteArray("[General]\r\nsLanguage=POLISH\r\n") << Title1;
    // File 2 holds everything file 1 has and one section more. The first block is then left out
    // altogether, and the title of the second moves up to row 1.
    QTest::newRow("block 2 only") << QByteArray(kFile1 + "[New]\r\nk=1\r\n") << Title2;
}

void TestCompareController::selectedLineAfterAComparison()
{
    QFETCH(QByteArray, file2);
    QFETCH(QString, selected);
    openFile1(kFile1);
    makeFile(path("Other.ini"), file2);
    compareWith(path("Other.ini"));
    QCOMPARE(panel()->selectedRow(), 1);
    QCOMPARE(panel()->lines().at(1), selected);
}

void TestCompareController::closeAndShowAgain()
{
    // "Pokaż wyniki" before any comparison shows the empty panel.
    find<QAction>("Pokawyniki1")->trigger();
    QVERIFY(!panel()->frame()->isHidden());
    QVERIFY(panel()->lines().isEmpty());

    openFile1(kFile1);
    makeFile(path("Other.ini"), kFile2);
    compareWith(path("Other.ini"));
    panel()->closeButton()->click();
    QVERIFY(panel()->frame()->isHidden());
    // Closing only hides the frame. The lines stay, and showing the panel again brings them back
    // without a dialog.
    QCOMPARE(panel()->lines(), kDifferences);
    find<QAction>("Pokawyniki1")->trigger();
    QVERIFY(!panel()->frame()->isHidden());
    QCOMPARE(panel()->lines(), kDifferences);
}

void TestCompareController::nothingOpenComparesNothing()
{
    makeFile(path("Other.ini"), kFile2);
    find<QAction>("Nowewyszukiwanie1")->trigger(); // no dialog: the script expects none
    QVERIFY(panel()->frame()->isHidden());
    QVERIFY(m_compare->secondFilePath().isEmpty());
}

void TestCompareController::unreadableSecondFileIsReported()
{
    openFile1(kFile1);
    makeFile(path("Other.ini"), kFile2);
    compareWith(path("Other.ini"));
    // A folder with the name of an INI file exists and can be chosen, yet cannot be read as a
    // file. This gives a read error without changing access rights.
    QDir().mkpath(path("Folder.ini"));
    m_prompts->answerOpenFile(path("Folder.ini"));
    m_prompts->expectWarning(QDir::toNativeSeparators(path("Folder.ini")));
    find<QAction>("Nowewyszukiwanie1")->trigger();
    // The list of the last comparison stays.
    QCOMPARE(panel()->lines(), kDifferences);
}

void TestCompareController::findingAKeyInTheTree_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("searchText");
    // Position in kFile1 counted from 0, so 2 is "iSize W" and 3 is "bOnly1". Rules and titles
    // hold no key: the search text becomes empty, and the search ends with the same message as for
    // an unknown key.
    QTest::addColumn<int>("treeLine"); // -1: nothing found, message 3
    QTest::newRow("value line, double click") << 3 << false << false << u"iSize W"_s << 2;
    QTest::newRow("value line, Enter") << 4 << true << false << u"iSize W"_s << 2;
    QTest::newRow("missing-key line") << 6 << false << false << u"bOnly1"_s << 3;
    QTest::newRow("key only in file 2") << 13 << true << false << u"sOnly2"_s << -1;
    QTest::newRow("rule") << 2 << false << false << QString() << -1;
    QTest::newRow("title") << 1 << true << false << QString() << -1;
    // The search bar's own options hold: file 2 writes this key in capitals.
    QTest::newRow("other case, case ignored") << 0 << true << false << u"ISIZE W"_s << 2;
    QTest::newRow("other case, case counts") << 0 << true << true << u"ISIZE W"_s << -1;
}

void TestCompareController::findingAKeyInTheTree()
{
    QFETCH(int, row);
    QFETCH(bool, byEnter);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, searchText);
    QFETCH(int, treeLine);

    openFile1(kFile1);
    showWindow();
    find<QCheckBox>("CBLiterki")->setChecked(caseSensitive);
    QByteArray file2 = kFile2;
    // Row 0 is a marker and not a row to act on. With the key in capitals in file 2, the first
    // block still pairs it with "iSize W", and the second block lists it again in file 2's
    // spelling, which puts that spelling into the search box.
    if (row == 0) {
        file2.replace("iSize W", "ISIZE W");
        row = 13; // "ISIZE W;  1024", the first line of block 2 after its spacer
    }
    makeFile(path("Other.ini"), file2);
    compareWith(path("Other.ini"));
    QListView *list = panel()->list();
    // Makes sure the row number still points at the key the data row means, before the result of
    // the search is judged.
    if (!searchText.isEmpty())
        QVERIFY(panel()->lines().at(row).startsWith(searchText + u';'));
    // The comparison itself must hand the focus to the list, or Enter would not work without a
    // click first.
    QVERIFY(list->hasFocus());
    // Queued before the key press or double click, because the warning appears while that event is
    // handled.
    if (treeLine < 0)
        m_prompts->expectWarning(message(3));
    const QModelIndex index = list->model()->index(row, 0);
    if (byEnter) {
        list->setCurrentIndex(index);
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        // A row outside the visible part has its rectangle outside the viewport, so it is scrolled
        // in first. The rectangle is in viewport coordinates, and so the events go to the viewport
        // and not to the list.
        list->scrollTo(index);
        const QPoint centre = list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
    QCOMPARE(find<QLineEdit>("SearchText")->text(), searchText);
    // Entering the search box selected the first line; a search that finds nothing stays there.
    QCOMPARE(selectedTreeLine(), treeLine < 0 ? 0 : treeLine);
    if (treeLine >= 0)
        QVERIFY(m_window->tree()->hasFocus());
}

// The left click matters: it selects the row whose value the menu item takes. The window must be
// shown, since the menu and the row are both clicked by their place on screen.
void TestCompareController::copyValueOfRow(int row)
{
    QListView *list = panel()->list();
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint centre = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    // What the right button's release delivers.
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre,
                            list->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(list->viewport(), &event);
    auto *menu = find<QMenu>("PopupMenuCopyDiff");
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(find<QAction>("Kopiujwarto1")).center());
    QTRY_VERIFY(!menu->isVisible());
}

void TestCompareController::copyingAValue_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("treeLine"); // -1: the key is not in the tree
    QTest::addColumn<QString>("value");
    QTest::newRow("value of file 2") << 4 << 2 << u"800"_s;
    // The text after the first ";" is taken without its outer blanks, and the star belongs to it:
    // "bOnly1;  5 * " gives "5 *".
    QTest::newRow("missing in file 2") << 6 << 3 << u"5 *"_s;
    // The line still selected (the first) would take the value of another key.
    QTest::newRow("missing in file 1") << 13 << -1 << QString();
}

void TestCompareController::copyingAValue()
{
    QFETCH(int, row);
    QFETCH(int, treeLine);
    QFETCH(QString, value);

    openFile1(kFile1);
    showWindow();
    makeFile(path("Other.ini"), kFile2);
    compareWith(path("Other.ini"));
    const QByteArray before = m_window->document().nodeAt(qMax(treeLine, 0))->text().toByteArray();
    // Opening is over, so from here on a set flag could only come from copying the value.
    m_window->file().setModified(false);
    if (treeLine < 0)
        m_prompts->expectWarning(message(3));
    copyValueOfRow(row);

    KeyEditorPanel *editor = m_document->keyEditor();
    if (treeLine < 0) {
        QVERIFY(editor->frame()->isHidden());
    } else {
        QCOMPARE(selectedTreeLine(), treeLine);
        QVERIFY(editor->frame()->isVisible());
        // The editor must be bound to the node found by key and not just show the right text, as
        // saving would write to that node.
        QCOMPARE(editor->node(), m_window->document().nodeAt(treeLine));
        QCOMPARE(editor->valueBox()->text(), value);
        QVERIFY(editor->valueBox()->hasFocus());
    }
    // Nothing reaches the tree before the editor is saved.
    QCOMPARE(m_window->document().nodeAt(qMax(treeLine, 0))->text(), before);
    QVERIFY(!m_window->file().modified());
}

// Nothing in the tree to carry the value to: no key editor, no message.
void TestCompareController::copyingIntoAnEmptyTree()
{
    makeFile(path("Empty.ini"), QByteArray());
    m_prompts->answerOpenFile(path("Empty.ini"));
    m_window->CzytajZANTIXIniExecute();
    QCOMPARE(m_window->document().count(), 0);
    showWindow();
    makeFile(path("Other.ini"), kFile2);
    compareWith(path("Other.ini"));
    // With file 1 empty there is no first block, so rule, title, rule and spacer take rows 0 to 3
    // and row 4 is the first key, "sLanguage;   * ".
    panel()->selectRow(4);
    find<QAction>("Kopiujwarto1")->trigger();
    QVERIFY(m_document->keyEditor()->frame()->isHidden());
}

void TestCompareController::copyingWithoutASelectedLine()
{
    openFile1(kFile1);
    makeFile(path("Other.ini"), kFile2);
    compareWith(path("Other.ini"));
    // The comparison has selected row 1, which is undone here. Only the selection goes; the
    // current index stays, so the code has to ask for the selection to see that no line is chosen.
    panel()->list()->selectionModel()->clearSelection();
    m_prompts->expectWarning(message(13));
    find<QAction>("Kopiujwarto1")->trigger();
    QVERIFY(m_document->keyEditor()->frame()->isHidden());
    // A double click or Enter without a selected line does nothing.
    const QString searchText = find<QLineEdit>("SearchText")->text();
    // Called directly, as a real double click would select the row under the mouse first. An
    // unchanged search box shows that no search was started.
    m_compare->ListBoxDiffDblClick();
    QCOMPARE(find<QLineEdit>("SearchText")->text(), searchText);
}

QTEST_MAIN(TestCompareController)
#include "tst_comparecontroller.moc"
