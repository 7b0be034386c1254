/*
 * Drives the main window under Qt Test and checks its control names, layout, state codes, file
 * handling, closing and stored settings. A fixture supplies the scratch folder, the scripted
 * prompts and what a window is built from. Answers are queued on the prompts first, then the
 * action that asks for them is run, and its results are read straight after the call. Tests that
 * need a document load one small sample and compare titles, labels, the tree, the modified flag or
 * the bytes on disk. The fixture's closing report can still fail a test whose own checks passed.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "Version.h"
#include "WindowFixture.h"
#include "app/TAboutBox.h"
#include "app/TFOblivionMain.h"
#include "app/TZAnulujClose.h"
#include "common/Settings.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// Mixes bare LF with CRLF and holds one blank line, so a load and a save have something to
// normalise. Six lines carry text: a comment, two headings and three keys.
const QByteArray kSample = "; top comment\n[General]\nsLanguage=ENGLISH\n\niSize W=1024\n"
                           "[Display]\r\nfGamma=1.0000\r\n";
// What a save must make of kSample: CRLF on all six lines, the blank line gone, and the blank
// inside "iSize W" untouched.
const QByteArray kSampleSaved = "; top comment\r\n[General]\r\nsLanguage=ENGLISH\r\n"
                                "iSize W=1024\r\n[Display]\r\nfGamma=1.0000\r\n";

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function, and around each row where a
    // function has a matching _data slot, so no row sees the files or prompts of the one before.
    void init();
    void cleanup();
    void controlsCarryTheirNames_data();
    void controlsCarryTheirNames();
    void layoutAndLook();
    void updateStateCodes();
    void hintsReachTheStatusBarOnlyWhenWanted();
    void openShowsTheFileAsATree();
    void openCancelledChangesNothing();
    void openingADirectoryWarnsAndKeepsRunning();
    void saveWritesCrLfUnderTheChosenName_data();
    void saveWritesCrLfUnderTheChosenName();
    void pathPanelMarksAReadOnlyFile();
    void failedSaveKeepsModified();
    void closingSequence_data();
    void closingSequence();
    void unmodifiedWindowClosesWithoutAsking();
    void fontAndColourKeepUnsavedChanges();
    void languageMenuHiddenUnlessVerLangActiveIsOne();
    void geometryIsKeptBetweenRuns();
    void aboutBoxShowsTheBuildVersion();
    void doubleClickOpensTheAboutBoxOnlyOnTheBackground_data();
    void doubleClickOpensTheAboutBoxOnlyOnTheBackground();

private:
    // Must stay above the three references below, because members are initialised in the order of
    // their declaration.
    WindowFixture m_fixture;
    // These are references to the fixture's smart pointers, not to what they hold, so they stay
    // right when the fixture puts a new object into one of them.
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void startSettings(const QByteArray &settingsFile = {});
    void loadSample(TFOblivionMain &window);
};

// Sets up the shared settings again in the middle of a test. It has to run before the window that
// is to see the new values is constructed.
void TestMainWindow::startSettings(const QByteArray &settingsFile)
{
    // Empty bytes leave the settings file on disk as it is, which lets a test read back what a
    // closed window stored there.
    if (!settingsFile.isEmpty())
        makeFile(path(QStringLiteral("zantix_ini_Src.INI")), settingsFile);
    // The name given here has no suffix, while the file written above adds "_Src.INI" to the same
    // stem. The two must be changed together.
    Settings::instance().initialize(path(QStringLiteral("zantix_ini")));
}

void TestMainWindow::init()
{
    QVERIFY(m_fixture.start());
}

// finish() returns its findings as text. An empty string passes, and anything else fails the test
// that has just run, with that text as the message.
void TestMainWindow::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// Leaves the window showing an unmodified Game.ini. The answer is queued before the command
// because the command asks for the file while it runs. Only the file prompt is answered, so call
// this on a window without unsaved changes.
void TestMainWindow::loadSample(TFOblivionMain &window)
{
    makeFile(path(QStringLiteral("Game.ini")), kSample);
    m_prompts->answerOpenFile(path(QStringLiteral("Game.ini")));
    window.CzytajZANTIXIniExecute();
}

// Each row pairs an object name with its Polish caption. The name is the key because captions
// repeat: "Edytuj", "Usuń", "Dodaj" and "Powrót" each belong to two controls.
void TestMainWindow::controlsCarryTheirNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Captions are compared character by character, so the one-character ellipsis in "Zapisz
    // jako…" and the three dots in "Zapisz jako ..." are different texts.
    const std::pair<const char *, const char *> actions[] = {
        {"Add1", "Dodaj"},
        {"ZapiszJako", "Zapisz jako…"},
        {"EdycjaListyGame", "Edycja listy gier"},
        {"Nowewyszukiwanie1", "Nowe wyszukiwanie"},
        {"Pokawyniki1", "Pokaż wyniki"},
        {"RunGame", "Uruchom grę"},
        {"VerAdd", "Dodaj"},
        {"Czcionka1", "Czcionka"},
        {"TloTree1", "Kolor tła"},
        {"InfoProgram", "O programie"},
        {"Raport1", "Raport"},
        {"Naprawatabel1", "Naprawa tabel"},
        {"Zakocz1", "Wyjście"},
        {"PowrotIDT", "Powrót"},
        {"RozwinListe", "Rozwiń litę"},
        {"ZwinListe", "Zwiń listę"},
        {"KopiaRow", "Duplikat"},
        {"DrukujIDT", "Drukuj"},
        {"DodajSINI", "Dodaj linię"},
        {"DodajKINI", "Dodaj sublinię"},
        {"KasujLinie", "Kasuj linię"},
        {"PrzeniesWiersz", "Przenieś"},
        {"MenuItemPowrot", "Powrót"},
        {"MenuItemLoad", "Pobierz plik opisu"},
        {"MenuItemRestore", "Przywróć domyślny"},
        {"MenuItemSave", "Zapisz jako ..."},
        {"UzupelnijOpis1", "Pobierz opisy"},
        {"SelectAll", "Zaznacz wszystko"},
        {"CopyM", "Kopjuj"},
        {"DeleteM", "Wytnij"},
        {"PasteM", "Wklej"},
        // One entry of each language menu for each language record.
        {"PUL0", "polski"},
        {"MLE0", "polski"},
        {"MLD0", "polski"},
    };
    // Object names are plain ASCII, but the captions hold Polish letters and have to be decoded as
    // UTF-8.
    for (const auto &[name, caption] : actions)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
    // Submenus are looked up as QMenu and not as QAction. The "menu:" prefix in the row's data
    // tells the test which of the two to search for.
    const std::pair<const char *, const char *> menus[] = {
        {"Gra1", "Gra"},       {"EditGameMnu", "Edytuj"},
        {"Delete1", "Usuń"},   {"Wersjejzykowe1", "Wersje językowe"},
        {"VerEdit", "Edytuj"}, {"VerDel", "Usuń"},
        {"Inne1", "Inne"},     {"CompareFilesIni", "Porównaj INI"},
    };
    for (const auto &[name, caption] : menus)
        QTest::newRow(name) << QStringLiteral("menu:") + QString::fromLatin1(name)
                            << QString::fromUtf8(caption);
}

void TestMainWindow::controlsCarryTheirNames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    TFOblivionMain window(m_fixture.windows);
    if (name.startsWith(QStringLiteral("menu:"))) {
        // Drops the five characters of "menu:", so "menu:Gra1" searches for "Gra1". findChild also
        // matches the type and gives null for an object of another class, hence the check before
        // the title is read.
        auto *menu = window.findChild<QMenu *>(name.mid(5));
        QVERIFY2(menu, qPrintable(name));
        // A leading "&" only marks the Alt+letter key of a menu bar item.
        QCOMPARE(menu->title().remove(u'&'), caption);
    } else {
        auto *action = window.findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text().remove(u'&'), caption);
    }
}

// Checks the fixed measures first, on a window not yet shown, and then what depends on layout and
// painting, which needs the window on screen.
void TestMainWindow::layoutAndLook()
{
    TFOblivionMain window(m_fixture.windows);
    // The list mixes widgets with menus, so the search asks for plain QObject. Only the presence
    // of each name is checked here.
    for (const char *name : {"MainMenuINI",
                             "ToolBar1",
                             "BWczytajPolik",
                             "BZapiszPolik",
                             "ABLng",
                             "LZANTIXINI",
                             "PG2Host",
                             "RPG20",
                             "RPG21",
                             "TreeViewINI",
                             "DragPanelKey",
                             "DragPanelMove",
                             "DragPanelDiff",
                             "SplitterINI",
                             "RPG22",
                             "AutoPanel1",
                             "RPG22Save",
                             "RPG22Cancel",
                             "DBMText",
                             "PG3",
                             "SearchText",
                             "ButtonINIPrev",
                             "ButtonININext",
                             "CBLiterki",
                             "CBFragment",
                             "ImageWWW",
                             "StatusBarIni",
                             "PopupMenutINI",
                             "PopupMenuOpisIni",
                             "PopupMenuLng"}) {
        QVERIFY2(window.findChild<QObject *>(QLatin1String(name)), name);
    }
    // Size and position are read before show(), while no window manager has had a chance to alter
    // them.
    QCOMPARE(window.size(), QSize(907, 660));
    QCOMPARE(window.pos(), QPoint(177, 112));
    QTreeView *tree = window.tree();
    QCOMPARE(tree->indentation(), 19);
    QCOMPARE(tree->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(tree->font().pixelSize(), 16);
    QCOMPARE(tree->palette().color(QPalette::Base), QColor(240, 251, 255));
    QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("PG3"))->height(), 102);
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("ToolBar1"))->height(), 27);
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("StatusPanel0"))->width(), 32);
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("StatusPanel1"))->width(), 450);
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("DragPanelDiff"))->geometry().left(), 470);
    // isVisible() would be false for any child of a window that is not shown yet. isHidden() is
    // true here only if the panel itself was hidden.
    for (const char *hidden : {"DragPanelKey", "DragPanelMove", "DragPanelDiff"})
        QVERIFY(window.findChild<QWidget *>(QLatin1String(hidden))->isHidden());
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("Raport1"))->isVisible(), false);
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("EdycjaListyGame"))->isVisible(), false);
    // With no game set and no file open, the title ends after the colon and has no "[*]" mark.
    QCOMPARE(window.windowTitle(), QStringLiteral("Plik konfiguracyjny gry: "));

    auto *next = window.findChild<QWidget *>(QStringLiteral("ButtonININext"));
    // The tooltip and the "What's this" text are two separate properties with different wording.
    // The double blank in the tooltip is part of the expected text.
    QCOMPARE(next->toolTip(), QStringLiteral("Rozpocznij szukanie  wpisanego ciągu znaków"));
    QCOMPARE(next->whatsThis(), QStringLiteral("Szukaj w dół"));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This height comes from the layout, so it is read only once the window is exposed.
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("RPG22"))->height(), 144);
    auto *diff = window.findChild<QWidget *>(QStringLiteral("DragPanelDiff"));
    auto *area = window.findChild<QWidget *>(QStringLiteral("RPG21"));
    window.resize(1100, 800);
    // A resize reaches the child panels through later events, so the check polls until it holds.
    // The panel starts 10 pixels down and is 10 shorter than the area: an area 400 high gives a
    // panel of 390.
    QTRY_COMPARE(diff->height(), area->height() - 10);
    QCOMPARE(diff->y(), 10);
    // The bar between the tree and the description area is the window's teal.
    auto *splitter = window.findChild<QSplitter *>(QStringLiteral("SplitterINI"));
    QCOMPARE(splitter->handleWidth(), 9);
    // QSplitter hides handle 0, so handle 1 is the bar between the first two widgets. The image is
    // in device pixels, so the height of 9 holds at a display scale of 1.
    const QImage bar = splitter->handle(1)->grab().toImage();
    QCOMPARE(bar.height(), 9);
    // Samples the first, the middle and the last of the nine pixel rows, at the left edge, the
    // centre and the right edge, so a frame or a grip drawn on the bar would show.
    for (const QPoint at : {QPoint(0, 0), QPoint(bar.width() / 2, 4), QPoint(bar.width() - 1, 8)})
        QCOMPARE(bar.pixelColor(at), QColor(0, 128, 128));
    // The open and the save button each show a picture, and not the same one.
    QList<QImage> pictures;
    for (const char *name : {"BWczytajPolik", "BZapiszPolik"}) {
        // Both grabs are brought to one pixel format, so that the colour counts and the final
        // comparison of the two images do not depend on how each was grabbed.
        const QImage button = window.findChild<QWidget *>(QLatin1String(name))
                                  ->grab()
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        // The pixel just inside the corner serves as the background colour. Each pixel that
        // differs from it adds one to the count, and more than 80 of them count as a picture.
        const QRgb background = button.pixel(1, 1);
        int drawn = 0;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x)
                drawn += button.pixel(x, y) != background;
        QVERIFY2(drawn > 80, name);
        pictures.append(button);
    }
    QVERIFY(pictures[0] != pictures[1]);
}

// Sends state codes one at a time and checks what each changes. The steps share one window, and
// the later ones rely on the title and the last code left by the earlier ones.
void TestMainWindow::updateStateCodes()
{
    TFOblivionMain window(m_fixture.windows);
    window.session().setGame(QStringLiteral("Oblivion"), QStringLiteral("Bethesda"));
    window.UpdateState(StateCode::Caption);
    // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as written,
    // whether or not the asterisk is being displayed.
    QCOMPARE(window.windowTitle(), QStringLiteral("Bethesda: Oblivion[*]"));
    QCOMPARE(int(window.session().lastStateCode()), 0);

    // Fills the panel and turns the flag on first, so that the reset has something to clear.
    // Without this both checks would pass on a window that did nothing.
    window.findChild<QLabel *>(QStringLiteral("StatusPanel1"))->setText(QStringLiteral("KEY"));
    window.session().setAutoHint(true);
    window.UpdateState(StateCode::StatusReset);
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text().isEmpty());
    QVERIFY(!window.session().autoHint());

    QVERIFY(!window.file().modified());
    window.UpdateState(StateCode::Modified);
    QVERIFY(window.file().modified());

    auto *run = window.findChild<QAction *>(QStringLiteral("RunGame"));
    // Tests both values of the flag, so neither check can pass merely because of the action's
    // initial state.
    window.session().setRunGameAllowed(true);
    window.UpdateState(StateCode::RunGameItem);
    QVERIFY(run->isEnabled());
    window.session().setRunGameAllowed(false);
    window.UpdateState(StateCode::RunGameItem);
    QVERIFY(!run->isEnabled());

    // A code without a meaning of its own is still recorded as the last one, but leaves the title
    // alone.
    window.UpdateState(StateCode(99));
    QCOMPARE(int(window.session().lastStateCode()), 99);
    QCOMPARE(window.windowTitle(), QStringLiteral("Bethesda: Oblivion[*]"));

    // A change of the game or the flag shows without a code.
    window.session().setGame(QStringLiteral("Morrowind"), QStringLiteral("Bethesda"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Bethesda: Morrowind[*]"));
    window.session().setRunGameAllowed(true);
    QVERIFY(run->isEnabled());
    // Still 99, so the title and the action followed the session directly and not through another
    // UpdateState() call.
    QCOMPARE(int(window.session().lastStateCode()), 99);
}

// Sends the same tip twice, with only the session's flag changed between. sendEvent() delivers at
// once and does not take ownership, so one event on the stack serves both times.
void TestMainWindow::hintsReachTheStatusBarOnlyWhenWanted()
{
    TFOblivionMain window(m_fixture.windows);
    QStatusTipEvent tip(QStringLiteral("Zmień język"));
    QApplication::sendEvent(&window, &tip);
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
    window.session().setAutoHint(true);
    QApplication::sendEvent(&window, &tip);
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Zmień język"));
}

// Opens a file over a window with unsaved changes and a stored program path, then checks that
// nothing of the earlier state remains.
void TestMainWindow::openShowsTheFileAsATree()
{
    TFOblivionMain window(m_fixture.windows);
    window.session().setCurrentExePath(QStringLiteral("/games/run.exe"));
    window.UpdateState(StateCode::Modified);
    makeFile(path(QStringLiteral("Game.ini")), kSample);
    // The file is chosen, then the unsaved changes are given up.
    m_prompts->answerOpenFile(path(QStringLiteral("Game.ini")))
        .answerQuestion(false, QStringLiteral("Zapisać ?"));
    window.CzytajZANTIXIniExecute();

    // The prompts object records what the window asked for, so title, filters and suffix can be
    // checked after the call.
    const FileDialogRequest request = m_prompts->fileRequests().constFirst();
    QCOMPARE(request.title, QStringLiteral("Odczyt pliku konfiguracyjnego"));
    QVERIFY(request.filters.constFirst().startsWith(QStringLiteral("*.ini")));
    QCOMPARE(request.defaultSuffix, QStringLiteral("ini"));

    QCOMPARE(window.file().path(), path(QStringLiteral("Game.ini")));
    QVERIFY(!window.file().modified());
    QVERIFY(window.session().currentExePath().isEmpty());
    // The part before the colon, where a game's publisher stood in the state code test, is empty
    // for a file opened by hand.
    QCOMPARE(window.windowTitle(), QStringLiteral(": Game.ini[*]"));
    QCOMPARE(int(window.session().lastStateCode()), 7);
    const IniTreeModel &model = window.treeModel();
    // Only lines without a heading above them and the headings themselves are top-level rows. The
    // blank line of the sample gets no row.
    QCOMPARE(model.rowCount(), 3); // the comment, [General], [Display]
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("[General]"));
    // The two keys of [General], sLanguage and "iSize W", are its children. The blank line between
    // them is not counted.
    QCOMPARE(model.rowCount(model.index(1, 0)), 2);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("LZANTIXINI"))->text(),
             QDir::toNativeSeparators(path(QStringLiteral("Game.ini"))));
}

void TestMainWindow::openCancelledChangesNothing()
{
    TFOblivionMain window(m_fixture.windows);
    loadSample(window);
    window.UpdateState(StateCode::Modified);
    // An empty path stands for a cancelled dialog. No answer about unsaved changes is queued,
    // because that question comes only after a file has been chosen.
    m_prompts->answerOpenFile(QString());
    window.CzytajZANTIXIniExecute();
    QVERIFY(window.file().modified());
    QCOMPARE(window.file().path(), path(QStringLiteral("Game.ini")));
    // The comment, two headings and three keys loaded before are all still there.
    QCOMPARE(window.document().count(), 6);
}

// A folder whose name ends in .ini looks like a valid choice but cannot be read as a file. The
// warning has to name it, and the document stays empty.
void TestMainWindow::openingADirectoryWarnsAndKeepsRunning()
{
    TFOblivionMain window(m_fixture.windows);
    QDir(m_dir->path()).mkdir(QStringLiteral("folder.ini"));
    m_prompts->answerOpenFile(path(QStringLiteral("folder.ini")))
        .expectWarning(QStringLiteral("folder.ini"));
    window.CzytajZANTIXIniExecute();
    QCOMPARE(window.document().count(), 0);
}

void TestMainWindow::saveWritesCrLfUnderTheChosenName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("caption");
    const QString game = QStringLiteral("Bethesda: Oblivion");
    QTest::newRow("cfg kept") << QStringLiteral("Out.cfg") << QStringLiteral("Out.cfg")
                              << QStringLiteral(": Out.cfg");
    QTest::newRow("upper-case CFG kept")
        << QStringLiteral("Out.CFG") << QStringLiteral("Out.CFG") << QStringLiteral(": Out.CFG");
    QTest::newRow("ini kept as chosen")
        << QStringLiteral("Out.ini") << QStringLiteral("Out.ini") << QStringLiteral(": Out.ini");
    QTest::newRow("other extension becomes INI")
        << QStringLiteral("Out.txt") << QStringLiteral("Out.INI") << QStringLiteral(": Out.INI");
    QTest::newRow("blanks trimmed")
        << QStringLiteral(" Out.INI ") << QStringLiteral("Out.INI") << QStringLiteral(": Out.INI");
    QTest::newRow("same file keeps the game's caption")
        << QStringLiteral("Game.ini") << QStringLiteral("Game.ini") << game;
}

void TestMainWindow::saveWritesCrLfUnderTheChosenName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, caption);
    TFOblivionMain window(m_fixture.windows);
    loadSample(window);
    window.session().setGame(QStringLiteral("Oblivion"), QStringLiteral("Bethesda"));
    window.UpdateState(StateCode::Caption);
    window.UpdateState(StateCode::Modified);
    window.show();
    window.activateWindow();
    // The save is started with Ctrl+Shift+S, and Qt matches shortcuts only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The blanks must surround the whole path. Passing " Out.INI " through path() would put the
    // first blank after the folder's slash, so the name is trimmed, expanded and then wrapped in
    // blanks again.
    const QString target =
        chosen.startsWith(u' ') ? u' ' + path(chosen.trimmed()) + u' ' : path(chosen);
    m_prompts->answerSaveFile(target);
    // Game.ini is the one target in these rows that already exists, so only that row queues an
    // answer to the overwrite question.
    if (written == QStringLiteral("Game.ini"))
        m_prompts->answerQuestion(true, QStringLiteral("nadpisać"));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_prompts->fileRequests().last().title, QStringLiteral("Zapis plku konfiguracyjnego"));
    // The dialog proposes the name of the file that is open now, not the name about to be chosen.
    QCOMPARE(m_prompts->fileRequests().last().fileName, QStringLiteral("Game.ini"));
    QCOMPARE(window.file().path(), path(written));
    QCOMPARE(readAll(path(written)), kSampleSaved);
    QVERIFY(!window.file().modified());
    // The window names the file that the next save writes.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("LZANTIXINI"))->text(),
             QDir::toNativeSeparators(path(written)));
    QCOMPARE(window.windowTitle(), caption + QStringLiteral("[*]"));
    // A second "save as" is opened and cancelled only to read the name it proposes, which must by
    // now be the one just written.
    m_prompts->answerSaveFile({});
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_prompts->fileRequests().last().fileName, QFileInfo(written).fileName());
    // The tool bar's button writes the new file where it is.
    window.UpdateState(StateCode::Modified);
    // No file answer is queued for this click, as the button saves to the known path without a
    // dialog. The flag set just before shows that the save took place.
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("BZapiszPolik")), Qt::LeftButton);
    QVERIFY(!window.file().modified());
}

void TestMainWindow::pathPanelMarksAReadOnlyFile()
{
    const QString game = path(QStringLiteral("Game.ini"));
    makeFile(game, kSample);
    // Write permission is taken away before the file is opened, so the label has to show the note
    // straight after loading.
    QVERIFY(QFile::setPermissions(game, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TFOblivionMain window(m_fixture.windows);
    m_prompts->answerOpenFile(game);
    window.CzytajZANTIXIniExecute();
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("LZANTIXINI"))->text(),
             QDir::toNativeSeparators(game) + QStringLiteral(" (tylko do odczytu)"));
    // Makes the file writable again before the scratch folder is cleared, since Windows does not
    // delete read-only files.
    QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner);
}

// The target's folder does not exist, so the file cannot be created. The modified flag must
// survive the failure, or a later close would drop the edits without asking.
void TestMainWindow::failedSaveKeepsModified()
{
    TFOblivionMain window(m_fixture.windows);
    loadSample(window);
    window.UpdateState(StateCode::Modified);
    m_prompts->answerSaveFile(path(QStringLiteral("no/such/folder/Out.ini")))
        .expectWarning(QStringLiteral("Out.ini"));
    window.findChild<QAction *>(QStringLiteral("ZapiszJako"))->trigger();
    QVERIFY(window.file().modified());
}

// Up to three prompts can follow one another, and each row says where the sequence ends. The two
// "No" answers differ: No to saving closes the window and gives up the edits, while No to the
// read-only question stops the save and keeps the window open.
void TestMainWindow::closingSequence_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("saveQuestion"); // -1 not asked, 0 No, 1 Yes
    QTest::addColumn<bool>("readOnly");    // the read-only question then answered No
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("Anuluj keeps the window")
        << int(TZAnulujClose::Cancel) << -1 << false << false << false;
    QTest::newRow("Zakończ closes without saving")
        << int(TZAnulujClose::Quit) << -1 << false << true << false;
    QTest::newRow("save, answered No, closes without writing")
        << int(TZAnulujClose::SaveAndQuit) << 0 << false << true << false;
    QTest::newRow("save, Yes, read-only file kept keeps the window")
        << int(TZAnulujClose::SaveAndQuit) << 1 << true << false << false;
    QTest::newRow("save, Yes, written in place closes")
        << int(TZAnulujClose::SaveAndQuit) << 1 << false << true << true;
}

void TestMainWindow::closingSequence()
{
    QFETCH(int, choice);
    QFETCH(int, saveQuestion);
    QFETCH(bool, readOnly);
    QFETCH(bool, closes);
    QFETCH(bool, written);

    TFOblivionMain window(m_fixture.windows);
    window.show();
    loadSample(window);
    window.UpdateState(StateCode::Modified);

    // Queued in the order in which close() asks: the closing dialog, then the save question, then
    // the one about the read-only file.
    m_prompts->answerDialog(choice, QStringLiteral("ZAnulujClose"));
    if (saveQuestion >= 0)
        m_prompts->answerQuestion(saveQuestion == 1, QStringLiteral("Zapisać ?"));
    const QString game = path(QStringLiteral("Game.ini"));
    if (readOnly) {
        // The file loses its write permission only after loading, so it is the save that has to
        // notice.
        QVERIFY(QFile::setPermissions(game, QFile::ReadOwner));
        m_prompts->answerQuestion(false, QStringLiteral("tylko do odczytu"));
    }
    // The loaded file still has its mixed line ends, so a save changes its bytes even though no
    // line was edited. That makes a plain comparison enough to tell whether it was written.
    const QByteArray before = readAll(game);
    const bool closed = window.close();
    // Comes before the checks, because a failing QCOMPARE returns from the function and would
    // leave the file read-only.
    QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(closed, closes);
    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(readAll(game) != before, written);
    QCOMPARE(window.document().count(), 6);
}

void TestMainWindow::unmodifiedWindowClosesWithoutAsking()
{
    TFOblivionMain window(m_fixture.windows);
    window.show();
    loadSample(window);
    // No closing dialog or question is scripted, since a window without changes closes directly.
    QVERIFY(window.close());
    // Closing stores the active game in the settings file.
    QVERIFY(readAll(path(QStringLiteral("zantix_ini_Src.INI"))).contains("ActiveGame=0"));
}

void TestMainWindow::fontAndColourKeepUnsavedChanges()
{
    TFOblivionMain window(m_fixture.windows);
    loadSample(window);
    IniDocument &document = window.document();
    // A changed line acts as a tracer: if restyling the tree read the file again, the text would
    // return to "; top comment".
    document.setText(document.first(), QByteArray("; edited"));
    window.UpdateState(StateCode::Modified);

    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPixelSize(20);
    // One answer for each of the two commands that follow: the font dialog first, then the colour
    // dialog.
    m_prompts->answerFont(chosen).answerColour(QColor(Qt::yellow));
    window.Czcionka1Click();
    window.TloTree1Click();
    QCOMPARE(window.tree()->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(window.tree()->palette().color(QPalette::Base), QColor(Qt::yellow));
    QCOMPARE(document.first()->text().toByteArray(), QByteArray("; edited"));
    QVERIFY(window.file().modified());

    // std::nullopt stands for a cancelled dialog. The font and colour chosen before must remain,
    // not fall back to the defaults.
    m_prompts->answerFont(std::nullopt).answerColour(std::nullopt);
    window.Czcionka1Click();
    window.TloTree1Click();
    QCOMPARE(window.tree()->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(window.tree()->palette().color(QPalette::Base), QColor(Qt::yellow));
}

void TestMainWindow::languageMenuHiddenUnlessVerLangActiveIsOne()
{
    // The value 2 shows that only 1 turns the menu on, not just any number other than 0. The
    // settings are replaced before the window is built.
    startSettings("[Main]\r\nVerLangActive=2\r\n");
    TFOblivionMain hidden(m_fixture.windows);
    QVERIFY(
        !hidden.findChild<QMenu *>(QStringLiteral("Wersjejzykowe1"))->menuAction()->isVisible());
    QCOMPARE(hidden.findChild<QToolButton *>(QStringLiteral("ABLng"))->text(),
             QStringLiteral("PLK"));
}

// Closing the first window stores its size, and the inner block destroys it before the settings
// are read again. The position is not compared, only 700 by 500.
void TestMainWindow::geometryIsKeptBetweenRuns()
{
    {
        TFOblivionMain window(m_fixture.windows);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(50, 60, 700, 500);
        QVERIFY(window.close());
    }
    startSettings();
    TFOblivionMain again(m_fixture.windows);
    QCOMPARE(again.geometry().size(), QSize(700, 500));
}

void TestMainWindow::aboutBoxShowsTheBuildVersion()
{
    TFOblivionMain window(m_fixture.windows);
    // Queued first, because the command shows the box and returns only after it has been answered.
    // The box outlives its closing, so its label can still be read.
    m_prompts->answerDialog(QDialog::Accepted, QStringLiteral("AboutBox"));
    window.OProgramieExecute();
    QCOMPARE(window.aboutBox().windowTitle(), QStringLiteral("Info"));
    auto *version = window.aboutBox().findChild<QLabel *>(QStringLiteral("Version"));
    QVERIFY(version->text().contains(QLatin1String(ZANTIX_VERSION_TEXT)));
}

void TestMainWindow::doubleClickOpensTheAboutBoxOnlyOnTheBackground_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the key editor's empty strip") << QStringLiteral("DragPanelKey") << false;
    QTest::newRow("the search bar's background") << QStringLiteral("PG3") << true;
}

// Opens the key editor, looks for a spot in the given panel that no control covers, and
// double-clicks there.
void TestMainWindow::doubleClickOpensTheAboutBoxOnlyOnTheBackground()
{
    QFETCH(QString, area);
    QFETCH(bool, opens);
    TFOblivionMain &window = m_fixture.makeWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    loadSample(window);
    // The key editor opens on a key line, as a double-click on it does.
    QTreeView *tree = window.tree();
    // A line under a collapsed heading has no rectangle in the view, so the tree is expanded
    // before the position is taken.
    tree->expandAll();
    // Top-level row 1 is [General], and its first child is the key line sLanguage=ENGLISH.
    const QModelIndex key = tree->model()->index(0, 0, tree->model()->index(1, 0));
    const QPoint line = tree->visualRect(key).center();
    // The view's mouse events go to its viewport, and visualRect() uses the viewport's
    // coordinates. Click, double-click and release follow one another as they do with a real
    // mouse.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, line);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, line);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, line);
    auto *panel = window.findChild<QWidget *>(area);
    // The key editor's strip is hidden until the double-click opens it, so its appearance is
    // waited for.
    QTRY_VERIFY(panel->isVisible());
    // A place in it where no control is: nothing deeper than a plain container.
    QPoint empty(-1, -1);
    // Scans row by row from the right edge in steps of 2 and stops at the first free point. A
    // panel 300 wide is probed at (297, 2), then (295, 2). A negative x means nothing was found
    // yet.
    for (int y = 2; y < panel->height() - 2 && empty.x() < 0; y += 2)
        for (int x = panel->width() - 3; x > 2 && empty.x() < 0; x -= 2) {
            const QWidget *hit = panel->childAt(x, y);
            // The class name is compared exactly, so labels, buttons and other QWidget subclasses
            // count as controls. A null hit means the panel itself lies at that point.
            if (!hit || QByteArray(hit->metaObject()->className()) == "QWidget")
                empty = QPoint(x, y);
        }
    QVERIFY(empty.x() >= 0);
    // For the key editor's strip no answer is queued, because no box may open there.
    if (opens)
        m_prompts->answerDialog(QDialog::Accepted, QStringLiteral("AboutBox"));
    QTest::mouseDClick(panel, Qt::LeftButton, {}, empty);
}

// Supplies main() with a QApplication. The moc file is included below because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
