/*
 * Runs the games start-up against fake Steam, Proton and Heroic folders in a temporary directory
 * and checks the games list, the opened file and the session that come out of it. A test lays out
 * its files, queues the answers to the prompts it expects and then calls start(), which builds a
 * window and runs the start-up with a launcher that only records its plans. That order matters,
 * because the disk is read and the questions are asked inside that call. Some tests drop the
 * window and start again over the same folder to see what was remembered.
 */
#include "FakeWine.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/DragPanel.h"
#include "common/MessageTable.h"
#include "common/Settings.h"
#include "compare/CompareController.h"
#include "compare/DifferencesPanel.h"
#include "document/IniDocument.h"
#include "games/GamesController.h"
#include "games/GamesMenu.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestGamesStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstStartAgainstAProtonPrefix();
    void emptyPersonalFolder();
    void noOblivionEntry();
    void startUpTakesTheFirstOblivionEntry();
    void knownGameCorrections_data();
    void knownGameCorrections();
    void unreadableGamesList();
    void missingFileMadeFromTheDefaultFile();
    void newGameTakesPathsFromItsOwnPrefix();
    void severalInstallsAreChosenAndRemembered();
    void runGameStartsSteamGamesThroughSteam_data();
    void runGameStartsSteamGamesThroughSteam();

private:
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }
    // The games list that start-up reads and writes. A test writes it beforehand to describe its
    // games, or leaves it out to get a first start.
    QString gamesListPath() const { return path(u"zantix_ini.INI"_s); }
    QString steamapps() const { return path(u"home/.local/share/Steam/steamapps/"_s); }
    QString prefix() const { return FakeWine::protonOblivionPrefix(steamapps()); }
    QString documents() const { return prefix() + u"/drive_c/users/steamuser/Documents"_s; }
    // A Steam library holding Oblivion, run through Proton, with its My Games folder.
    void makeProtonOblivion();
    RegistryRoots roots() const;
    void start(const RegistryRoots &roots);
    QString messageText(int number) const { return Settings::instance().messages().text(number); }

    WindowFixture m_fixture;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
    // Set anew by start(). After m_window.reset() it must not be used until start() has run again.
    GamesController *m_games = nullptr;
    QList<LaunchPlan> m_started;
};

void TestGamesStartup::init()
{
    QVERIFY(m_fixture.start());
    // One test object serves all the test functions and data rows, so plans from an earlier run
    // would otherwise stay here and upset the size check on m_started.
    m_started.clear();
}

void TestGamesStartup::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

RegistryRoots TestGamesStartup::roots() const
{
    return FakeWine::isolatedRoots(m_dir->path());
}

void TestGamesStartup::start(const RegistryRoots &roots)
{
    m_fixture.makeWindow();
    // The launcher notes the plan and reports success, so a launch looks complete to the window
    // while no program runs.
    m_games = m_window->createGamesController(roots, [this](const LaunchPlan &plan, QString *) {
        m_started.append(plan);
        return true;
    });
    m_games->runStartUp();
}

void TestGamesStartup::makeProtonOblivion()
{
    // The text has four lines, and firstStartAgainstAProtonPrefix() counts four nodes: the last
    // line end does not open a fifth.
    FakeWine::writeProtonOblivion(steamapps(),
                                  "[General]\r\nSStartingCell=\r\n[Display]\r\niSize W=1280\r\n");
}

// With no games list on disk, start-up makes an Oblivion entry itself, asks about the executable
// it found and writes the list. The second start has no answer queued and must reach the same file
// and game from what the first one stored.
void TestGamesStartup::firstStartAgainstAProtonPrefix()
{
    makeProtonOblivion();
    QVERIFY(!QFile::exists(gamesListPath()));
    const QString exe = steamapps() + u"common/Oblivion/Oblivion.exe"_s;
    // The question names the path a Yes stores on a line of its own.
    m_prompts->answerQuestion(true, u"OBLIVION.exe : \r"_s + exe + u'\r' + messageText(23));
    start(roots());

    QCOMPARE(m_games->personalDir(), documents());
    QCOMPARE(m_window->file().path(), documents() + u"/My Games/Oblivion/Oblivion.ini"_s);
    QCOMPARE(m_window->document().first()->text(), "[General]");
    QCOMPARE(m_window->document().count(), 4);
    QCOMPARE(m_window->session().gameName(), u"Oblivion"_s);
    QCOMPARE(m_window->session().gameProducer(), u"Bethesda SoftWorks"_s);
    QCOMPARE(m_window->session().activeGame(), 0);
    QCOMPARE(m_games->games().entry(0).exePath, exe);
    QCOMPARE(m_window->session().currentExePath(), exe);
    QVERIFY(m_window->session().runGameAllowed());
    QVERIFY(m_window->findChild<QAction *>(u"RunGame"_s)->isEnabled());
    QVERIFY(readAll(gamesListPath()).contains("EXE=" + exe.toUtf8() + "\r\n"));
    QCOMPARE(m_games->menu().gameItems().size(), 1);
    QVERIFY(m_prompts->problems().isEmpty());

    // The next start asks nothing.
    m_window.reset();
    // The folder is kept and only the window is new, so the list written by the first start is
    // what this one reads.
    start(roots());
    QCOMPARE(m_window->file().path(), documents() + u"/My Games/Oblivion/Oblivion.ini"_s);
    QCOMPARE(m_window->session().gameName(), u"Oblivion"_s);
    QVERIFY(m_window->session().runGameAllowed());
}

// The game's folder holds Oblivion_default.ini and My Games no Oblivion.ini: a Yes copies the
// default file there byte for byte and opens it; the comparison with it needs no file dialog.
void TestGamesStartup::missingFileMadeFromTheDefaultFile()
{
    makeProtonOblivion();
    const QString ini = documents() + u"/My Games/Oblivion/Oblivion.ini"_s;
    // makeProtonOblivion() has just written this file, so it is taken away again to leave the My
    // Games folder without it.
    QVERIFY(QFile::remove(ini));
    const QString defaultFile = steamapps() + u"common/Oblivion/Oblivion_default.ini"_s;
    // These bytes would show any copy made through text: a byte order mark, \xE9 bytes that are
    // not valid UTF-8, CRLF mixed with a bare LF, a blank line, a repeated key and no line end at
    // the close.
    const QByteArray bytes =
        "\xEF\xBB\xBF[General]\r\nsLocal=\xE9t\xE9\r\n\r\n\tx = 1\n[Display]\r\n"
        "iSize W=1024\r\niSize W=640";
    makeFile(defaultFile, bytes);
    const QString exe = steamapps() + u"common/Oblivion/Oblivion.exe"_s;
    // Two questions are queued in the order start-up asks them: first the missing configuration
    // file, then the executable.
    m_prompts->answerQuestion(true, u"OBLIVION.ini: \r"_s + ini + u'\r' + messageText(22) + u'\r' +
                                        messageText(MessageTable::CreateFromDefault) + defaultFile +
                                        u" ?"_s);
    m_prompts->answerQuestion(true, u"OBLIVION.exe : \r"_s + exe + u'\r' + messageText(23));
    start(roots());

    QCOMPARE(readAll(ini), bytes);
    QCOMPARE(m_games->games().entry(0).configPath, ini);
    QCOMPARE(m_window->file().path(), ini);
    // The text has seven lines, one of them blank, and gives six nodes. The last node being 640
    // shows that the second of the two iSize W lines is kept.
    QCOMPARE(m_window->document().count(), 6);
    QCOMPARE(m_window->document().last()->text(), "iSize W=640");
    QCOMPARE(m_window->session().defaultConfigFile(), defaultFile);

    // The file changes; "Porównaj z domyślnym" lists what differs, with no file dialog.
    makeFile(ini, "[General]\r\nsLocal=x\r\n[Display]\r\niSize W=1024\r\n");
    auto *withDefault = m_window->findChild<QAction *>(u"PorownajZDomyslnym"_s);
    QVERIFY(withDefault->isEnabled());
    // The file was rewritten after the window loaded it, and the loaded text equalled the default
    // file. A listed sLocal therefore means that the new content was compared.
    withDefault->trigger();
    DifferencesPanel *panel = m_window->compareController()->panel();
    QVERIFY(!panel->frame()->isHidden());
    QVERIFY(panel->lines().join(u'\n').contains(u"sLocal"_s));
    // The default file has iSize W twice, 1024 and then 640, while the configuration file has 1024
    // alone. The first one matches, and the repeated line must not be listed as a difference.
    QVERIFY(!panel->lines().join(u'\n').contains(u"iSize W"_s));
    QVERIFY(m_prompts->problems().isEmpty());

    // Without the default file the command says so.
    QVERIFY(QFile::remove(defaultFile));
    m_prompts->expectWarning(messageText(MessageTable::NoDefaultFile));
    withDefault->trigger();

    // The game chosen from the menu while its file is missing: the same offer, then the file.
    QVERIFY(QFile::remove(ini));
    makeFile(defaultFile, bytes);
    // Here only the fixed part of the question is given, without the two paths that the start-up
    // question above spells out.
    m_prompts->answerQuestion(true, messageText(MessageTable::CreateFromDefault));
    m_games->menu().gameItems().at(0)->trigger();
    QCOMPARE(readAll(ini), bytes);
    QCOMPARE(m_window->file().path(), ini);
    QCOMPARE(m_window->document().count(), 6);
}

// Without a personal folder start-up gives a warning and opens nothing, even though the list holds
// an Oblivion entry.
void TestGamesStartup::emptyPersonalFolder()
{
    RegistryRoots empty = roots();
    empty.documentsFolder.clear();
    makeFile(gamesListPath(),
             "[Oblivion]\r\nnazwa=Oblivion\r\nEXE=x.exe\r\nproducent=B\r\nsciezka=" +
                 path(u"o.ini"_s).toUtf8() + "\r\nSubDir=Oblivion\r\nikonka=\r\n");
    // The entry's configuration file does exist, so the empty document below cannot be put down to
    // a missing file.
    makeFile(path(u"o.ini"_s), "[General]\r\n");
    m_prompts->expectWarning(messageText(34));
    start(empty);
    QVERIFY(m_games->personalDir().isEmpty());
    QVERIFY(m_window->file().path().isEmpty());
    QVERIFY(m_window->document().isEmpty());
    QCOMPARE(m_window->session().gameName(), QString());
    QCOMPARE(m_window->session().activeGame(), 0);
}

// A list without Oblivion leaves the window with no game and no document, although Gothic's own
// file exists. The stored ActiveGame=5 lies outside a list of one entry, and the session ends at
// 0.
void TestGamesStartup::noOblivionEntry()
{
    makeFile(gamesListPath(), "[Gothic]\r\nnazwa=Gothic\r\nExe=g.exe\r\nsciezka=" +
                                  path(u"g.ini"_s).toUtf8() + "\r\nSubDir=Gothic\r\n");
    makeFile(path(u"g.ini"_s), "[General]\r\n");
    // The settings file names an entry the list does not have.
    makeFile(path(u"zantix_ini_Src.INI"_s), "[Main]\r\nActiveGame=5\r\n");
    // The settings are read here, after their file is written and before the window is made, so
    // that start-up meets the stored 5.
    Settings::instance().initialize(path(u"zantix_ini"_s));
    start(roots());
    QCOMPARE(m_window->session().activeGame(), 0);
    QCOMPARE(m_window->session().gameName(), QString());
    QVERIFY(m_window->document().isEmpty());
    QCOMPARE(int(m_window->session().lastStateCode()), 4);
}

void TestGamesStartup::startUpTakesTheFirstOblivionEntry()
{
    makeProtonOblivion();
    const QByteArray ini = path(u"goty.ini"_s).toUtf8();
    makeFile(path(u"goty.ini"_s), "[GOTY]\r\n");
    // Two entries; "Oblivion GOTY" comes first and contains the name, so it is the choice. Its
    // executable is already the installed one.
    const QByteArray exe = (steamapps() + u"common/Oblivion/OBLIVION.exe"_s).toUtf8();
    // Gothic is entry 0 and "Oblivion GOTY" entry 1, so an active game of 1 shows that the entry
    // was picked by its name and not by being first in the list.
    makeFile(gamesListPath(), "[Gothic]\r\nnazwa=Gothic\r\nExe=g.exe\r\nproducent=P\r\n"
                              "sciezka=g.ini\r\nSubDir=Gothic\r\nikonka=\r\n"
                              "[Oblivion GOTY]\r\nnazwa=Oblivion GOTY\r\nExe=" +
                                  exe + "\r\nproducent=Beth\r\nsciezka=" + ini +
                                  "\r\nSubDir=Goty\r\nikonka=\r\n");
    start(roots());
    QCOMPARE(m_window->session().activeGame(), 1);
    QCOMPARE(m_window->session().gameName(), u"Oblivion GOTY"_s);
    QCOMPARE(m_window->file().path(), path(u"goty.ini"_s));
    // The list spells the file OBLIVION.exe and the session ends with Oblivion.exe. A difference
    // in case alone counts as the same executable, so no question is queued for it.
    QCOMPARE(m_window->session().currentExePath(), steamapps() + u"common/Oblivion/Oblivion.exe"_s);
    QVERIFY(m_window->session().runGameAllowed());
    // "Oblivion GOTY" is no Oblivion entry for the menu: no picture of its own.
    QVERIFY(m_games->menu().gameItems().at(1)->icon().isNull());
}

void TestGamesStartup::knownGameCorrections_data()
{
    QTest::addColumn<bool>("configFound");
    QTest::addColumn<bool>("acceptConfig");
    QTest::newRow("configuration found, accepted") << true << true;
    QTest::newRow("configuration found, declined") << true << false;
    // With no file found there is nothing to accept, so acceptConfig is false here and the fourth
    // combination has no row.
    QTest::newRow("configuration nowhere") << false << false;
}

// The entry names a configuration file that is missing. If one is found under My Games, a question
// offers its path, and only a Yes changes the list; if none is found, a warning names the place
// that was searched.
void TestGamesStartup::knownGameCorrections()
{
    QFETCH(bool, configFound);
    QFETCH(bool, acceptConfig);
    // Fallout (without its number) is examined as Fallout 3; it is not installed.
    const QString personal = path(u"xdg/Documents"_s);
    // This is the spelling on disk, and the question shows it. The warning for a file that is
    // nowhere shows the name searched for, FALLOUT3/FALLOUT.ini, so the search does not depend on
    // case.
    const QString found = personal + u"/My Games/Fallout3/Fallout.ini"_s;
    // The folder is made in all three rows, so that in the last one just the configuration file is
    // missing and not the personal folder, which has a warning of its own.
    QVERIFY(QDir().mkpath(personal));
    if (configFound)
        makeFile(found, "[General]\r\n");
    makeFile(gamesListPath(), "[Fallout]\r\nnazwa=Fallout\r\nExe=f.exe\r\nproducent=B\r\n"
                              "sciezka=missing.ini\r\nSubDir=Fallout\r\nikonka=\r\n");
    if (configFound)
        m_prompts->answerQuestion(acceptConfig,
                                  u"FALLOUT.ini: \r"_s + found + u'\r' + messageText(21));
    else
        m_prompts->expectWarning(u"FALLOUT.ini: \r"_s + personal +
                                 u"/My Games/FALLOUT3/FALLOUT.ini\r"_s + messageText(22));
    // Nothing is asked about an executable that was found nowhere.
    start(roots());

    const QByteArray file = readAll(gamesListPath());
    // One comparison covers the three rows: the found path must be in the list after a Yes and
    // must be absent otherwise.
    QCOMPARE(file.contains("sciezka=" + found.toUtf8()), acceptConfig);
    QCOMPARE(m_games->games().entry(0).configPath, acceptConfig ? found : u"missing.ini"_s);
    // Accepting writes the entry and makes its executable the current one.
    QCOMPARE(m_window->session().currentExePath(), acceptConfig ? u"f.exe"_s : QString());
    // A current executable is not enough to allow running: f.exe becomes current in the accepted
    // row, yet the game stays blocked there too.
    QVERIFY(!m_window->session().runGameAllowed());
}

void TestGamesStartup::unreadableGamesList()
{
    // A folder where the file should be: it cannot be read, and nothing is written over it.
    QVERIFY(QDir().mkpath(gamesListPath()));
    m_prompts->expectWarning(u"zantix_ini.INI"_s);
    start(roots());
    // An absent list makes start-up create an Oblivion entry, but an unreadable one must leave the
    // list empty. The two cases have to stay apart.
    QCOMPARE(m_games->games().count(), 0);
    QVERIFY(QFileInfo(gamesListPath()).isDir());
    QCOMPARE(m_window->session().activeGame(), 0);
}

// Oblivion and Fallout 3 each run in a Proton prefix of their own; Enter in the new game's name
// box fills the paths from the named game's prefix, not from the one start-up read.
void TestGamesStartup::newGameTakesPathsFromItsOwnPrefix()
{
    makeProtonOblivion();
    const QString fallout = steamapps() + u"common/Fallout 3 goty/"_s;
    makeFile(fallout + u"Fallout3.exe"_s, "MZ");
    // The manifest ties app id 22370 to the folder "Fallout 3 goty". The prefix below lies in
    // compatdata under the same id, and that number is what links the game to its own prefix.
    makeFile(
        steamapps() + u"appmanifest_22370.acf"_s,
        "\"AppState\"\n{\n\t\"appid\"\t\t\"22370\"\n\t\"installdir\"\t\t\"Fallout 3 goty\"\n}\n");
    const QString falloutPrefix = steamapps() + u"compatdata/22370/pfx"_s;
    makeFile(falloutPrefix + u"/user.reg"_s,
             FakeWine::kUserHead + FakeWine::personalLine("C:\\users\\steamuser\\Documents"));
    // The game lies outside its prefix, so the registry names it through drive Z:, which the link
    // below maps to the root of the host. A folder /tmp/a/ is thus written as Z:\tmp\a\.
    QString windowsFolder = fallout;
    windowsFolder.replace(u'/', u'\\');
    makeFile(falloutPrefix + u"/system.reg"_s,
             FakeWine::kSystemHead +
                 FakeWine::installedLine("Fallout3", "Z:" + windowsFolder.toUtf8()));
    const QString falloutDocuments = falloutPrefix + u"/drive_c/users/steamuser/Documents"_s;
    QVERIFY(QDir().mkpath(falloutDocuments + u"/My Games/Fallout3"_s));
    QVERIFY(QDir().mkpath(falloutPrefix + u"/dosdevices"_s));
    QVERIFY(QFile::link(u"../drive_c"_s, falloutPrefix + u"/dosdevices/c:"_s));
    QVERIFY(QFile::link(u"/"_s, falloutPrefix + u"/dosdevices/z:"_s));

    m_prompts->answerQuestion(true, messageText(23));
    start(roots());
    // Start-up has settled on Oblivion's Documents folder. Only because of this do the Fallout
    // paths checked at the end prove that another prefix was read.
    QCOMPARE(m_games->personalDir(), documents());

    QString exe;
    QString config;
    // This runs while the dialog is open, and the texts are copied out here because the boxes
    // belong to the dialog. It holds references to local variables, so it must not be called after
    // this test returns.
    m_prompts->fillDialog = [&](QDialog &dialog) {
        auto *name = dialog.findChild<QLineEdit *>(u"ENowaNAmeGame"_s);
        QTest::keyClicks(name, u"Fallout 3"_s);
        QTest::keyClick(name, Qt::Key_Return);
        exe = dialog.findChild<QLineEdit *>(u"ENowaSciezkaEXE"_s)->text();
        config = dialog.findChild<QLineEdit *>(u"ENowaSciezkaINI"_s)->text();
    };
    // Rejecting the dialog adds no game; the test needs only what the boxes held. The answer must
    // be queued before the action is triggered.
    m_prompts->answerDialog(QDialog::Rejected, u"FNowaGra"_s);
    m_window->findChild<QAction *>(u"Add1"_s)->trigger();
    // The Fallout3 folder was made but no Fallout.INI in it, so the box is filled with the place
    // where the file belongs and not with a file that was found.
    QCOMPARE(config, falloutDocuments + u"/My Games/Fallout3/Fallout.INI"_s);
    QCOMPARE(exe, fallout + u"Fallout3.exe"_s);
}

// Oblivion on Steam and on Heroic: start-up asks which install to start, the games list keeps
// the answer, and the game dialog offers the choice again.
void TestGamesStartup::severalInstallsAreChosenAndRemembered()
{
    makeProtonOblivion();
    const QString steam = steamapps() + u"common/Oblivion/Oblivion.exe"_s;
    const QString heroic = path(u"home/Games/Heroic/Oblivion/Oblivion.exe"_s);
    makeFile(heroic, "MZ");
    // Heroic's record keeps the folder and the executable's name apart; joined, they give the path
    // in heroic.
    makeFile(path(u"home/.config/heroic/legendaryConfig/legendary/installed.json"_s),
             "{\"Ginger\": {\"install_path\": \"" + QFileInfo(heroic).path().toUtf8() +
                 "\", \"executable\": \"Oblivion.exe\"}}");
    QStringList rows;
    // With two rows, Down from row 0 and Up from row 1 both lead to the other install. The same
    // function thus turns Steam into Heroic now and Heroic into Steam later.
    m_prompts->fillDialog = [&](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>(u"LBInstalacje"_s);
        // The function is called for other dialogs too, and one without the list of installs is
        // left as it is.
        if (!list)
            return;
        rows.clear();
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        // The user moves to the other install.
        QTest::keyClick(list, list->currentRow() == 0 ? Qt::Key_Down : Qt::Key_Up);
    };
    m_prompts->answerDialog(QDialog::Accepted, u"FWyborInstalacji"_s);
    start(roots());
    QCOMPARE(rows, (QStringList{u"Steam: "_s + steam, u"Heroic: "_s + heroic}));
    // The key press moves away from the selected row, so ending on Heroic also shows that the
    // Steam row was selected when the dialog opened.
    QCOMPARE(m_games->games().entry(0).exePath, heroic);
    QVERIFY(readAll(gamesListPath()).contains("EXE=" + heroic.toUtf8()));
    QVERIFY(m_prompts->problems().isEmpty());

    // Asked once: the next start keeps it.
    m_window.reset();
    start(roots());
    QCOMPARE(m_games->games().entry(0).exePath, heroic);
    QVERIFY(m_prompts->problems().isEmpty());

    // The game dialog's button offers the installs again, the current one selected.
    QString exe;
    // A copy is kept because the next line replaces the function, while the chooser opened from
    // the game dialog still needs the old one.
    const auto chooser = m_prompts->fillDialog;
    m_prompts->fillDialog = [&](QDialog &dialog) {
        if (dialog.objectName() != u"FNowaGra"_s)
            return chooser(dialog);
        // The click opens the chooser on top of the game dialog, and fillDialog is entered a
        // second time for it. The box is read after the click returns, when the chosen path has
        // been filled in.
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"ENowaInstalacje"_s), Qt::LeftButton);
        exe = dialog.findChild<QLineEdit *>(u"ENowaSciezkaEXE"_s)->text();
    };
    // The answers are queued in the order in which the dialogs close: the inner chooser first,
    // then the game dialog around it.
    m_prompts->answerDialog(QDialog::Accepted, u"FWyborInstalacji"_s)
        .answerDialog(QDialog::Rejected, u"FNowaGra"_s);
    m_games->menu().editItems().at(0)->trigger();
    // Heroic was stored, so arriving at Steam shows that the chooser opened on the current
    // install.
    QCOMPARE(exe, steam);
}

void TestGamesStartup::runGameStartsSteamGamesThroughSteam_data()
{
    QTest::addColumn<QString>("exe"); // under steamapps
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the executable
    // A game in the library is started by its app id, so its executable does not appear among the
    // arguments.
    QTest::newRow("game in the library") << u"common/Oblivion/Oblivion.exe"_s << u"steam"_s
                                         << QStringList{u"-applaunch"_s, u"22330"_s};
    // Steam would start the game in its place.
    QTest::newRow("program in the game's Proton prefix")
        << u"compatdata/22330/pfx/drive_c/Modding/Loader.exe"_s << u"protontricks-launch"_s
        << QStringList{u"--appid"_s, u"22330"_s, u"@"_s};
}
// A click on the menu must hand the launcher exactly one plan, with the program, arguments and
// working folder of the row. The tools are empty scripts that are looked up but not run.
void TestGamesStartup::runGameStartsSteamGamesThroughSteam()
{
    QFETCH(QString, exe);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    makeProtonOblivion();
    makeFile(steamapps() + exe, "MZ");
    // Wine is made available as well, though neither row expects it, so the test also shows that
    // it is not chosen over the other two.
    for (const QString &tool : {u"steam"_s, u"wine"_s, u"protontricks-launch"_s}) {
        makeFile(path(u"bin/"_s + tool), "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(path(u"bin/"_s + tool), QFile::ReadOwner | QFile::ExeOwner));
    }
    m_prompts->answerQuestion(true, messageText(23));
    RegistryRoots r = roots();
    // PATH holds this one folder, so tools installed on the machine running the test cannot be
    // found in place of the made ones.
    r.environment.insert(u"PATH"_s, path(u"bin"_s));
    start(r);
    // Start-up has made Oblivion's executable the current one. The row's own file is set over it
    // here, and UpdateState() then brings the menu item in line with the session.
    m_window->session().setCurrentExePath(steamapps() + exe);
    m_window->session().setRunGameAllowed(true);
    m_window->UpdateState(StateCode::RunGameItem);
    // The click below needs the real place of the item in the menu bar, so the window is given a
    // size and must be on screen first.
    m_window->resize(900, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QMenuBar *bar = m_window->menuBar();
    QAction *run = m_window->findChild<QAction *>(u"RunGame"_s);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(run).center());
    // A failed comparison leaves the test at once, so constFirst() below is not reached with an
    // empty list.
    QCOMPARE(m_started.size(), 1);
    const LaunchPlan &plan = m_started.constFirst();
    QCOMPARE(plan.program, path(u"bin/"_s + program));
    // The data function runs before init() has made this row's temporary folder, so it can give
    // only a marker, which becomes the full path here.
    arguments.replaceInStrings(u"@"_s, steamapps() + exe);
    QCOMPARE(plan.arguments, arguments);
    QCOMPARE(plan.workingDirectory, QFileInfo(steamapps() + exe).absolutePath());
}

QTEST_MAIN(TestGamesStartup)
#include "tst_gamesstartup.moc"
