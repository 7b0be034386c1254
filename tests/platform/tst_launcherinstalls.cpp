/*
 * Writes a small home folder holding the records of three game launchers and checks what
 * LauncherInstalls::read makes of it. init() lays the files out afresh, and a test may then
 * replace or add some before it calls read(). The tests look an install up by its id through
 * find() and compare its fields, with the expected paths built from the same temporary folder as
 * the files. The checks on ids and on parseYaml() call those helpers directly.
 */
#include "TestFiles.h"
#include "platform/LauncherInstalls.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the enum be a column type of the data table, so that addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(LauncherInstall::Launcher)

// Heroic's, Lutris's and Bottles' records, written as those launchers write them.
class TestLauncherInstalls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readsEachLaunchersRecords_data();
    void readsEachLaunchersRecords();
    void idsThatWouldChangeTheCommandAreLeftOut();
    void damagedFilesGiveWhatCanBeRead();
    void parseYaml();

private:
    // An empty argument gives the home folder with its slash at the end. The records append
    // "Games/..." straight to that, while read() is given the path with the slash chopped off.
    QString home(const QString &relative) const { return m_dir->path() + u"/home/"_s + relative; }
    const LauncherInstall *find(const QList<LauncherInstall> &all, const QString &id) const;

    // Replaced by init(), which deletes the folder before it, so what one test or data row writes
    // never reaches the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every test function and every data row. The ids, paths and prefixes written here are
// the ones the rows of readsEachLaunchersRecords_data() expect.
void TestLauncherInstalls::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QByteArray h = home(QString()).toUtf8();
    // Heroic: an Epic game with its own prefix, a GOG game whose executable its info file names,
    // a game added by hand; the Flatpak's files apart.
    makeFile(home(u".config/heroic/legendaryConfig/legendary/installed.json"_s),
             "{\"Ginger\": {\"app_name\": \"Ginger\", \"title\": \"Oblivion GOTY\", "
             "\"install_path\": \"" +
                 h + "Games/Heroic/Oblivion\", \"executable\": \"Oblivion.exe\"}}");
    // The prefix stands in a file of its own, tied to the installed record by the app name. The
    // Epic row passes only when both files are joined into one install.
    makeFile(home(u".config/heroic/GamesConfig/Ginger.json"_s),
             "{\"Ginger\": {\"winePrefix\": \"" + h + "Games/Heroic/Prefixes/default/Oblivion\"}}");
    makeFile(home(u".config/heroic/gog_store/installed.json"_s),
             "{\"installed\": [{\"appName\": \"1458058109\", \"platform\": \"windows\", "
             "\"install_path\": \"" +
                 h + "Games/Heroic/Oblivion GOG\"}]}");
    // The primary task is second in the list, so taking the first would give OBSE.exe. After C++
    // and JSON unescaping the path is bin\Oblivion.exe, and the row expects bin/Oblivion.exe under
    // the install folder.
    makeFile(
        home(u"Games/Heroic/Oblivion GOG/goggame-1458058109.info"_s),
        "{\"playTasks\": [{\"isPrimary\": false, \"type\": \"FileTask\", \"path\": \"OBSE.exe\"},"
        " {\"isPrimary\": true, \"type\": \"FileTask\", \"path\": \"bin\\\\Oblivion.exe\"}]}");
    makeFile(home(u".config/heroic/sideload_apps/library.json"_s),
             "{\"games\": [{\"app_name\": \"m0rr0w1nd\", \"title\": \"Morrowind\", \"install\": "
             "{\"executable\": \"" +
                 h + "Games/Morrowind/Morrowind.exe\", \"platform\": \"Windows\"}}]}");
    // Nothing is created under /games, yet the Fallout row expects this install, so a record
    // counts even when its executable is not on the disk.
    makeFile(home(u".var/app/com.heroicgameslauncher.hgl/config/heroic/legendaryConfig/legendary/"
                  "installed.json"_s),
             "{\"Fallout\": {\"install_path\": \"/games/Fallout 3\", \"executable\": "
             "\"Fallout3.exe\"}}");
    // Lutris: a game file of the new place and one of the Flatpak, the slug in the file's name.
    makeFile(home(u".local/share/lutris/games/the-elder-scrolls-iv-1700000000.yml"_s),
             "game:\n  exe: drive_c/Games/Oblivion/Oblivion.exe\n  prefix: " + h +
                 "Games/oblivion\nname: Oblivion\nrunner: wine\nsystem: {}\nwine:\n  version: "
                 "lutris-7\n");
    // Single and double quotes around the values must both be gone from the paths read.
    makeFile(home(u".var/app/net.lutris.Lutris/data/lutris/games/morrowind-1700000001.yml"_s),
             "game:\n  exe: '/games/Morrowind/Morrowind.exe'\n  prefix: \"/games/pfx\"\n");
    makeFile(home(u".local/share/lutris/games/native-game-1.yml"_s),
             "game:\n  exe: /games/native/run\nrunner: linux\n");
    // Bottles: a bottle with a program added to it.
    makeFile(home(u".local/share/bottles/bottles/Gry/bottle.yml"_s),
             "Arch: win64\nExternal_Programs:\n  3f2a-11:\n    executable: Oblivion.exe\n"
             "    name: Oblivion\n    path: " +
                 h +
                 "Games/Gry/Oblivion/Oblivion.exe\n"
                 "Name: Gry\nPath: Gry\n");
}

// Gives the first match, or null when there is none. The pointer leads into the caller's list,
// which has to outlive it.
const LauncherInstall *TestLauncherInstalls::find(const QList<LauncherInstall> &all,
                                                  const QString &id) const
{
    // A Bottles install without an executable is passed over, so that the search can go on to the
    // one for a program, which has the same id.
    for (const LauncherInstall &install : all) {
        if (install.id == id &&
            (!install.exePath.isEmpty() || install.launcher != LauncherInstall::Launcher::Bottles))
            return &install;
    }
    return nullptr;
}

void TestLauncherInstalls::readsEachLaunchersRecords_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<LauncherInstall::Launcher>("launcher");
    QTest::addColumn<bool>("flatpak");
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("exe");    // "~/" stands for the home folder
    QTest::addColumn<QString>("prefix"); // the same

    using L = LauncherInstall::Launcher;
    QTest::newRow("Heroic, Epic") << u"Ginger"_s << L::Heroic << false << u"legendary"_s
                                  << u"~/Games/Heroic/Oblivion/Oblivion.exe"_s
                                  << u"~/Games/Heroic/Prefixes/default/Oblivion"_s;
    QTest::newRow("Heroic, GOG") << u"1458058109"_s << L::Heroic << false << u"gog"_s
                                 << u"~/Games/Heroic/Oblivion GOG/bin/Oblivion.exe"_s << QString();
    QTest::newRow("Heroic, added by hand") << u"m0rr0w1nd"_s << L::Heroic << false << u"sideload"_s
                                           << u"~/Games/Morrowind/Morrowind.exe"_s << QString();
    QTest::newRow("Heroic's Flatpak") << u"Fallout"_s << L::Heroic << true << u"legendary"_s
                                      << u"/games/Fallout 3/Fallout3.exe"_s << QString();
    QTest::newRow("Lutris, exe inside the prefix")
        << u"the-elder-scrolls-iv"_s << L::Lutris << false << QString()
        << u"~/Games/oblivion/drive_c/Games/Oblivion/Oblivion.exe"_s << u"~/Games/oblivion"_s;
    QTest::newRow("Lutris's Flatpak, quoted values")
        << u"morrowind"_s << L::Lutris << true << QString() << u"/games/Morrowind/Morrowind.exe"_s
        << u"/games/pfx"_s;
    QTest::newRow("Bottles") << u"Gry"_s << L::Bottles << false << QString()
                             << u"~/Games/Gry/Oblivion/Oblivion.exe"_s
                             << u"~/.local/share/bottles/bottles/Gry"_s;
}

// Looks one install up by id and compares every column of the row. The null check comes first,
// since the comparisons after it follow the pointer.
void TestLauncherInstalls::readsEachLaunchersRecords()
{
    QFETCH(QString, id);
    QFETCH(LauncherInstall::Launcher, launcher);
    QFETCH(bool, flatpak);
    QFETCH(QString, runner);
    QFETCH(QString, exe);
    QFETCH(QString, prefix);

    const QList<LauncherInstall> all = LauncherInstalls::read(home(QString()).chopped(1));
    const LauncherInstall *install = find(all, id);
    QVERIFY2(install, qPrintable(id));
    QCOMPARE(install->launcher, launcher);
    QCOMPARE(install->flatpak, flatpak);
    QCOMPARE(install->runner, runner);
    // The home path ends in a slash, so it replaces both characters of "~/". A path such as
    // /games/pfx has no such mark and stays as it is.
    QCOMPARE(install->exePath, exe.replace(u"~/"_s, home(QString())));
    QCOMPARE(install->prefix, prefix.replace(u"~/"_s, home(QString())));
    // Comparing with the slash added keeps a folder /a/Games from matching an executable in
    // /a/Games2.
    QVERIFY(install->exePath.startsWith(install->folder + u'/'));
}

// The ids end up in a URL or on a command line, so one that could alter either must not come out
// of read(). The loop holds for whatever is returned, and the find() calls then name two ids that
// must be absent.
void TestLauncherInstalls::idsThatWouldChangeTheCommandAreLeftOut()
{
    // A Heroic app name that would leave its place in the URL, a Lutris slug and a bottle name
    // that read as options.
    makeFile(home(u".config/heroic/legendaryConfig/legendary/installed.json"_s),
             "{\"x/../../other?a=1\": {\"install_path\": \"/g\", \"executable\": \"a.exe\"},"
             " \"-flag\": {\"install_path\": \"/g\", \"executable\": \"a.exe\"}}");
    makeFile(home(u".local/share/lutris/games/--exec-1.yml"_s), "game:\n  exe: /g/a.exe\n");
    // Here the file name gives a good slug but the slug key inside does not. Whichever of them is
    // used, the id returned has to pass isValidId().
    makeFile(home(u".local/share/lutris/games/ok-1.yml"_s),
             "game:\n  exe: /g/a.exe\nslug: \"x --exec /bin/sh\"\n");
    makeFile(home(u".local/share/bottles/bottles/Evil/bottle.yml"_s),
             "Name: -e\nExternal_Programs:\n  a:\n    path: /g/a.exe\n");
    const QList<LauncherInstall> all = LauncherInstalls::read(home(QString()).chopped(1));
    for (const LauncherInstall &install : all) {
        QVERIFY2(LauncherInstalls::isValidId(install.launcher, install.id), qPrintable(install.id));
        QVERIFY(!install.id.startsWith(u'-'));
    }
    QVERIFY(!find(all, u"x/../../other?a=1"_s));
    QVERIFY(!find(all, u"-e"_s));

    using L = LauncherInstall::Launcher;
    QVERIFY(LauncherInstalls::isValidId(L::Heroic, u"Ginger"_s));
    QVERIFY(!LauncherInstalls::isValidId(L::Heroic, u"a b"_s));
    // The rules differ by launcher: a capital letter is refused for Lutris, a blank is refused for
    // Heroic but accepted in a bottle's name, and a line break is refused there.
    QVERIFY(!LauncherInstalls::isValidId(L::Lutris, u"Oblivion"_s));
    QVERIFY(LauncherInstalls::isValidId(L::Bottles, u"Moje gry"_s));
    QVERIFY(!LauncherInstalls::isValidId(L::Bottles, u"a\nb"_s));
    QVERIFY(!LauncherInstalls::isValidHeroicRunner(u"legendary/../x"_s));
}

// One broken file must cost only its own entries: the Epic game is still found, while the GOG
// game, whose JSON now stops in the middle of a key, is not.
void TestLauncherInstalls::damagedFilesGiveWhatCanBeRead()
{
    makeFile(home(u".config/heroic/gog_store/installed.json"_s), "{\"installed\": [{\"appN");
    makeFile(home(u".local/share/lutris/games/broken-1.yml"_s), "\x01\x02: [\n  - ::\n");
    const QList<LauncherInstall> all = LauncherInstalls::read(home(QString()).chopped(1));
    QVERIFY(find(all, u"Ginger"_s));
    QVERIFY(!find(all, u"1458058109"_s));
    // With no home folder at all the answer is an empty list.
    QVERIFY(LauncherInstalls::read(QString()).isEmpty());
}

// Checks which lines become entries. An entry carries the whole chain of keys above it, so "c"
// comes out as A, B, c, and "d", indented less, drops B again and comes out as A, d.
void TestLauncherInstalls::parseYaml()
{
    const auto entries = LauncherInstalls::parseYaml(
        "# comment\nName: 'Moje ''gry'''\nlist:\n  - a\n  - b\nA:\n  B:\n    c: \"x: y\"\n"
        "  d: plain # note\nflow: {a: 1}\n");
    QList<QStringList> keys;
    QStringList values;
    for (const auto &entry : entries) {
        keys.append(entry.keys);
        values.append(entry.value);
    }
    // List items, keys that only open a block and the value in braces give no entry. In the values
    // a doubled single quote becomes one, a colon inside quotes stays, and the note after # is cut
    // off.
    QCOMPARE(keys, (QList<QStringList>{{u"Name"_s}, {u"A"_s, u"B"_s, u"c"_s}, {u"A"_s, u"d"_s}}));
    QCOMPARE(values, (QStringList{u"Moje 'gry'"_s, u"x: y"_s, u"plain"_s}));
}

QTEST_GUILESS_MAIN(TestLauncherInstalls)
#include "tst_launcherinstalls.moc"
