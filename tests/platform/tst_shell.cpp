/*
 * Checks how Shell turns a file path and a LaunchContext into a LaunchPlan, and what happens when
 * such a plan is started. initTestCase() builds one tree of games, a Steam library and stub tools
 * that the tests share, and context() decides which stubs the PATH offers. The planning tests only
 * compare the plan's fields. The starting tests run a script or stub, wait for the file it writes
 * and read from it how it was called; documents and addresses go to a replaceable opener instead.
 */
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Makes the enum known to Qt's meta-type system, through which addColumn and QFETCH carry the
// column's values.
Q_DECLARE_METATYPE(LaunchPlan::Kind)

class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void planLaunch_data();
    void planLaunch();
    void planUsesTheRegistrysPrefix();
    void nativeProgramStartsInItsOwnFolder();
    void wineGetsThePrefixInTheChildOnly();
    void failuresSayWhy();
    void addressesGoToTheInstalledOpener();

private:
    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    void write(const QString &relative, const QByteArray &bytes, bool executable = false);
    LaunchContext context(const QStringList &pathDirs, const QString &prefix) const;

    // Lives for the whole run, so files written by one test are still there for the next.
    // started.txt and wine-ran.txt are each awaited by a single test, which therefore never reads
    // an old one.
    QTemporaryDir m_dir;
};

void TestShell::write(const QString &relative, const QByteArray &bytes, bool executable)
{
    const QString file = path(relative);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
    // Closing flushes the buffered bytes, so a script is complete before it is made executable.
    out.close();
    // setPermissions replaces the whole set, so the present bits are kept and the owner's execute
    // bit is added to them.
    if (executable)
        QVERIFY(out.setPermissions(out.permissions() | QFileDevice::ExeOwner));
}

LaunchContext TestShell::context(const QStringList &pathDirs, const QString &prefix) const
{
    LaunchContext c;
    QStringList dirs;
    for (const QString &dir : pathDirs)
        dirs.append(path(dir));
    // The order of the list is the search order: {"empty", "winebin"} becomes
    // "<dir>/empty:<dir>/winebin". An empty list leaves PATH set to an empty string.
    c.environment.insert(u"PATH"_s, dirs.join(u':'));
    // The stubs write their report to this path, so it has to reach the child through the
    // environment.
    c.environment.insert(u"MARKER"_s, path(u"wine-ran.txt"_s));
    c.steamLibraries = {path(u"library"_s)};
    // Captures the prefix by value because the function outlives this call. It gives the same
    // prefix whatever file is asked about.
    c.prefixFor = [prefix](const QString &) {
        return prefix;
    };
    return c;
}

void TestShell::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Stand-ins for wine and steam that only say how they were called.
    const QByteArray tool = "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$WINEPREFIX\" \"$1\" \"$PWD\" "
                            "> \"$MARKER\"\n";
    // One script serves under four names. The folders divide them so that a PATH can offer wine
    // and steam (bin), wine alone (winebin), flatpak alone (flatpakbin) or no tool (empty).
    write(u"bin/wine"_s, tool, true);
    write(u"bin/steam"_s, tool, true);
    write(u"winebin/wine"_s, tool, true);
    write(u"flatpakbin/flatpak"_s, tool, true);
    QVERIFY(QDir().mkpath(path(u"empty"_s)));

    // The manifest ties the folder name Oblivion to the id 22330, which the Steam rows expect
    // after -applaunch.
    write(u"library/steamapps/appmanifest_22330.acf"_s,
          "\"AppState\"\n{\n\t\"appid\"\t\t\"22330\"\n\t\"installdir\"\t\t\"Oblivion\"\n}\n");
    // The .exe files hold just two bytes; no test executes them, as the wine stub only receives
    // their path.
    write(u"library/steamapps/common/Oblivion/Oblivion.exe"_s, "MZ");
    write(u"library/steamapps/common/Unlisted/Game.exe"_s, "MZ");
    write(u"library/steamapps/compatdata/22330/pfx/drive_c/Mods/Loader.exe"_s, "MZ");
    // The prefix of a program added to Steam by hand: no manifest names its id.
    write(u"library/steamapps/compatdata/3000000001/pfx/drive_c/Game/Game.exe"_s, "MZ");
    write(u"games/Morrowind/Morrowind.EXE"_s, "MZ");
    // The script writes to a relative path, so started.txt turns up beside it only if the working
    // directory was set.
    write(u"games/Native/run.sh"_s, "#!/bin/sh\npwd > started.txt\n", true);
    write(u"games/Native/readme.txt"_s, "text");
}

void TestShell::planLaunch_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("pathDirs");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<LaunchPlan::Kind>("kind");
    QTest::addColumn<QString>("program");       // relative to the temp dir
    QTest::addColumn<QStringList>("arguments"); // "@/" stands for the temp dir
    QTest::addColumn<QString>("workingDir");

    using K = LaunchPlan::Kind;
    const QString oblivion = u"library/steamapps/common/Oblivion"_s;
    QTest::newRow("native program")
        << u"games/Native/run.sh"_s << QStringList{u"bin"_s} << false << K::Program
        << u"games/Native/run.sh"_s << QStringList() << u"games/Native"_s;
    // The upper-case .EXE must count as a Windows program too, and the search must go on past the
    // empty first folder.
    QTest::newRow("Windows program through wine")
        << u"games/Morrowind/Morrowind.EXE"_s << QStringList{u"empty"_s, u"winebin"_s} << false
        << K::Program << u"winebin/wine"_s << QStringList{u"@/games/Morrowind/Morrowind.EXE"_s}
        << u"games/Morrowind"_s;
    // The bin folder holds wine as well, so this row also shows that Steam is preferred for a game
    // it knows.
    QTest::newRow("Steam game through Steam")
        << oblivion + u"/Oblivion.exe"_s << QStringList{u"bin"_s} << false << K::Program
        << u"bin/steam"_s << QStringList{u"-applaunch"_s, u"22330"_s} << oblivion;
    QTest::newRow("Steam game through Flatpak's Steam")
        << oblivion + u"/Oblivion.exe"_s << QStringList{u"flatpakbin"_s} << false << K::Program
        << u"flatpakbin/flatpak"_s
        << QStringList{u"run"_s, u"com.valvesoftware.Steam"_s, u"-applaunch"_s, u"22330"_s}
        << oblivion;
    QTest::newRow("Steam game without Steam: wine")
        << oblivion + u"/Oblivion.exe"_s << QStringList{u"winebin"_s} << false << K::Program
        << u"winebin/wine"_s << QStringList{u"@/"_s + oblivion + u"/Oblivion.exe"_s} << oblivion;
    // Steam is on the PATH here too, but no installdir says Unlisted, so there is no id to launch
    // by.
    QTest::newRow("no manifest names the folder: wine")
        << u"library/steamapps/common/Unlisted/Game.exe"_s << QStringList{u"bin"_s} << false
        << K::Program << u"bin/wine"_s
        << QStringList{u"@/library/steamapps/common/Unlisted/Game.exe"_s}
        << u"library/steamapps/common/Unlisted"_s;
    const QString loader = u"library/steamapps/compatdata/22330/pfx/drive_c/Mods"_s;
    // The id comes from the folder under compatdata, and a manifest for 22330 exists. The next row
    // has the same layout with an id that no manifest names, and falls back to wine.
    QTest::newRow("program in a game's Proton prefix through Steam")
        << loader + u"/Loader.exe"_s << QStringList{u"bin"_s} << false << K::Program
        << u"bin/steam"_s << QStringList{u"-applaunch"_s, u"22330"_s} << loader;
    const QString byHand = u"library/steamapps/compatdata/3000000001/pfx/drive_c/Game"_s;
    QTest::newRow("prefix of an app without a manifest: wine")
        << byHand + u"/Game.exe"_s << QStringList{u"bin"_s} << false << K::Program << u"bin/wine"_s
        << QStringList{u"@/"_s + byHand + u"/Game.exe"_s} << byHand;
    QTest::newRow("no wine") << u"games/Morrowind/Morrowind.EXE"_s << QStringList{u"empty"_s}
                             << false << K::Nothing << QString() << QStringList() << QString();
    QTest::newRow("no PATH at all") << u"games/Morrowind/Morrowind.EXE"_s << QStringList() << false
                                    << K::Nothing << QString() << QStringList() << QString();
    QTest::newRow("missing file") << u"games/Missing.exe"_s << QStringList{u"bin"_s} << false
                                  << K::Nothing << QString() << QStringList() << QString();
    QTest::newRow("a folder") << u"games"_s << QStringList{u"bin"_s} << false << K::Nothing
                              << QString() << QStringList() << QString();
    QTest::newRow("not a program: the desktop opens it")
        << u"games/Native/readme.txt"_s << QStringList{u"bin"_s} << false << K::Document
        << u"games/Native/readme.txt"_s << QStringList() << u"games/Native"_s;
    // Same file and PATH as the row that goes through Steam; the windows flag alone changes the
    // outcome to a direct start.
    QTest::newRow("Windows runs an .exe itself")
        << oblivion + u"/Oblivion.exe"_s << QStringList{u"bin"_s} << true << K::Program
        << oblivion + u"/Oblivion.exe"_s << QStringList() << oblivion;
}

void TestShell::planLaunch()
{
    QFETCH(QString, file);
    QFETCH(QStringList, pathDirs);
    QFETCH(bool, windows);
    QFETCH(LaunchPlan::Kind, kind);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, workingDir);

    LaunchContext c = context(pathDirs, path(u"pfx"_s));
    c.windows = windows;
    const LaunchPlan plan = Shell::planLaunch(path(file), c);
    QCOMPARE(plan.kind, kind);
    // These rows have no program or folder to compare; what counts is that the plan gives a
    // reason.
    if (kind == LaunchPlan::Kind::Nothing) {
        QVERIFY(!plan.reason.isEmpty());
        return;
    }
    QCOMPARE(plan.program, path(program));
    // "@/games/Morrowind/Morrowind.EXE" becomes the full path in the scratch folder, while
    // "-applaunch" and "22330" stay as they are.
    for (QString &argument : arguments)
        argument.replace(u"@/"_s, m_dir.path() + u'/');
    QCOMPARE(plan.arguments, arguments);
    QCOMPARE(plan.workingDirectory, path(workingDir));
    // Only wine gets a prefix of its own; everything else inherits our environment.
    const bool throughWine = QFileInfo(plan.program).fileName() == u"wine"_s;
    QCOMPARE(plan.environment.inheritsFromParent(), !throughWine);
    if (throughWine) {
        QCOMPARE(plan.environment.value(u"WINEPREFIX"_s), path(u"pfx"_s));
        // An environment that does not inherit replaces the parent's completely, so it must carry
        // the other variables along with WINEPREFIX; PATH is the sample.
        QCOMPARE(plan.environment.value(u"PATH"_s), c.environment.value(u"PATH"_s));
    }
}

void TestShell::planUsesTheRegistrysPrefix()
{
    write(u"home/.wine/system.reg"_s, "WINE REGISTRY Version 2\n");
    write(u"home/.wine/drive_c/Games/Game.exe"_s, "MZ");
    RegistryRoots roots;
    // Home and PATH point into the scratch folder, so a real wine prefix of the user cannot affect
    // the result.
    roots.home = path(u"home"_s);
    roots.environment.insert(u"PATH"_s, path(u"winebin"_s));
    const Registry registry(roots);
    const LaunchContext c = Shell::contextFor(registry);

    LaunchPlan plan = Shell::planLaunch(path(u"home/.wine/drive_c/Games/Game.exe"_s), c);
    QCOMPARE(plan.program, path(u"winebin/wine"_s));
    // The expected prefix is the folder that holds drive_c, not drive_c itself.
    QCOMPARE(plan.environment.value(u"WINEPREFIX"_s), path(u"home/.wine"_s));

    // Outside every prefix, with no prefix chosen: wine picks its own default.
    plan = Shell::planLaunch(path(u"games/Morrowind/Morrowind.EXE"_s), c);
    QCOMPARE(plan.program, path(u"winebin/wine"_s));
    QVERIFY(plan.environment.inheritsFromParent());
}

void TestShell::nativeProgramStartsInItsOwnFolder()
{
    const QString before = QDir::currentPath();
    QString reason;
    QVERIFY2(
        Shell::startProgram(path(u"games/Native/run.sh"_s), context({u"empty"_s}, {}), &reason),
        qPrintable(reason));
    // The folder must be set for the child alone; changing our own would redirect every relative
    // path in this process.
    QCOMPARE(QDir::currentPath(), before);
    const QString marker = path(u"games/Native/started.txt"_s);
    QFile file(marker);
    // The child runs on its own, so the test polls. The size is checked as well because the shell
    // creates the file before pwd has written to it.
    QTRY_VERIFY(file.exists() && file.size() > 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // pwd may print the path with symbolic links resolved, so the expected path is resolved too.
    QCOMPARE(QString::fromUtf8(file.readAll()).trimmed(),
             QFileInfo(path(u"games/Native"_s)).canonicalFilePath());
}

void TestShell::wineGetsThePrefixInTheChildOnly()
{
    const QByteArray ownPrefix = qgetenv("WINEPREFIX");
    QString reason;
    const QString game = path(u"games/Morrowind/Morrowind.EXE"_s);
    QVERIFY2(Shell::startProgram(game, context({u"winebin"_s}, path(u"pfx"_s)), &reason),
             qPrintable(reason));
    QFile file(path(u"wine-ran.txt"_s));
    QTRY_VERIFY(file.exists() && file.size() > 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The stub reports prefix, first argument and working directory, parted by "|". value() gives
    // an empty string for a part that is missing, so a short report fails the comparison instead
    // of stopping the program.
    const QStringList parts = QString::fromUtf8(file.readAll()).trimmed().split(u'|');
    QCOMPARE(parts.value(0), path(u"pfx"_s));
    QCOMPARE(parts.value(1), game);
    QCOMPARE(parts.value(2), QFileInfo(path(u"games/Morrowind"_s)).canonicalFilePath());
    // The prefix belongs in the child's environment; our own variable must be as it was before the
    // start.
    QCOMPARE(qgetenv("WINEPREFIX"), ownPrefix);
}

void TestShell::failuresSayWhy()
{
    QString reason;
    QVERIFY(!Shell::startProgram(path(u"games/Morrowind/Morrowind.EXE"_s),
                                 context({u"empty"_s}, {}), &reason));
    QVERIFY2(reason.contains(u"wine"_s), qPrintable(reason));

    // Built by hand to skip the planning, so that the failure arises in launch() itself.
    LaunchPlan broken;
    broken.kind = LaunchPlan::Kind::Program;
    broken.program = path(u"games/Native/readme.txt"_s); // not executable
    broken.workingDirectory = path(u"games/Native"_s);
    // Emptied so that the text of the first failure cannot satisfy the last check.
    reason.clear();
    QVERIFY(!Shell::launch(broken, &reason));
    QVERIFY(!reason.isEmpty());
}

void TestShell::addressesGoToTheInstalledOpener()
{
    QList<QUrl> opened;
    bool answer = true;
    // Records what it is asked to open and returns `answer`, which the test changes later to play
    // a desktop that refuses. It holds references to local variables, so the previous opener is
    // put back before they go out of scope.
    const Shell::AddressOpener previous = Shell::setAddressOpener([&](const QUrl &url) {
        opened.append(url);
        return answer;
    });
    QVERIFY(Shell::openAddress(QUrl(u"https://example.org/zantix"_s)));
    QVERIFY(Shell::openAddress(QUrl(u"mailto:autor@example.org"_s)));
    QVERIFY(!Shell::openAddress(QUrl()));
    QString reason;
    QVERIFY(Shell::startProgram(path(u"games/Native/readme.txt"_s), context({}, {}), &reason));
    answer = false;
    // The opener's refusal has to come back as a failed start with a reason.
    QVERIFY(!Shell::startProgram(path(u"games/Native/readme.txt"_s), context({}, {}), &reason));
    QVERIFY(!reason.isEmpty());
    Shell::setAddressOpener(previous);

    // Four calls reached the opener: the web address, the mail address and the text file twice.
    // The empty address was refused before it got there.
    QCOMPARE(opened.size(), 4);
    QCOMPARE(opened.at(0), QUrl(u"https://example.org/zantix"_s));
    QCOMPARE(opened.at(1).scheme(), u"mailto"_s);
    QCOMPARE(opened.at(2), QUrl::fromLocalFile(path(u"games/Native/readme.txt"_s)));
}

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
