/*
 * Clicks the RunGame action in the main window's menu bar and checks which launcher was called,
 * with what arguments, and which status text or warning followed. init() lays out a Steam library,
 * a Proton prefix and a configuration file in the fixture's scratch folder. A test then writes its
 * launcher scripts, calls start() to build the window and load one game, and clicks. Launchers run
 * as separate processes, so their recorded arguments and the end of the launch watch are polled
 * for.
 */
#include "FakeWine.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "games/GamesController.h"
#include "platform/LaunchWatch.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// "Uruchom grę" in a window built as the program builds it, with stand-ins for the launchers
// on PATH that record how they were called; nothing real is started.
class TestRunGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void runGame_data();
    void runGame();
    void aLaterErrorExitIsNotReported();

private:
    QString path(const QString &relative) const { return m_fixture.path(relative); }
    // A stand-in in bin/ that writes its arguments beside itself, then runs `then`.
    void launcher(const QString &name, const QByteArray &then = "exit 0");
    QStringList argumentsOf(const QString &name) const;
    // The window with one game whose executable is `exe`, started as the program starts.
    void start(const QString &exe);
    void clickRunGame();
    QString text(int number) const { return Settings::instance().messages().text(number); }

    // One fixture serves all rows; init() starts it and cleanup() finishes it each time.
    WindowFixture m_fixture;
    // Set by start() and cleared before the fixture finishes, so no row can reach the controller
    // of an earlier window.
    GamesController *m_games = nullptr;
};

void TestRunGame::init()
{
    QVERIFY(m_fixture.start());
    const QString steamapps = path(u"steam/steamapps/"_s);
    FakeWine::writeSteamOblivion(steamapps);
    // The tool lies inside the prefix of app 22330, and that folder name is where the expected
    // "--appid 22330" can be found. The file is never run, so two bytes will do.
    makeFile(steamapps + u"compatdata/22330/pfx/drive_c/Tools/Tool.exe"_s, "MZ");
    makeFile(steamapps + u"compatdata/22330/pfx/system.reg"_s, FakeWine::kSystemHead);
    makeFile(path(u"Oblivion.ini"_s), "[General]\r\n");
    QVERIFY(QDir().mkpath(path(u"bin"_s)));
}

void TestRunGame::cleanup()
{
    m_games = nullptr;
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestRunGame::launcher(const QString &name, const QByteArray &then)
{
    const QString file = path(u"bin/"_s + name);
    // $0 is the script's own path, so bin/steam writes bin/steam.args with one argument per line.
    // Recording comes before `then`, so the arguments are kept even when the script exits with an
    // error.
    makeFile(file, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n" + then + "\n");
    // Without the execute bit the script could not be started as a program.
    QVERIFY(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner));
}

QStringList TestRunGame::argumentsOf(const QString &name) const
{
    const QString text = QString::fromUtf8(readAll(path(u"bin/"_s + name + u".args"_s)));
    // Dropping empty parts removes the one after the final newline, so the list compares directly
    // with the expected arguments.
    return text.split(u'\n', Qt::SkipEmptyParts);
}

void TestRunGame::start(const QString &exe)
{
    // The list of games has to be on disk before loadGames() reads it.
    makeFile(path(u"zantix_ini.INI"_s),
             "[Oblivion]\r\nnazwa=Oblivion\r\nExe=" + exe.toUtf8() + "\r\nproducent=\r\nsciezka=" +
                 path(u"Oblivion.ini"_s).toUtf8() + "\r\nSubDir=Oblivion\r\nikonka=\r\n");
    TFOblivionMain &window = m_fixture.makeWindow();
    RegistryRoots roots = FakeWine::isolatedRoots(path(u"root"_s));
    // PATH is replaced, not extended, so a Steam or Wine installed on the machine cannot be found.
    roots.environment.insert(u"PATH"_s, path(u"bin"_s));
    roots.steamRoots = {path(u"steam"_s)};
    m_games = window.createGamesController(roots, {});
    // Cuts all signals from the games controller to the description controller, so choosing a game
    // does not set descriptions in motion.
    QObject::disconnect(m_games, nullptr, window.descriptionController(), nullptr);
    m_games->loadGames();
    // Index 0 is the only game in the list written above.
    m_games->OnClickPobierzGre(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void TestRunGame::clickRunGame()
{
    QMenuBar *bar = m_fixture.window->menuBar();
    auto *run = m_fixture.window->findChild<QAction *>(u"RunGame"_s);
    QVERIFY(run->isEnabled());
    // The click lands in the middle of the action's area in the bar, so the menu bar's own mouse
    // handling is tested too.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(run).center());
}

void TestRunGame::runGame_data()
{
    // Qt Test calls this before init(), when the scratch folder is not yet there. Paths are
    // therefore relative, and runGame() completes them. Empty arguments mean that no launcher may
    // be called, and an empty status is not compared.
    QTest::addColumn<QString>("exe"); // relative to the scratch folder
    QTest::addColumn<QStringList>("launchers");
    QTest::addColumn<QByteArray>("then");       // what the first launcher does once it has recorded
    QTest::addColumn<QStringList>("arguments"); // "@/" stands for the scratch folder
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("warning"); // the texts the warning holds; empty: none

    const QString game = u"steam/steamapps/common/Oblivion/Oblivion.exe"_s;
    const QString tool = u"steam/steamapps/compatdata/22330/pfx/drive_c/Tools/Tool.exe"_s;
    const QString started = text(MessageTable::GameStarted);
    QTest::newRow("through Steam") << game << QStringList{u"steam"_s} << QByteArray("exit 0")
                                   << QStringList{u"-applaunch"_s, u"22330"_s}
                                   << started + u" steam -applaunch 22330"_s << QStringList();
    // The warning has to carry the command, the exit code 3 in brackets and the line the script
    // wrote to its error output.
    QTest::newRow("Steam ends at once with an error")
        << game << QStringList{u"steam"_s}
        << QByteArray("echo 'Gry 22330 nie ma w bibliotece' >&2; exit 3")
        << QStringList{u"-applaunch"_s, u"22330"_s} << text(MessageTable::GameEndedAtOnce)
        << QStringList{text(MessageTable::GameEndedAtOnce), u"steam -applaunch 22330 (3)"_s,
                       u"Gry 22330 nie ma w bibliotece"_s};
    // Wine is available, but a game from the Steam library must not fall back to it; the warning
    // names steam instead.
    QTest::newRow("no Steam: wine is not used")
        << game << QStringList{u"wine"_s} << QByteArray("exit 0") << QStringList() << QString()
        << QStringList{text(MessageTable::GameNeedsLauncher) + u" steam"_s};
    // The launcher gets the full path of the tool, while the status shows only its file name.
    QTest::newRow("tool of a Proton prefix through protontricks")
        << tool << QStringList{u"protontricks-launch"_s, u"wine"_s} << QByteArray("exit 0")
        << QStringList{u"--appid"_s, u"22330"_s, u"@/"_s + tool}
        << started + u" protontricks-launch --appid 22330 Tool.exe"_s << QStringList();
    QTest::newRow("tool of a Proton prefix without protontricks")
        << tool << QStringList{u"wine"_s, u"steam"_s} << QByteArray("exit 0") << QStringList()
        << QString() << QStringList{text(MessageTable::GameNeedsProtontricks) + u" protontricks"_s};
}

void TestRunGame::runGame()
{
    QFETCH(QString, exe);
    QFETCH(QStringList, launchers);
    QFETCH(QByteArray, then);
    QFETCH(QStringList, arguments);
    QFETCH(QString, status);
    QFETCH(QStringList, warning);

    for (QString &argument : arguments)
        argument.replace(u"@/"_s, path(QString()) + u'/');
    // Only the first launcher acts out the row; the others exist to show that they are left alone.
    for (const QString &name : launchers)
        launcher(name, name == launchers.first() ? then : QByteArray("exit 0"));
    start(path(exe));
    // Only the leading part is announced to the script; the remaining parts are looked for in the
    // shown text further down.
    if (!warning.isEmpty())
        m_fixture.prompts->expectWarning(warning.first());
    clickRunGame();

    const QString first = launchers.first();
    if (arguments.isEmpty()) {
        QCOMPARE(m_fixture.prompts->shownTexts().size(), 1);
    } else {
        QTRY_COMPARE(argumentsOf(first), arguments);
        // The watch ends with the program; an error exit is reported by then.
        QTRY_COMPARE(m_games->launchWatch().running(), 0);
    }
    // If nothing should start, mid(0) checks every launcher, the first included. Otherwise mid(1)
    // leaves out the one that was meant to run.
    for (const QString &other : launchers.mid(arguments.isEmpty() ? 0 : 1))
        QVERIFY2(!QFile::exists(path(u"bin/"_s + other + u".args"_s)), qPrintable(other));
    const QString shown = m_fixture.prompts->shownTexts().join(u'\n');
    for (const QString &part : warning)
        QVERIFY2(shown.contains(part), qPrintable(shown));
    if (warning.isEmpty())
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
    if (!status.isEmpty())
        QVERIFY2(m_fixture.window->statusBar()->currentMessage().startsWith(status),
                 qPrintable(m_fixture.window->statusBar()->currentMessage()));
}

void TestRunGame::aLaterErrorExitIsNotReported()
{
    // A game that runs for a while and then fails is the game's business, not a failed start.
    launcher(u"steam"_s, "sleep 1; exit 4");
    start(path(u"steam/steamapps/common/Oblivion/Oblivion.exe"_s));
    // The watch lasts 200 ms and the script sleeps for a second, so exit code 4 comes well after
    // the watch has ended. Set before the click, as the watch begins with the launch.
    m_games->launchWatch().setWatchTime(200);
    clickRunGame();
    // The limit of 5 seconds leaves room for a slow machine; the wait ends as soon as nothing is
    // being watched.
    QTRY_COMPARE_WITH_TIMEOUT(m_games->launchWatch().running(), 0, 5000);
    QVERIFY(m_fixture.prompts->shownTexts().isEmpty());
}

QTEST_MAIN(TestRunGame)
#include "tst_rungame.moc"
