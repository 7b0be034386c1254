/*
 * Chooses and adds games by real mouse clicks in a shown menu, then compares the session, the
 * shown file, the menus and the disk with what the choice should lead to. Answers to prompts are
 * queued before the click, because the controller asks while the click is being handled. init()
 * writes a list of two games, hands the controller its widgets and folders and loads the list;
 * launch plans go to a recording function. The tests choose Gothic first, so that a refused or
 * failed step has a known state to stay in.
 */
#include "DiskLimits.h"
#include "GamesFiles.h"
#include "ProgramParts.h"
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "common/SessionState.h"
#include "common/Settings.h"
#include "document/DocumentFile.h"
#include "document/IniDocument.h"
#include "games/GamesController.h"
#include "games/GamesMenu.h"
#include "games/TFNowaGra.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Lets the answer type be a column of the test data and be read back with QFETCH.
Q_DECLARE_METATYPE(UserPrompts::Answer)

// The games controller built on its own, without the main window: its settings (in a scratch
// program folder), prompts, shown file and menus are the ones handed to it.
class TestGamesAlone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void choosingTheActiveGame_data();
    void choosingTheActiveGame();
    void choosingAGameWithoutItsFile();
    void addingAGame_data();
    void addingAGame();

private:
    QString path(const QString &relative) const { return m_parts.path(relative); }
    QString gamesList() const { return path(u"zantix_ini.INI"_s); }
    // Opens the "Gra" menu and clicks the item, as the user does.
    void clickItem(QAction *item);

    ProgramParts m_parts;
    // Parent of the menus and actions made in init(), which go when it goes; m_gameMenu and m_add
    // only point into it.
    std::unique_ptr<QWidget> m_window;
    QMenu *m_gameMenu = nullptr;
    QAction *m_add = nullptr;
    std::unique_ptr<GamesController> m_games;
    // Launch plans the controller asked to start. No program is run, so an empty list means that
    // nothing was asked for.
    QList<LaunchPlan> m_started;
};

void TestGamesAlone::init()
{
    // The folder is used as a plain prefix for the file name, so it has to end in a separator.
    QVERIFY(m_parts.make([](const QString &folder) {
        writeGamesList(folder, folder + u"zantix_ini.INI"_s, {u"Gothic"_s, u"Risen"_s});
    }));
    // A wording of its own lets choosingAGameWithoutItsFile() tell that the warning came from the
    // message table handed in here.
    m_parts.setOwnMessage(MessageTable::GameConfigMissing, u"own: no configuration file"_s);

    m_window = std::make_unique<QWidget>();
    m_gameMenu = new QMenu(u"Gra"_s, m_window.get());
    GamesWidgets widgets;
    widgets.window = m_window.get();
    widgets.gameMenu = m_gameMenu;
    m_add = m_gameMenu->addAction(u"Dodaj"_s);
    widgets.add = m_add;
    widgets.editMenu = m_gameMenu->addMenu(u"Edytuj"_s);
    widgets.deleteMenu = m_gameMenu->addMenu(u"Usuń"_s);
    widgets.listEdit = new QAction(m_window.get());
    widgets.runGame = new QAction(m_window.get());
    m_gameMenu->addSeparator();

    RegistryRoots roots;
    roots.home = path(u"home"_s);
    // A default-constructed environment is empty. Together with the scratch home and documents
    // folders it keeps the tester's own machine out of the results.
    roots.environment = QProcessEnvironment();
    roots.documentsFolder = path(u"Documents"_s);
    m_started.clear();
    m_games = std::make_unique<GamesController>(
        *m_parts.session, *m_parts.prompts, *m_parts.settings, *m_parts.file, widgets, roots,
        [this](const LaunchPlan &plan, QString *) {
            // Recording the plan and returning true tells the controller that the start succeeded.
            m_started.append(plan);
            return true;
        },
        nullptr);
    m_games->loadGames();
    QCOMPARE(m_games->menu().gameItems().size(), 2);
}

void TestGamesAlone::cleanup()
{
    // The controller works on the window's menus and on the objects in m_parts, so it goes first
    // and the parts last. After this m_gameMenu and m_add are stale until the next init().
    m_games.reset();
    m_window.reset();
    const QString problems = m_parts.release();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestGamesAlone::clickItem(QAction *item)
{
    // The menu has to be on screen before the click, since the item's position is taken from its
    // laid-out geometry. Waiting for it to close keeps one click from running into the next.
    m_gameMenu->popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(m_gameMenu));
    QTest::mouseClick(m_gameMenu, Qt::LeftButton, {}, m_gameMenu->actionGeometry(item).center());
    QTRY_VERIFY(!m_gameMenu->isVisible());
}

void TestGamesAlone::choosingTheActiveGame_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<UserPrompts::Answer>("answer");
    QTest::addColumn<bool>("activated");
    // The answer in this row is not used: without an edit no question is queued.
    QTest::newRow("nothing unsaved") << false << UserPrompts::Answer::No << true;
    QTest::newRow("unsaved, given up") << true << UserPrompts::Answer::No << true;
    QTest::newRow("unsaved, cancelled") << true << UserPrompts::Answer::Cancel << false;
}

void TestGamesAlone::choosingTheActiveGame()
{
    QFETCH(bool, edited);
    QFETCH(UserPrompts::Answer, answer);
    QFETCH(bool, activated);
    clickItem(m_games->menu().gameItems().at(0));
    QCOMPARE(m_parts.file->path(), path(u"games/Gothic/game.ini"_s));
    if (edited) {
        // Node 0 is the section header and node 1 its first key, so this changes a value and
        // leaves the header alone.
        m_parts.file->document().setText(m_parts.file->document().nodeAt(1), "key=2");
        QVERIFY(m_parts.file->modified());
        m_parts.prompts->answerQuestion(answer);
    }
    // Both spies start after Gothic was chosen, so they count the second choice alone.
    QSignalSpy caption(m_parts.session.get(), &SessionState::gameChanged);
    QSignalSpy chosen(m_games.get(), &GamesController::descriptionTableChosen);

    clickItem(m_games->menu().gameItems().at(1));

    // Cancelling must leave everything at Gothic: index 0, its path, its executable, its table,
    // and the file still modified. The checks below use this one name for both outcomes.
    const QString game = activated ? u"Risen"_s : u"Gothic"_s;
    QCOMPARE(m_parts.file->path(), path(u"games/"_s + game + u"/game.ini"_s));
    QCOMPARE(m_parts.file->document().first()->text().toByteArray(), "[" + game.toUtf8() + "]");
    QCOMPARE(m_parts.file->modified(), !activated);
    QCOMPARE(m_parts.session->activeGame(), activated ? 1 : 0);
    QCOMPARE(m_parts.session->gameName(), game);
    QCOMPARE(m_parts.session->gameProducer(), u'P' + game);
    QCOMPARE(m_parts.session->currentExePath(), path(u"games/"_s + game + u"/game.exe"_s));
    QVERIFY(m_parts.session->runGameAllowed());
    QCOMPARE(m_parts.session->gameDir(), m_parts.settings->programDir() + game);
    QCOMPARE(m_games->descriptionTableName(), game + u"_PLK.dbf"_s);
    // The caption hears of the new game once.
    QCOMPARE(caption.size(), activated ? 1 : 0);
    QCOMPARE(chosen.size(), activated ? 1 : 0);
    QVERIFY(m_started.isEmpty());
}

void TestGamesAlone::choosingAGameWithoutItsFile()
{
    clickItem(m_games->menu().gameItems().at(0));
    // The file goes only after the menus were built and Gothic was shown, so the item can still be
    // clicked and there is a shown game to keep.
    QVERIFY(QFile::remove(path(u"games/Risen/game.ini"_s)));
    m_parts.prompts->expectWarning(u"own: no configuration file"_s);

    clickItem(m_games->menu().gameItems().at(1));

    QVERIFY(m_parts.prompts->shownTexts().constLast().contains(
        QDir::toNativeSeparators(path(u"games/Risen/game.ini"_s))));
    QCOMPARE(m_parts.file->path(), path(u"games/Gothic/game.ini"_s));
    QCOMPARE(m_parts.session->gameName(), u"Gothic"_s);
}

void TestGamesAlone::addingAGame_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("written") << false;
    QTest::newRow("games list cannot grow") << true;
}

void TestGamesAlone::addingAGame()
{
    QFETCH(bool, diskFull);
    clickItem(m_games->menu().gameItems().at(0));
    makeFile(path(u"new/new.ini"_s), "[New]\r\n");
    // The old content serves twice: its length is the size limit, and its bytes are what the list
    // must still hold after a failed write.
    const QByteArray before = readAll(gamesList());
    m_parts.prompts->fillDialog = [this](QDialog &dialog) {
        const auto box = [&dialog](const char *name) {
            return dialog.findChild<QLineEdit *>(QLatin1String(name));
        };
        QTest::keyClicks(box("ENowaNAmeGame"), u"Gothic 3"_s);
        QTest::keyClicks(box("ENowaSciezkaEXE"), path(u"new/g3.exe"_s));
        QTest::keyClicks(box("ENowaSciezkaINI"), path(u"new/new.ini"_s));
        QTest::keyClicks(box("ENowaSubKatalog"), u"Gothic3"_s);
    };
    m_parts.prompts->answerDialog(TFNowaGra::Add, u"FNowaGra"_s);
    if (diskFull)
        m_parts.prompts->expectWarning(QDir::toNativeSeparators(gamesList()));
    std::optional<FileSizeLimit> limit;
    if (diskFull) {
        // A limit equal to the present size leaves no room for even one more byte in the games
        // list. The optional lets the limit cover the click and nothing else.
        limit.emplace(rlim_t(before.size()));
        QVERIFY(limit->isSet());
    }
    clickItem(m_add);
    limit.reset();

    QCOMPARE(m_games->games().count(), diskFull ? 2 : 3);
    QCOMPARE(m_games->menu().gameItems().size(), diskFull ? 2 : 3);
    // The check takes in the header and the first key together, so a header written alone would
    // not pass.
    QCOMPARE(readAll(gamesList()).contains("[Gothic 3]\r\nnazwa=Gothic 3\r\n"), !diskFull);
    QCOMPARE(QFileInfo(path(u"Gothic3"_s)).isDir(), !diskFull);
    // The old entries have indexes 0 and 1, so an added game becomes 2 and is activated at once.
    // After a failed write Gothic stays active at 0.
    QCOMPARE(m_parts.session->activeGame(), diskFull ? 0 : 2);
    QCOMPARE(m_parts.file->path(),
             diskFull ? path(u"games/Gothic/game.ini"_s) : path(u"new/new.ini"_s));
    QCOMPARE(m_parts.session->gameName(), diskFull ? u"Gothic"_s : u"Gothic 3"_s);
    QCOMPARE(m_parts.session->gameDir(),
             m_parts.settings->programDir() + (diskFull ? u"Gothic"_s : u"Gothic3"_s));
    // The new game's executable is not there: "Uruchom grę" has nothing to start.
    QCOMPARE(m_parts.session->runGameAllowed(), diskFull);
    // Not one byte of a half-written entry may remain.
    if (diskFull)
        QCOMPARE(readAll(gamesList()), before);
}

QTEST_MAIN(TestGamesAlone)
#include "tst_gamesalone.moc"
