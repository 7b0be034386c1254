/*
 * Works the games controller inside the application's main window and follows each command through
 * to the list file, the game folders, the session, the menus and the caption. A test writes its
 * games list first and then calls start(), which makes the window and the controller and loads
 * that list. Prompts are answered from a script queued before the command, in the order in which
 * they will be asked. Launch plans are recorded, not run. Some tests call start() twice to see
 * what the next program start reads from the files the first one left.
 */
#include "DiskLimits.h"
#include "GamesFiles.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "document/IniDocument.h"
#include "games/GamesController.h"
#include "games/GamesMenu.h"
#include "games/TFNowaGra.h"
#include "languages/LanguageSwitch.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

class TestGamesController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void choosingActivatesTheGame();
    void choosingAGameWithoutItsFile_data();
    void choosingAGameWithoutItsFile();
    void unsavedChangesBeforeAnotherGame_data();
    void unsavedChangesBeforeAnotherGame();
    void addingAGame_data();
    void addingAGame();
    void addingKeepsTheShownGameWhenItsChangesStay();
    void addingOnAFullDiskAddsNothing_data();
    void addingOnAFullDiskAddsNothing();
    void addingStoresNothingUnlessAdded_data();
    void addingStoresNothingUnlessAdded();
    void editingRenamesWithoutLeavingTheOldSection();
    void renamingKeepsTheDescriptions_data();
    void renamingKeepsTheDescriptions();
    void editingCancelledStillSetsTheExecutable();
    void deletingAGame();
    void deletingIsRefused_data();
    void deletingIsRefused();
    void deletingKeepsActiveGameInRange_data();
    void deletingKeepsActiveGameInRange();
    void deletingAnotherGameKeepsTheShownGamesFolder();
    void deletingActivatesTheOblivionEntry();
    void deletingTheShownGameShowsWhatTheNextStartWould();
    void emptyListFailsNothing();
    void runGame();
    void listEditItemStaysHiddenAndLoadsTheList();
    void backupsGoByTheSavedFile();

private:
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }
    QString gamesListPath() const { return path(u"zantix_ini.INI"_s); }
    // A games list file of entries named `names`; each has a configuration file and an
    // executable in the scratch folder, and a description folder of its name.
    void writeGames(const QStringList &names);
    void start();
    QLineEdit *box(QDialog &dialog, const char *name) const
    {
        return dialog.findChild<QLineEdit *>(QLatin1String(name));
    }

    WindowFixture m_fixture;
    // These three are references to the fixture's own pointers, so a window made or dropped
    // through the fixture is seen here at once.
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
    // Comes from the window made in start(), so a second start() replaces it. cleanup() clears it
    // before the fixture closes down.
    GamesController *m_games = nullptr;
    QList<LaunchPlan> m_started;
    bool m_startFails = false;
};

void TestGamesController::init()
{
    // The window is not made here: each test has to write its games list before start() loads it.
    QVERIFY(m_fixture.start());
    m_started.clear();
    m_startFails = false;
}

void TestGamesController::cleanup()
{
    m_games = nullptr;
    // A non-empty text names what went wrong and becomes the failure message.
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestGamesController::writeGames(const QStringList &names)
{
    writeGamesList(m_dir->path() + u'/', gamesListPath(), names, true);
}

void TestGamesController::start()
{
    m_fixture.makeWindow();
    RegistryRoots roots;
    roots.home = path(u"home"_s);
    roots.environment = QProcessEnvironment();
    roots.documentsFolder = path(u"Documents"_s);
    // The games are Windows programs: a stand-in wine makes plans the starter records.
    makeFile(path(u"bin/wine"_s), "#!/bin/sh\n");
    // Without execute permission the file would not count as a program when wine is looked up in
    // PATH.
    QVERIFY(QFile::setPermissions(path(u"bin/wine"_s), QFile::ReadOwner | QFile::ExeOwner));
    // PATH holds the scratch folder alone, so a wine installed on the machine is not found and the
    // plans are the same everywhere.
    roots.environment.insert(u"PATH"_s, path(u"bin"_s));
    m_games = m_window->createGamesController(roots, [this](const LaunchPlan &plan, QString *why) {
        // The plan is recorded before the outcome is decided, so a failed start counts in
        // m_started as well. On failure the reason goes to *why, which runGame() expects to see in
        // the warning.
        m_started.append(plan);
        if (m_startFails)
            *why = u"nie można uruchomić"_s;
        return !m_startFails;
    });
    // The games alone: the tables written by writeGames() are no tables to open.
    QObject::disconnect(m_games, nullptr, m_window->descriptionController(), nullptr);
    m_games->loadGames();
}

void TestGamesController::choosingActivatesTheGame()
{
    writeGames({u"Gothic"_s, u"Risen"_s});
    start();
    QSignalSpy chosen(m_games, &GamesController::descriptionTableChosen);
    m_games->menu().gameItems().at(1)->trigger();

    QCOMPARE(m_window->file().path(), path(u"games/Risen/game.ini"_s));
    // The file holds a header and one key, hence two nodes.
    QCOMPARE(m_window->document().count(), 2);
    QCOMPARE(m_window->document().first()->text(), "[Risen]");
    // The caption is the producer, P plus the name in these lists, and then the name. [*] is Qt's
    // placeholder for the modified mark, and windowTitle() returns it as it was set.
    QCOMPARE(m_window->windowTitle(), u"PRisen: Risen[*]"_s);
    QCOMPARE(m_window->session().activeGame(), 1);
    QCOMPARE(m_window->session().currentExePath(), path(u"games/Risen/game.exe"_s));
    QVERIFY(m_window->session().runGameAllowed());
    QVERIFY(m_window->findChild<QAction *>(u"RunGame"_s)->isEnabled());
    QCOMPARE(m_window->session().gameDir(), Settings::instance().programDir() + u"Risen"_s);
    QCOMPARE(m_games->descriptionTableName(), u"Risen_PLK.dbf"_s);
    QCOMPARE(chosen.size(), 1);
    // The table name is the second argument of the signal.
    QCOMPARE(chosen.at(0).at(1).toString(), u"Risen_PLK.dbf"_s);
    QVERIFY(!m_window->file().modified());
}

void TestGamesController::choosingAGameWithoutItsFile_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("treeEmptied");
    QTest::newRow("first entry") << 0 << true;
    QTest::newRow("another entry") << 2 << false;
}

void TestGamesController::choosingAGameWithoutItsFile()
{
    QFETCH(int, chosen);
    QFETCH(bool, treeEmptied);
    // The first and the third game lose their file, while Risen between them keeps its own and is
    // shown first. Both rows thus start from the same state.
    writeGames({u"Gothic"_s, u"Risen"_s, u"Arcania"_s});
    QFile::remove(path(u"games/Gothic/game.ini"_s));
    QFile::remove(path(u"games/Arcania/game.ini"_s));
    start();
    m_games->OnClickPobierzGre(1);
    m_prompts->expectWarning(Settings::instance().messages().text(35));
    m_games->OnClickPobierzGre(chosen);

    // The index moves to the chosen entry although its file is missing, while the path stays that
    // of Risen. Only a choice of entry 0 also empties the tree and the game name; with entry 2
    // Risen's content stays.
    QCOMPARE(m_window->session().activeGame(), chosen);
    QCOMPARE(m_window->file().path(), path(u"games/Risen/game.ini"_s));
    QCOMPARE(m_window->document().isEmpty(), treeEmptied);
    QCOMPARE(m_window->session().gameName(), treeEmptied ? QString() : u"Risen"_s);
}

void TestGamesController::unsavedChangesBeforeAnotherGame_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("saveChosen");
    QTest::addColumn<bool>("activated");
    QTest::newRow("No discards the changes") << false << false << true;
    QTest::newRow("Yes and saved") << true << true << true;
    // The one row that keeps the old game: the user wanted to save, but the save did not happen,
    // so going on would lose the changes.
    QTest::newRow("Yes, save declined") << true << false << false;
}

void TestGamesController::unsavedChangesBeforeAnotherGame()
{
    QFETCH(bool, yes);
    QFETCH(bool, saveChosen);
    QFETCH(bool, activated);
    writeGames({u"Gothic"_s, u"Risen"_s});
    start();
    m_games->OnClickPobierzGre(0);
    m_window->document().setText(m_window->document().nodeAt(1), "key=2");
    m_window->UpdateState(StateCode::Modified);

    // Saved in place; declined where another program changed the file meanwhile.
    const QString saved = m_window->file().path();
    // Answers are used up in the order they are queued: first whether to save, then, in the
    // declined row, whether to overwrite the other program's change.
    m_prompts->answerQuestion(yes, Settings::instance().messages().text(20));
    if (yes && !saveChosen) {
        // This has to come after the game was loaded, so that the file on disk differs from what
        // the window read.
        QVERIFY(writeAll(saved, "[Gothic]\r\nkey=3\r\n"));
        m_prompts->answerQuestion(false, u"Inny program"_s);
    }
    m_games->OnClickPobierzGre(1);

    // The file ends as key=1 when the changes are discarded, key=2 when saved and key=3 when the
    // save is declined, so the comparison holds in the saved row alone.
    QCOMPARE(readAll(saved) == QByteArray("[Gothic]\r\nkey=2\r\n"), saveChosen);
    QCOMPARE(m_window->session().activeGame(), activated ? 1 : 0);
    QCOMPARE(m_window->session().gameName(), activated ? u"Risen"_s : u"Gothic"_s);
    QCOMPARE(m_window->file().modified(), !activated);
    // Once Risen is shown, node 1 is Risen's own key=1. If Gothic stays, the edited key=2 must
    // still be in the window.
    QCOMPARE(m_window->document().nodeAt(1)->text().toByteArray(),
             activated ? QByteArray("key=1") : QByteArray("key=2"));
    // The game's own file is written only when the user said so.
    if (!yes)
        QCOMPARE(readAll(saved), QByteArray("[Gothic]\r\nkey=1\r\n"));
}

void TestGamesController::addingAGame_data()
{
    QTest::addColumn<bool>("withLog");
    QTest::newRow("no export log") << false;
    QTest::newRow("export log") << true;
}

void TestGamesController::addingAGame()
{
    QFETCH(bool, withLog);
    writeGames({u"Gothic"_s});
    // The log is added to only if it is already there. Without it, readAll() at the end must give
    // nothing.
    if (withLog)
        makeFile(path(u"gry.txt"_s), "old;line;\r\n");
    makeFile(path(u"new/new.ini"_s), "[New]\r\n");
    start();
    m_prompts->fillDialog = [this](QDialog &dialog) {
        // The subfolder can be set only while adding; editingRenamesWithoutLeavingTheOldSection()
        // finds the same box disabled.
        QVERIFY(box(dialog, "ENowaSubKatalog")->isEnabled());
        QVERIFY(box(dialog, "ENowaNAmeGame")->text().isEmpty());
        // Double quotes are dropped from what was typed: Gothic "3" is stored as Gothic 3, and
        // new/"g3.exe" as new/g3.exe.
        box(dialog, "ENowaNAmeGame")->setText(u"Gothic \"3\""_s);
        box(dialog, "ENowaSciezkaEXE")->setText(path(u"new/\"g3.exe\""_s));
        box(dialog, "ENowaProducent")->setText(u"Piranha"_s);
        box(dialog, "ENowaSciezkaINI")->setText(path(u"new/new.ini"_s));
        box(dialog, "ENowaSubKatalog")->setText(u"Gothic3"_s);
    };
    m_prompts->answerDialog(TFNowaGra::Add, u"FNowaGra"_s);
    m_window->findChild<QAction *>(u"Add1"_s)->trigger();

    QCOMPARE(m_games->games().count(), 2);
    const GameEntry added = m_games->games().entry(1);
    QCOMPARE(added.name, u"Gothic 3"_s);
    QCOMPARE(added.exePath, path(u"new/g3.exe"_s));
    QCOMPARE(m_games->menu().gameItems().size(), 2);
    QCOMPARE(m_games->menu().gameItems().at(1)->text(), u"Gothic 3"_s);
    QCOMPARE(m_games->menu().editItems().size(), 2);
    QCOMPARE(m_games->menu().deleteItems().size(), 2);

    const QByteArray file = readAll(gamesListPath());
    // The order of the keys counts: the name comes first and the executable directly after it. The
    // next check makes sure the key is not written as EXE too.
    QVERIFY(file.contains("[Gothic 3]\r\nnazwa=Gothic 3\r\nExe=" + path(u"new/g3.exe"_s).toUtf8()));
    QVERIFY(!file.contains("EXE="));
    QVERIFY(QFileInfo(path(u"Gothic3"_s)).isDir());

    // Adding also activates: the new entry follows Gothic at 0, so it is 1, and its configuration
    // file is loaded.
    QCOMPARE(m_window->session().activeGame(), 1);
    QCOMPARE(m_window->file().path(), path(u"new/new.ini"_s));
    QCOMPARE(m_window->document().first()->text(), "[New]");
    QCOMPARE(m_window->session().currentExePath(), path(u"new/g3.exe"_s));
    // No g3.exe was made in the scratch folder, so there is nothing to run although the path is
    // stored.
    QVERIFY(!m_window->session().runGameAllowed());

    // The old line has to stay in front, with one line for the new game after it: name,
    // executable, producer and configuration file, separated by semicolons.
    QCOMPARE(readAll(path(u"gry.txt"_s)),
             withLog ? "old;line;\r\nGothic 3;" + path(u"new/g3.exe"_s).toUtf8() + ";Piranha;" +
                           path(u"new/new.ini"_s).toUtf8() + ";;\r\n"
                     : QByteArray());
    QVERIFY(!QFile::exists(path(u"$$$$$$$$.$$$"_s)));
}

void TestGamesController::addingKeepsTheShownGameWhenItsChangesStay()
{
    writeGames({u"Gothic"_s});
    makeFile(path(u"new/new.ini"_s), "[New]\r\n");
    start();
    m_games->OnClickPobierzGre(0);
    // Kept for the check at the end: the new game gets a folder of its own, but the session must
    // go on pointing at this one.
    const QString gothicDir = m_window->session().gameDir();
    m_window->document().setText(m_window->document().nodeAt(1), "key=2");
    m_window->UpdateState(StateCode::Modified);

    m_prompts->fillDialog = [this](QDialog &dialog) {
        box(dialog, "ENowaNAmeGame")->setText(u"Gothic 3"_s);
        box(dialog, "ENowaSciezkaINI")->setText(path(u"new/new.ini"_s));
        box(dialog, "ENowaSubKatalog")->setText(u"Gothic3"_s);
    };
    m_prompts->answerDialog(TFNowaGra::Add, u"FNowaGra"_s);
    // The prompts come in this order: the dialog, the question whether to save, and the question
    // about the file changed by another program. Yes followed by no means that the save was wanted
    // but not done.
    m_prompts->answerQuestion(true, Settings::instance().messages().text(20));
    // Changed after the edit and before the command, so the save finds a file that is not the one
    // it loaded.
    QVERIFY(writeAll(m_window->file().path(), "[Gothic]\r\nkey=3\r\n"));
    m_prompts->answerQuestion(false, u"Inny program"_s);
    m_window->findChild<QAction *>(u"Add1"_s)->trigger();

    // The game is added, but the unsaved one stays shown, and so do its description tables.
    QCOMPARE(m_games->games().count(), 2);
    QVERIFY(QFileInfo(path(u"Gothic3"_s)).isDir());
    // Adding and activating are separate steps: the first is done and stays done, and only the
    // second is given up.
    QCOMPARE(m_window->session().activeGame(), 0);
    QCOMPARE(m_window->file().path(), path(u"games/Gothic/game.ini"_s));
    QVERIFY(m_window->file().modified());
    QCOMPARE(m_window->session().gameDir(), gothicDir);
    QCOMPARE(m_games->descriptionTableName(), u"Gothic_PLK.dbf"_s);
}

void TestGamesController::addingOnAFullDiskAddsNothing_data()
{
    QTest::addColumn<int>("room"); // bytes the games list file may grow by
    QTest::newRow("nothing fits") << 0;
    // The new section and its first key fit, the rest does not.
    QTest::newRow("half an entry fits")
        << int(QByteArrayView("\r\n[Gothic 3]\r\nnazwa=Gothic 3\r\n").size()) + 4;
}

void TestGamesController::addingOnAFullDiskAddsNothing()
{
    QFETCH(int, room);
    writeGames({u"Gothic"_s});
    makeFile(path(u"gry.txt"_s), "old;line;\r\n");
    makeFile(path(u"new/new.ini"_s), "[New]\r\n");
    // Read before the limit is set, since its length is the base to which room is added.
    const QByteArray before = readAll(gamesListPath());
    start();
    m_games->OnClickPobierzGre(0);
    const QString caption = m_window->windowTitle();

    m_prompts->fillDialog = [this](QDialog &dialog) {
        QTest::keyClicks(box(dialog, "ENowaNAmeGame"), u"Gothic 3"_s);
        QTest::keyClicks(box(dialog, "ENowaSciezkaEXE"), path(u"new/g3.exe"_s));
        QTest::keyClicks(box(dialog, "ENowaSciezkaINI"), path(u"new/new.ini"_s));
    };
    m_prompts->answerDialog(TFNowaGra::Add, u"FNowaGra"_s);
    m_prompts->expectWarning(gamesListPath());
    {
        // The inner block ends the limit right after the command, so nothing that follows runs
        // under it.
        const FileSizeLimit limit{rlim_t(before.size() + room)};
        QVERIFY(limit.isSet());
        m_window->findChild<QAction *>(u"Add1"_s)->trigger();
    }

    // The file as it was, and nothing that would claim otherwise.
    QCOMPARE(readAll(gamesListPath()), before);
    QCOMPARE(m_games->games().count(), 1);
    QCOMPARE(m_games->menu().gameItems().size(), 1);
    QCOMPARE(m_games->menu().editItems().size(), 1);
    QCOMPARE(m_window->session().activeGame(), 0);
    QCOMPARE(m_window->file().path(), path(u"games/Gothic/game.ini"_s));
    QCOMPARE(m_window->windowTitle(), caption);
    // The export log is left alone too: it may not list a game that the games list does not have.
    QCOMPARE(readAll(path(u"gry.txt"_s)), QByteArray("old;line;\r\n"));
    QVERIFY(!QFileInfo::exists(path(u"Gothic 3"_s)));
}

void TestGamesController::addingStoresNothingUnlessAdded_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("name");
    QTest::newRow("cancelled") << int(TFNowaGra::Cancel) << u"Gothic 3"_s;
    // Once the quotes are dropped nothing is left of this name, so confirming the dialog adds
    // nothing, just as cancelling does.
    QTest::newRow("name of quotes only") << int(TFNowaGra::Add) << u"\"\""_s;
}

void TestGamesController::addingStoresNothingUnlessAdded()
{
    QFETCH(int, outcome);
    QFETCH(QString, name);
    writeGames({u"Gothic"_s});
    const QByteArray before = readAll(gamesListPath());
    start();
    m_prompts->fillDialog = [&](QDialog &dialog) {
        box(dialog, "ENowaNAmeGame")->setText(name);
    };
    m_prompts->answerDialog(outcome, u"FNowaGra"_s);
    m_games->Add1Click();
    QCOMPARE(m_games->games().count(), 1);
    QCOMPARE(m_games->menu().gameItems().size(), 1);
    QCOMPARE(readAll(gamesListPath()), before);
}

void TestGamesController::editingRenamesWithoutLeavingTheOldSection()
{
    writeGames({u"Gothic"_s, u"Risen"_s});
    start();
    // Risen is active while Gothic is edited, so the checks can tell the edited entry from the
    // active one.
    m_games->OnClickPobierzGre(1);
    m_prompts->fillDialog = [this](QDialog &dialog) {
        // The dialog opens with the entry's present values, which shows that the item for index 0
        // edits entry 0.
        QCOMPARE(box(dialog, "ENowaNAmeGame")->text(), u"Gothic"_s);
        QVERIFY(!box(dialog, "ENowaSubKatalog")->isEnabled());
        box(dialog, "ENowaNAmeGame")->setText(u"Gothic II"_s);
        box(dialog, "ENowaProducent")->setText(u"JoWooD \"Productions\""_s);
    };
    m_prompts->answerDialog(TFNowaGra::Save, u"FNowaGra"_s);
    m_games->menu().editItems().at(0)->trigger();

    const QByteArray file = readAll(gamesListPath());
    // The closing bracket matters: the new header [Gothic II] does not contain [Gothic], so only
    // an old section left behind would be found.
    QVERIFY(!file.contains("[Gothic]"));
    QVERIFY(file.contains("[Gothic II]\r\nnazwa=Gothic II\r\nExe="));
    QVERIFY(file.contains("producent=JoWooD Productions\r\n"));
    // Renaming changes the section and the name but not the folder, which is why the descriptions
    // can be found again.
    QCOMPARE(m_games->games().entry(0).subDir, u"Gothic"_s);
    QCOMPARE(m_games->menu().editItems().at(0)->text(), u"&Gothic II"_s);
    QCOMPARE(m_games->menu().gameItems().at(0)->text(), u"Gothic II"_s);
    // Editing does not activate the entry.
    QCOMPARE(m_window->session().activeGame(), 1);
    QCOMPARE(m_window->file().path(), path(u"games/Risen/game.ini"_s));
    // The executable to run is now that of the edited game, although Risen is still active and
    // shown.
    QCOMPARE(m_window->session().currentExePath(), path(u"games/Gothic/game.exe"_s));

    // The next start reads one entry per game (the renamed one now stands last).
    m_window.reset();
    // A second window reads the file as the first one left it. A leftover old section would come
    // back here as a third game.
    start();
    QStringList names = m_games->games().names();
    names.sort();
    QCOMPARE(names, QStringList({u"Gothic II"_s, u"Risen"_s}));
}

void TestGamesController::renamingKeepsTheDescriptions_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("another game active") << 1 << false;
    QTest::newRow("the renamed game active") << 0 << false;
    // A table already stored under the new name belongs to something else and must not be
    // overwritten.
    QTest::newRow("tables of the new name already there") << 1 << true;
}

void TestGamesController::renamingKeepsTheDescriptions()
{
    QFETCH(int, active);
    QFETCH(bool, targetExists);
    writeGames({u"Gothic"_s, u"Risen"_s});
    // A table and its memo file belong together, so the test needs both to see that they move
    // together or not at all.
    makeFile(path(u"Gothic/Gothic_PLK.dbt"_s), "memo");
    if (targetExists)
        makeFile(path(u"Gothic/Gothic II_PLK.dbf"_s), "other");
    start();
    m_games->OnClickPobierzGre(active);
    // The spy is set up after the game was activated, so it counts only what the renaming sends.
    QSignalSpy chosen(m_games, &GamesController::descriptionTableChosen);
    m_prompts->fillDialog = [this](QDialog &dialog) {
        box(dialog, "ENowaNAmeGame")->setText(u"Gothic II"_s);
    };
    m_prompts->answerDialog(TFNowaGra::Save, u"FNowaGra"_s);
    m_games->OnClickEdytujGre(0);

    // The descriptions written for the game stay its own under its new name.
    if (targetExists) {
        // With the new name taken, neither file moves: the old table keeps its name, the other one
        // its content, and the memo file is not moved alone.
        QCOMPARE(readAll(path(u"Gothic/Gothic_PLK.dbf"_s)), "table");
        QCOMPARE(readAll(path(u"Gothic/Gothic II_PLK.dbf"_s)), "other");
        QVERIFY(!QFileInfo::exists(path(u"Gothic/Gothic II_PLK.dbt"_s)));
    } else {
        QCOMPARE(readAll(path(u"Gothic/Gothic II_PLK.dbf"_s)), "table");
        QCOMPARE(readAll(path(u"Gothic/Gothic II_PLK.dbt"_s)), "memo");
        QVERIFY(!QFileInfo::exists(path(u"Gothic/Gothic_PLK.dbf"_s)));
        QVERIFY(!QFileInfo::exists(path(u"Gothic/Gothic_PLK.dbt"_s)));
    }
    // The open game's table follows its new name; the document is not reloaded.
    if (active == 0) {
        // The signal comes once, with the new table name, because the table under the old name no
        // longer exists. If another game is active, its table is not affected and no signal may
        // come.
        QCOMPARE(m_games->descriptionTableName(), u"Gothic II_PLK.dbf"_s);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(1).toString(), u"Gothic II_PLK.dbf"_s);
    } else {
        QCOMPARE(chosen.size(), 0);
    }
}

void TestGamesController::editingCancelledStillSetsTheExecutable()
{
    writeGames({u"Gothic"_s, u"Risen"_s});
    const QByteArray before = readAll(gamesListPath());
    start();
    m_games->OnClickPobierzGre(0);
    m_prompts->fillDialog = [this](QDialog &dialog) {
        box(dialog, "ENowaNAmeGame")->setText(u"Changed"_s);
    };
    m_prompts->answerDialog(TFNowaGra::Cancel, u"FNowaGra"_s);
    m_games->OnClickEdytujGre(1);
    // Opening the editor for entry 1 is enough to make its executable the current one. Cancelling
    // does not undo that, while the name, the file and the active index stay as they were.
    QCOMPARE(m_window->session().currentExePath(), path(u"games/Risen/game.exe"_s));
    QVERIFY(m_window->session().runGameAllowed());
    QCOMPARE(m_games->games().entry(1).name, u"Risen"_s);
    QCOMPARE(readAll(gamesListPath()), before);
    QCOMPARE(m_window->session().activeGame(), 0);
}

void TestGamesController::deletingAGame()
{
    writeGames({u"A"_s, u"B"_s, u"C"_s});
    // A file in a subfolder shows that the whole folder tree goes, not only the table at the top.
    makeFile(path(u"B/sub/more.dbt"_s), "memo");
    start();
    m_games->OnClickPobierzGre(0);
    QSignalSpy closing(m_games, &GamesController::descriptionTablesClosing);
    m_prompts->answerQuestion(true, Settings::instance().messages().text(19));
    m_games->menu().deleteItems().at(1)->trigger();

    // The signal that the description tables are closing has to come exactly once for a deletion.
    QCOMPARE(closing.size(), 1);
    QVERIFY(!QFileInfo::exists(path(u"B"_s)));
    QVERIFY(QFileInfo::exists(path(u"A/A_PLK.dbf"_s)));
    QCOMPARE(m_games->games().names(), QStringList({u"A"_s, u"C"_s}));
    QVERIFY(!readAll(gamesListPath()).contains("[B]"));
    QCOMPARE(m_games->menu().gameItems().size(), 2);
    // The menu itself is checked besides the controller's own list, so an item cannot stay visible
    // after its game is gone.
    QCOMPARE(m_window->findChild<QMenu *>(u"EditGameMnu"_s)->actions().size(), 2);

    // C's items now act on C, at index 1.
    m_games->menu().gameItems().at(1)->trigger();
    QCOMPARE(m_window->session().gameName(), u"C"_s);
    QCOMPARE(m_window->session().activeGame(), 1);
    // The dialog serves only as a probe here: the name it opens with shows which entry the item
    // edits, and cancelling leaves the list alone.
    m_prompts->fillDialog = [this](QDialog &dialog) {
        QCOMPARE(box(dialog, "ENowaNAmeGame")->text(), u"C"_s);
    };
    m_prompts->answerDialog(TFNowaGra::Cancel, u"FNowaGra"_s);
    m_games->menu().editItems().at(1)->trigger();
}

void TestGamesController::deletingIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("oblivion");
    QTest::newRow("Oblivion") << u"Oblivion"_s << true;
    // The name is compared without regard to letter case, so this spelling is protected as well.
    QTest::newRow("OBLIVION") << u"OBLIVION"_s << true;
    QTest::newRow("No to message 19") << u"Gothic"_s << false;
}

void TestGamesController::deletingIsRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, oblivion);
    writeGames({name});
    const QByteArray before = readAll(gamesListPath());
    start();
    // Oblivion is refused with a warning and no question. Any other game is asked about first, and
    // the answer no has to leave the list, the menu and the folder as they were.
    if (oblivion)
        m_prompts->expectWarning(Settings::instance().messages().text(18));
    else
        m_prompts->answerQuestion(false, Settings::instance().messages().text(19));
    m_games->OnClickKasujGre(0);
    QCOMPARE(m_games->games().count(), 1);
    QCOMPARE(m_games->menu().deleteItems().size(), 1);
    QCOMPARE(readAll(gamesListPath()), before);
    QVERIFY(QFileInfo::exists(path(name + u"/"_s + name + u"_PLK.dbf"_s)));
}

void TestGamesController::deletingKeepsActiveGameInRange_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("activeAfter");
    // Of the entries 0 to 2 the last one goes, so index 2 would point past the end and becomes 1.
    QTest::newRow("the last, active one") << 2 << 2 << 1;
    // C moves from index 2 to 1, and the active index has to move with it to go on meaning the
    // same game.
    QTest::newRow("one before the active one") << 2 << 0 << 1;
    QTest::newRow("one after the active one") << 0 << 1 << 0;
    // The list ends up empty and the index still reads 0, so code that uses it has to cope with an
    // index that has no entry.
    QTest::newRow("the only one") << 0 << 0 << 0;
}

void TestGamesController::deletingKeepsActiveGameInRange()
{
    QFETCH(int, active);
    QFETCH(int, deleted);
    QFETCH(int, activeAfter);
    QStringList names{u"A"_s, u"B"_s, u"C"_s};
    if (QByteArray(QTest::currentDataTag()) == "the only one")
        names = QStringList{u"A"_s};
    writeGames(names);
    start();
    m_games->OnClickPobierzGre(active);
    m_prompts->answerQuestion(true);
    m_games->OnClickKasujGre(deleted);
    QCOMPARE(m_window->session().activeGame(), activeAfter);
    // The same removal on the plain list gives the expected name. When nothing is left, value()
    // returns an empty string, and activeEntry() must then have an empty name too.
    names.removeAt(deleted);
    QCOMPARE(m_games->activeEntry().name, names.value(activeAfter));
    // Every command still works on what is left.
    m_games->OnClickPobierzGre(m_window->session().activeGame());
    // No check follows these two calls: they only have to get through, also with an empty list.
    m_games->RunGameClick();
}

void TestGamesController::deletingAnotherGameKeepsTheShownGamesFolder()
{
    writeGames({u"A"_s, u"B"_s, u"C"_s});
    start();
    m_games->OnClickPobierzGre(2);
    // Deleting closes the description tables, so the folder is remembered here to see that the
    // session still names it afterwards.
    const QString shownDir = m_window->session().gameDir();
    m_prompts->answerQuestion(true);
    m_games->OnClickKasujGre(1);
    QVERIFY(!QFileInfo::exists(path(u"B"_s)));
    // No Oblivion entry takes over: the shown game's tables are opened again from its folder.
    QCOMPARE(m_window->session().gameDir(), shownDir);
    QCOMPARE(m_games->activeEntry().name, u"C"_s);

    // The shown game itself deleted: nothing of it is opened again.
    m_prompts->answerQuestion(true);
    // With B gone the list is A and C, so index 1 now means C, the shown game.
    m_games->OnClickKasujGre(1);
    QVERIFY(!QFileInfo::exists(path(u"C"_s)));
    // The session still names C's folder although the folder itself no longer exists.
    QCOMPARE(m_window->session().gameDir(), Settings::instance().programDir() + u"C"_s);
}

void TestGamesController::deletingActivatesTheOblivionEntry()
{
    writeGames({u"Gothic"_s, u"Oblivion"_s, u"Risen"_s});
    start();
    m_games->OnClickPobierzGre(2);
    m_prompts->answerQuestion(true);
    m_games->OnClickKasujGre(0);
    // Oblivion moves from index 1 to 0 when Gothic goes and takes over from Risen, which was
    // shown. Its file and name are loaded, not just the index set.
    QCOMPARE(m_window->session().activeGame(), 0);
    QCOMPARE(m_window->session().gameName(), u"Oblivion"_s);
    QCOMPARE(m_window->file().path(), path(u"games/Oblivion/game.ini"_s));
}

// The deleted game's caption and file stayed in the window, its description memo empty.
void TestGamesController::deletingTheShownGameShowsWhatTheNextStartWould()
{
    writeGames({u"Gothic"_s, u"Risen"_s});
    start();
    m_games->menu().gameItems().at(1)->trigger();
    QCOMPARE(m_window->windowTitle(), u"PRisen: Risen[*]"_s);
    m_prompts->answerQuestion(true, Settings::instance().messages().text(19));
    m_games->menu().deleteItems().at(1)->trigger();

    // Gathers what the user can see as plain strings, so the state of this window can be compared
    // with that of the next one after this one is gone.
    const auto shown = [this] {
        return QStringList{m_window->windowTitle(),
                           m_window->file().path(),
                           m_window->session().gameName(),
                           m_window->session().descriptionTableName(),
                           QString::number(m_window->document().count()),
                           QString::number(m_window->session().runGameAllowed()),
                           QString::number(m_window->file().modified())};
    };
    // Has to be taken before start() is called again, since that replaces the window.
    const QStringList afterDeletion = shown();
    QVERIFY(!afterDeletion.first().contains(u"Risen"_s));
    // A start applies the language before the games' half of it.
    start();
    m_window->languageSwitch().ApplyLanguage(Settings::instance().langActive(), true);
    // Completes the start with the games' part. Without it the second window would not have
    // reached the state the comparison is about.
    m_games->finishStartUp();
    QCOMPARE(afterDeletion, shown());
}

void TestGamesController::emptyListFailsNothing()
{
    // A section without the keys of a game is not an entry, so the list counts as empty although
    // the file is not.
    makeFile(gamesListPath(), "[Only a header]\r\n");
    start();
    QCOMPARE(m_games->games().count(), 0);
    QCOMPARE(m_games->menu().gameItems().size(), 0);
    QVERIFY(!m_window->findChild<QMenu *>(u"Delete1"_s)->isEnabled());
    m_games->chooseStartUpGame();
    // Index 0 is already out of range here, so each of these commands has to return without doing
    // anything; no prompt is queued for them.
    m_games->OnClickPobierzGre(0);
    m_games->OnClickEdytujGre(0);
    m_games->OnClickKasujGre(0);
    QVERIFY(!m_games->activateGame(0));
    m_games->RunGameClick();
    QCOMPARE(m_window->session().activeGame(), 0);
    QCOMPARE(m_games->activeEntry().name, QString());
    QVERIFY(m_started.isEmpty());
    QCOMPARE(m_window->session().gameName(), QString());
}

void TestGamesController::runGame()
{
    writeGames({u"Gothic"_s, u"Risen"_s});
    start();
    QVERIFY(m_window->session().currentExePath().isEmpty());
    // No game has been chosen, so running is allowed by hand. That gives the state the test needs:
    // a run command with no executable set.
    m_window->session().setRunGameAllowed(true);
    m_window->UpdateState(StateCode::RunGameItem);
    m_window->findChild<QAction *>(u"RunGame"_s)->trigger();
    QCOMPARE(m_started.size(), 1);
    // The first entry's executable is kept for later clicks.
    QCOMPARE(m_window->session().currentExePath(), path(u"games/Gothic/game.exe"_s));

    // The file does not exist, so no plan reaches the starter and the count stays at 1.
    m_window->session().setCurrentExePath(path(u"games/nothing.exe"_s));
    m_games->RunGameClick();
    QCOMPARE(m_started.size(), 1);

    m_startFails = true;
    m_window->session().setCurrentExePath(path(u"games/Risen/game.exe"_s));
    m_prompts->expectWarning(u"nie można uruchomić"_s);
    m_games->RunGameClick();
    // The failed attempt is counted because the starter records the plan first. The user sees the
    // starter's own reason in the warning.
    QCOMPARE(m_started.size(), 2);
}

void TestGamesController::listEditItemStaysHiddenAndLoadsTheList()
{
    writeGames({u"Gothic"_s});
    start();
    auto *item = m_window->findChild<QAction *>(u"EdycjaListyGame"_s);
    QVERIFY(!item->isVisible());
    QVERIFY(!item->isEnabled());
    QVERIFY(m_window->findChild<QAction *>(u"Add1"_s)->isEnabled());
    // The item is hidden and disabled, so its command is called directly. It shows the games list
    // itself as the edited document.
    m_games->EdycjaListyGameClick();
    QCOMPARE(m_window->file().path(), gamesListPath());
    QCOMPARE(m_window->document().first()->text(), "[Gothic]");
}

void TestGamesController::backupsGoByTheSavedFile()
{
    writeGames({u"Gothic"_s});
    makeFile(path(u"mods/undo.ini"_s), "[Undo]\r\nx=1\r\n");
    start();
    m_games->menu().gameItems().at(0)->trigger();
    const auto saveEdited = [this](const QString &file) {
        m_window->document().setText(m_window->document().nodeAt(1), "key=2");
        m_window->UpdateState(StateCode::Modified);
        // Saving under the name of an existing file asks twice, first for the file and then
        // whether to overwrite it. The answers are queued in that order.
        m_prompts->answerSaveFile(file).answerQuestion(true, u"nadpisać"_s);
        m_window->findChild<QAction *>(u"ZapiszJako"_s)->trigger();
        QVERIFY(!m_window->file().modified());
    };
    const auto backups = [this](const QString &folder) {
        return QDir(path(u"Backups/"_s + folder)).entryList(QDir::Files);
    };
    saveEdited(path(u"games/Gothic/game.ini"_s));
    QCOMPARE(backups(u"Gothic"_s).size(), 1);
    // The backup keeps the file's name and adds something after it, so only the beginning is
    // compared.
    QVERIFY(backups(u"Gothic"_s).first().startsWith(u"game.ini."_s));

    // Another file opened while Gothic stays the active game: its backup is not Gothic's.
    m_prompts->answerOpenFile(path(u"mods/undo.ini"_s));
    m_window->CzytajZANTIXIniExecute();
    // Opening a file does not change the active game. This makes the next save a real test: the
    // backup folder must come from the saved file and not from Gothic.
    QCOMPARE(m_window->session().activeEntry().name, u"Gothic"_s);
    saveEdited(path(u"mods/undo.ini"_s));
    QCOMPARE(backups(u"Gothic"_s).size(), 1);
    // undo.ini belongs to no game here, and its backup lands in a folder named like the one the
    // file lies in, mods.
    QCOMPARE(backups(u"mods"_s).size(), 1);
    QVERIFY(backups(u"mods"_s).first().startsWith(u"undo.ini."_s));
    // The backup holds the content from before the save, x=1, and not the edited line.
    QCOMPARE(readAll(path(u"Backups/mods/"_s + backups(u"mods"_s).first())),
             QByteArray("[Undo]\r\nx=1\r\n"));
}

QTEST_MAIN(TestGamesController)
#include "tst_gamescontroller.moc"
