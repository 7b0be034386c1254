#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Both enums are columns of the planLaunch table, whose values addColumn and QFETCH handle by meta
// type.
Q_DECLARE_METATYPE(LaunchPlan::Kind)
Q_DECLARE_METATYPE(LaunchPlan::Problem)

class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the other slots and runs none of them if it fails, so they can
    // count on the files being there.
    void initTestCase();
    void planLaunch_data();
    void planLaunch();
    void summaryShortensPaths();
    void planUsesTheRegistrysPrefix();
    void nativeProgramStartsInItsOwnFolder();
    void wineGetsThePrefixInTheChildOnly();
    void failuresSayWhy();
    void addressesGoToTheInstalledOpener();

private:
    // Joins text only and resolves no symlinks, so a result can differ from the folder a child
    // process reports. An empty name gives the scratch folder itself with a trailing slash, which
    // is why callers handle "none" separately.
    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    // Creates missing parent folders and replaces an existing file. It returns nothing because
    // QVERIFY and QCOMPARE leave the function with a plain return; a failed check ends this call
    // and marks the test failed, but the caller carries on.
    void write(const QString &relative, const QByteArray &bytes, bool executable = false);
    // The launchers the scratch folder holds; prefix: what the registry says a program's prefix
    // is, relative to the scratch folder.
    LaunchContext context(const QStringList &pathDirs, const QString &prefix,
                          const QStringList &flatpakApps = {}) const;

    QTemporaryDir m_dir;
};

void TestShell::write(const QString &relative, const QByteArray &bytes, bool executable)
{
    const QString file = path(relative);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
    out.close();
    // The execute bit is added to the present permissions, since a shell script must stay readable
    // to be run.
    if (executable)
        QVERIFY(out.setPermissions(out.permissions() | QFileDevice::ExeOwner));
}

// PATH is set to just the named folders, so a wine or Steam installed on the machine cannot be
// found through it. For example {"empty", "winebin"} becomes "<scratch>/empty:<scratch>/winebin",
// searched in that order; an empty list gives an empty PATH.
LaunchContext TestShell::context(const QStringList &pathDirs, const QString &prefix,
                                 const QStringList &flatpakApps) const
{
    LaunchContext c;
    QStringList dirs;
    for (const QString &dir : pathDirs)
        dirs.append(path(dir));
    c.environment.insert(u"PATH"_s, dirs.join(u':'));
    c.environment.insert(u"MARKER"_s, path(u"wine-ran.txt"_s));
    // One library per packaging, in separate folders, so the place of a game alone decides between
    // steam, flatpak and snap.
    c.steam = {{SteamLibrary::Packaging::Native, {path(u"library"_s)}},
               {SteamLibrary::Packaging::Flatpak, {path(u"flatlibrary"_s)}},
               {SteamLibrary::Packaging::Snap, {path(u"snaplibrary"_s)}}};
    // An install without a program keeps exePath and folder empty; passing the empty name to
    // path() would yield the scratch folder and make it look like the install's own. Otherwise the
    // folder follows from the program: "heroic/Oblivion/Oblivion.exe" gives
    // "<scratch>/heroic/Oblivion".
    const auto install = [this](LauncherInstall::Launcher launcher, bool flatpak, const QString &id,
                                const QString &runner, const QString &exe,
                                const QString &prefixDir) {
        LauncherInstall i;
        i.launcher = launcher;
        i.flatpak = flatpak;
        i.id = id;
        i.runner = runner;
        i.exePath = exe.isEmpty() ? QString() : path(exe);
        i.folder = exe.isEmpty() ? QString() : QFileInfo(path(exe)).path();
        i.prefix = path(prefixDir);
        return i;
    };
    using L = LauncherInstall::Launcher;
    // Gry is listed twice, once with a program and once as a bare bottle. Tools/Tool.exe in that
    // bottle has no entry, yet the table expects Bottles to run it, while unlisted tools in the
    // Heroic and Lutris prefixes are refused.
    c.installs = {
        install(L::Heroic, false, u"Ginger"_s, u"legendary"_s, u"heroic/Oblivion/Oblivion.exe"_s,
                u"heroic/Prefixes/Oblivion"_s),
        install(L::Heroic, true, u"1458058109"_s, u"gog"_s, u"heroicfp/Oblivion/Oblivion.exe"_s,
                u"heroicfp/Prefixes/Oblivion"_s),
        install(L::Lutris, false, u"oblivion"_s, {},
                u"lutris/oblivion/drive_c/Oblivion/Oblivion.exe"_s, u"lutris/oblivion"_s),
        install(L::Bottles, false, u"Gry"_s, {}, u"bottles/Gry/drive_c/Morrowind/Morrowind.exe"_s,
                u"bottles/Gry"_s),
        install(L::Bottles, false, u"Gry"_s, {}, {}, u"bottles/Gry"_s),
    };
    c.ownPrefixes = {path(u"pfx"_s)};
    c.flatpakApps = flatpakApps;
    // An empty prefix means that the registry found none, so it must stay empty and not turn into
    // the scratch folder.
    const QString chosen = prefix.isEmpty() ? QString() : path(prefix);
    // Captures by value because the function is called after this method has returned. It gives
    // the same answer for every file, so a row can place a program in a prefix it does not lie in.
    c.prefixFor = [chosen](const QString &) {
        return chosen;
    };
    return c;
}

void TestShell::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Stand-ins for wine and the launchers that only say how they were called.
    const QByteArray tool = "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$WINEPREFIX\" \"$1\" \"$PWD\" "
                            "> \"$MARKER\"\n";
    // Each script gets the same bytes and differs in name and folder only. It writes prefix, first
    // argument and working folder as one line, and needs no other program from PATH. wine exists
    // in bin beside steam and alone in winebin, so rows can offer wine with or without Steam.
    for (const QString &program :
         {u"bin/wine"_s, u"bin/steam"_s, u"winebin/wine"_s, u"flatpakbin/flatpak"_s,
          u"snapbin/snap"_s, u"ptbin/protontricks-launch"_s, u"heroicbin/heroic"_s,
          u"lutrisbin/lutris"_s, u"bottlesbin/bottles-cli"_s})
        write(program, tool, true);
    // An existing PATH folder with no programs in it, for the rows where a search must fail or
    // move on.
    QVERIFY(QDir().mkpath(path(u"empty"_s)));

    // The manifest ties id 22330 to the folder name under common; without it the games there could
    // not be linked to an id.
    write(u"library/steamapps/appmanifest_22330.acf"_s,
          "\"AppState\"\n{\n\t\"appid\"\t\t\"22330\"\n\t\"installdir\"\t\t\"Oblivion\"\n}\n");
    write(u"library/steamapps/common/Oblivion/Oblivion.exe"_s, "MZ");
    write(u"library/steamapps/common/Oblivion/obse_loader.exe"_s, "MZ");
    write(u"library/steamapps/common/Unlisted/Game.exe"_s, "MZ");
    write(u"library/steamapps/compatdata/22330/pfx/drive_c/Mods/Loader.exe"_s, "MZ");
    // The prefix of a program added to Steam by hand: no manifest names its id.
    write(u"library/steamapps/compatdata/3000000001/pfx/drive_c/Game/Game.exe"_s, "MZ");
    // The folder name has spaces, so this manifest also tests that the quoted value is read whole.
    write(u"flatlibrary/steamapps/appmanifest_22370.acf"_s,
          "\"AppState\"\n{\n\t\"appid\"\t\t\"22370\"\n\t\"installdir\"\t\t\"Fallout 3 goty\"\n}\n");
    write(u"flatlibrary/steamapps/common/Fallout 3 goty/Fallout3.exe"_s, "MZ");
    write(u"snaplibrary/steamapps/appmanifest_22320.acf"_s,
          "\"AppState\"\n{\n\t\"appid\"\t\t\"22320\"\n\t\"installdir\"\t\t\"Morrowind\"\n}\n");
    write(u"snaplibrary/steamapps/common/Morrowind/Morrowind.exe"_s, "MZ");
    write(u"heroic/Oblivion/Oblivion.exe"_s, "MZ");
    write(u"heroic/Prefixes/Oblivion/drive_c/Tools/Tool.exe"_s, "MZ");
    write(u"heroicfp/Oblivion/Oblivion.exe"_s, "MZ");
    write(u"lutris/oblivion/drive_c/Oblivion/Oblivion.exe"_s, "MZ");
    write(u"lutris/oblivion/drive_c/Tools/Tool.exe"_s, "MZ");
    write(u"bottles/Gry/drive_c/Morrowind/Morrowind.exe"_s, "MZ");
    write(u"bottles/Gry/drive_c/Tools/Tool.exe"_s, "MZ");
    write(u"foreign/pfx/drive_c/Game/Game.exe"_s, "MZ");
    // The upper-case ending checks that a Windows program is recognised whatever the case of its
    // suffix.
    write(u"games/Morrowind/Morrowind.EXE"_s, "MZ");
    // started.txt is a relative name, so the file appears in whatever folder the script was
    // started in, and its content names that folder.
    write(u"games/Native/run.sh"_s, "#!/bin/sh\npwd > started.txt\n", true);
    write(u"games/Native/readme.txt"_s, "text");
}

void TestShell::planLaunch_data()
{
    // Rows must stream their values in this column order and with these exact types; planLaunch
    // fetches them by these names.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("pathDirs");
    QTest::addColumn<QString>("prefix"); // the prefix the registry finds the program in
    QTest::addColumn<QStringList>("flatpakApps");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<LaunchPlan::Kind>("kind");
    QTest::addColumn<QString>("program");       // relative to the temp dir
    QTest::addColumn<QStringList>("arguments"); // "@/" stands for the temp dir
    QTest::addColumn<QString>("workingDir");
    QTest::addColumn<LaunchPlan::Problem>("problem");
    QTest::addColumn<QString>("missing"); // "@/" stands for the temp dir

    using K = LaunchPlan::Kind;
    using P = LaunchPlan::Problem;
    const QString own = u"pfx"_s;
    const QStringList all{u"bin"_s,       u"flatpakbin"_s, u"snapbin"_s,   u"ptbin"_s,
                          u"heroicbin"_s, u"lutrisbin"_s,  u"bottlesbin"_s};
    // The expected working folder is always that of the file, even when a launcher elsewhere is
    // the program: Oblivion.exe through bin/steam still expects library/steamapps/common/Oblivion.
    const auto started = [](const char *name, const QString &file, const QStringList &dirs,
                            const QString &prefix, const QString &program,
                            const QStringList &arguments, const QStringList &flatpakApps = {}) {
        QTest::newRow(name) << file << dirs << prefix << flatpakApps << false << K::Program
                            << program << arguments << QFileInfo(file).path() << P::None
                            << QString();
    };
    // The empty program, arguments and folder just fill the row, because planLaunch returns before
    // comparing them for Kind::Nothing.
    const auto refused = [](const char *name, const QString &file, const QStringList &dirs,
                            const QString &prefix, P problem, const QString &missing) {
        QTest::newRow(name) << file << dirs << prefix << QStringList() << false << K::Nothing
                            << QString() << QStringList() << QString() << problem << missing;
    };

    started("native program", u"games/Native/run.sh"_s, {u"bin"_s}, own, u"games/Native/run.sh"_s,
            {});
    // The first PATH folder has no wine, so the search has to go on to the second.
    started("Windows program in the own prefix: wine", u"games/Morrowind/Morrowind.EXE"_s,
            {u"empty"_s, u"winebin"_s}, own, u"winebin/wine"_s,
            {u"@/games/Morrowind/Morrowind.EXE"_s});
    started("Windows program in no prefix: wine", u"games/Morrowind/Morrowind.EXE"_s,
            {u"winebin"_s}, QString(), u"winebin/wine"_s, {u"@/games/Morrowind/Morrowind.EXE"_s});

    const QString oblivion = u"library/steamapps/common/Oblivion/"_s;
    started("Steam game through Steam", oblivion + u"Oblivion.exe"_s, all, own, u"bin/steam"_s,
            {u"-applaunch"_s, u"22330"_s});
    // Both wine and flatpak can be found here, but neither may stand in for the native Steam that
    // owns the library.
    refused("Steam game without Steam: never wine", oblivion + u"Oblivion.exe"_s,
            {u"winebin"_s, u"flatpakbin"_s}, own, P::NeedsLauncher, u"steam"_s);
    const QString fallout = u"flatlibrary/steamapps/common/Fallout 3 goty/Fallout3.exe"_s;
    started("game of Flatpak's Steam through the Flatpak", fallout, all, own,
            u"flatpakbin/flatpak"_s,
            {u"run"_s, u"com.valvesoftware.Steam"_s, u"-applaunch"_s, u"22370"_s});
    // bin has a native steam, which is no help for a library that belongs to the Flatpak; the
    // missing program is therefore flatpak.
    refused("game of Flatpak's Steam without flatpak", fallout, {u"bin"_s, u"winebin"_s}, own,
            P::NeedsLauncher, u"flatpak"_s);
    started("game of the Snap's Steam through snap",
            u"snaplibrary/steamapps/common/Morrowind/Morrowind.exe"_s, all, own, u"snapbin/snap"_s,
            {u"run"_s, u"steam"_s, u"-applaunch"_s, u"22320"_s});

    const QString loader = u"library/steamapps/compatdata/22330/pfx/drive_c/Mods/Loader.exe"_s;
    started("tool in a Proton prefix through protontricks", loader, all, own,
            u"ptbin/protontricks-launch"_s, {u"--appid"_s, u"22330"_s, u"@/"_s + loader});
    // ptbin is absent, so the Flatpak is used, and only because its app is in the list given last.
    // The next row has flatpak on PATH but no such app, and is refused.
    started("tool in a Proton prefix through Flatpak's protontricks", loader,
            {u"bin"_s, u"flatpakbin"_s}, own, u"flatpakbin/flatpak"_s,
            {u"run"_s, u"--command=protontricks-launch"_s, u"com.github.Matoking.protontricks"_s,
             u"--appid"_s, u"22330"_s, u"@/"_s + loader},
            {u"com.github.Matoking.protontricks"_s});
    refused("tool in a Proton prefix without protontricks: never wine", loader,
            {u"bin"_s, u"winebin"_s, u"flatpakbin"_s}, own, P::NeedsProtontricks,
            u"protontricks"_s);
    // This program is in the game's folder, not in a prefix, so the id 22330 has to come from the
    // manifest naming that folder.
    started("tool in a known game's folder through protontricks", oblivion + u"obse_loader.exe"_s,
            all, own, u"ptbin/protontricks-launch"_s,
            {u"--appid"_s, u"22330"_s, u"@/"_s + oblivion + u"obse_loader.exe"_s});
    // The id can only come from the compatdata folder name. 3000000001 is above 2147483647, the
    // largest signed 32-bit number, so reading it as a plain int would lose it.
    const QString byHand = u"library/steamapps/compatdata/3000000001/pfx/drive_c/Game/Game.exe"_s;
    started("prefix of an app without a manifest through protontricks", byHand, all, own,
            u"ptbin/protontricks-launch"_s, {u"--appid"_s, u"3000000001"_s, u"@/"_s + byHand});
    started("no manifest names the folder: wine in the own prefix",
            u"library/steamapps/common/Unlisted/Game.exe"_s, {u"bin"_s}, own, u"bin/wine"_s,
            {u"@/library/steamapps/common/Unlisted/Game.exe"_s});
    // The file lies outside any Steam folder; the prefix reported by the registry is enough to
    // rule out wine, which bin does offer.
    refused("program the registry places in a Proton prefix without protontricks",
            u"games/Morrowind/Morrowind.EXE"_s, {u"bin"_s},
            u"library/steamapps/compatdata/22330/pfx"_s, P::NeedsProtontricks, u"protontricks"_s);

    // The address is built from the runner and then the id, here legendary and Ginger. The Flatpak
    // row has the same shape with gog and 1458058109.
    started("Heroic game through Heroic", u"heroic/Oblivion/Oblivion.exe"_s, all, own,
            u"heroicbin/heroic"_s, {u"--no-gui"_s, u"heroic://launch/legendary/Ginger"_s});
    started("game of Flatpak's Heroic", u"heroicfp/Oblivion/Oblivion.exe"_s, all, own,
            u"flatpakbin/flatpak"_s,
            {u"run"_s, u"com.heroicgameslauncher.hgl"_s, u"--no-gui"_s,
             u"heroic://launch/gog/1458058109"_s});
    // Heroic is on PATH, yet the tool is not the program of any listed install. For
    // StartFromLauncher, missing holds the launcher's name instead of a command.
    refused("tool in a Heroic prefix", u"heroic/Prefixes/Oblivion/drive_c/Tools/Tool.exe"_s, all,
            own, P::StartFromLauncher, u"Heroic"_s);
    started("Lutris game through Lutris", u"lutris/oblivion/drive_c/Oblivion/Oblivion.exe"_s, all,
            own, u"lutrisbin/lutris"_s, {u"lutris:rungame/oblivion"_s});
    refused("Lutris game without Lutris", u"lutris/oblivion/drive_c/Oblivion/Oblivion.exe"_s,
            {u"bin"_s}, own, P::NeedsLauncher, u"lutris"_s);
    refused("tool in a Lutris prefix", u"lutris/oblivion/drive_c/Tools/Tool.exe"_s, all, own,
            P::StartFromLauncher, u"Lutris"_s);
    const QString bottled = u"bottles/Gry/drive_c/Morrowind/Morrowind.exe"_s;
    started("program of a bottle through Bottles", bottled, all, own, u"bottlesbin/bottles-cli"_s,
            {u"run"_s, u"-b"_s, u"Gry"_s, u"-e"_s, u"@/"_s + bottled});
    const QString bottledTool = u"bottles/Gry/drive_c/Tools/Tool.exe"_s;
    started("any program of a bottle through Bottles", bottledTool, all, own,
            u"bottlesbin/bottles-cli"_s,
            {u"run"_s, u"-b"_s, u"Gry"_s, u"-e"_s, u"@/"_s + bottledTool});
    // No listed install uses this prefix, so there is no launcher to name and missing holds the
    // prefix path.
    refused("prefix of another launcher: never wine", u"foreign/pfx/drive_c/Game/Game.exe"_s,
            {u"winebin"_s}, u"foreign/pfx"_s, P::StartFromLauncher, u"@/foreign/pfx"_s);

    refused("no wine", u"games/Morrowind/Morrowind.EXE"_s, {u"empty"_s}, own, P::NeedsWine,
            u"wine"_s);
    refused("no PATH at all", u"games/Morrowind/Morrowind.EXE"_s, {}, own, P::NeedsWine, u"wine"_s);
    refused("missing file", u"games/Missing.exe"_s, {u"bin"_s}, own, P::NoFile, QString());
    refused("a folder", u"games"_s, {u"bin"_s}, own, P::NoFile, QString());
    // Written out because neither helper fits: the document itself is in the program field, and
    // the kind tells that it is to be opened, not run.
    QTest::newRow("not a program: the desktop opens it")
        << u"games/Native/readme.txt"_s << QStringList{u"bin"_s} << own << QStringList() << false
        << K::Document << u"games/Native/readme.txt"_s << QStringList() << u"games/Native"_s
        << P::None << QString();
    // The same file goes through Steam in an earlier row; the windows flag alone makes it its own
    // program without arguments.
    QTest::newRow("Windows runs an .exe itself")
        << oblivion + u"Oblivion.exe"_s << QStringList{u"bin"_s} << own << QStringList() << true
        << K::Program << oblivion + u"Oblivion.exe"_s << QStringList()
        << u"library/steamapps/common/Oblivion"_s << P::None << QString();
}

void TestShell::planLaunch()
{
    QFETCH(QString, file);
    QFETCH(QStringList, pathDirs);
    QFETCH(QString, prefix);
    QFETCH(QStringList, flatpakApps);
    QFETCH(bool, windows);
    QFETCH(LaunchPlan::Kind, kind);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, workingDir);
    QFETCH(LaunchPlan::Problem, problem);
    QFETCH(QString, missing);

    LaunchContext c = context(pathDirs, prefix, flatpakApps);
    // Set after building the context, which leaves the flag at its default, so Windows rules can
    // be checked on another platform.
    c.windows = windows;
    const LaunchPlan plan = Shell::planLaunch(path(file), c);
    QCOMPARE(plan.kind, kind);
    QCOMPARE(plan.problem, problem);
    // A refused plan is judged by what is missing and by having some reason; the wording is left
    // free.
    if (kind == LaunchPlan::Kind::Nothing) {
        QCOMPARE(plan.missing, missing.replace(u"@/"_s, m_dir.path() + u'/'));
        QVERIFY(!plan.reason.isEmpty());
        return;
    }
    QCOMPARE(plan.program, path(program));
    // The table is built without knowing the scratch folder's random name, so "@/games" becomes
    // "<scratch>/games" only here.
    for (QString &argument : arguments)
        argument.replace(u"@/"_s, m_dir.path() + u'/');
    QCOMPARE(plan.arguments, arguments);
    QCOMPARE(plan.workingDirectory, path(workingDir));
    // Only wine in a prefix gets an environment of its own; everything else inherits ours.
    const bool ownWinePrefix = QFileInfo(plan.program).fileName() == u"wine"_s && !prefix.isEmpty();
    QCOMPARE(plan.environment.inheritsFromParent(), !ownWinePrefix);
    // PATH is checked as well, to show that the prefix is added to the context's environment and
    // does not replace it; the child would otherwise lose its other variables.
    if (ownWinePrefix) {
        QCOMPARE(plan.environment.value(u"WINEPREFIX"_s), path(prefix));
        QCOMPARE(plan.environment.value(u"PATH"_s), c.environment.value(u"PATH"_s));
    }
}

void TestShell::summaryShortensPaths()
{
    LaunchPlan plan;
    plan.program = u"/usr/bin/bottles-cli"_s;
    plan.arguments = {u"run"_s, u"-b"_s, u"Gry"_s, u"-e"_s,
                      u"/home/gracz/.local/share/bottles/bottles/Gry/drive_c/Gra/Gra.exe"_s};
    // The program and the path argument shrink to their file names, while plain arguments stay as
    // they are.
    QCOMPARE(plan.summary(), u"bottles-cli run -b Gry -e Gra.exe"_s);
    // The limit counts the ellipsis: "bottles-cli" has 11 characters, and the mark makes 12.
    QCOMPARE(plan.summary(12), u"bottles-cli…"_s);
}

void TestShell::planUsesTheRegistrysPrefix()
{
    // Lays out a small wine prefix below a made-up home, so that the real Registry, not the fixed
    // answer from context(), has to find it.
    write(u"home/.wine/system.reg"_s, "WINE REGISTRY Version 2\n");
    write(u"home/.wine/drive_c/Games/Game.exe"_s, "MZ");
    RegistryRoots roots;
    roots.home = path(u"home"_s);
    roots.environment.insert(u"PATH"_s, path(u"winebin"_s));
    const Registry registry(roots);
    const LaunchContext c = Shell::contextFor(registry);

    LaunchPlan plan = Shell::planLaunch(path(u"home/.wine/drive_c/Games/Game.exe"_s), c);
    QCOMPARE(plan.program, path(u"winebin/wine"_s));
    QCOMPARE(plan.environment.value(u"WINEPREFIX"_s), path(u"home/.wine"_s));

    // Outside every prefix, with no prefix chosen: wine picks its own default.
    plan = Shell::planLaunch(path(u"games/Morrowind/Morrowind.EXE"_s), c);
    QCOMPARE(plan.program, path(u"winebin/wine"_s));
    QVERIFY(plan.environment.inheritsFromParent());
}

void TestShell::nativeProgramStartsInItsOwnFolder()
{
    // Remembered because the working folder belongs to the whole process: starting a program may
    // set it for the child but must not move the caller.
    const QString before = QDir::currentPath();
    QString reason;
    QVERIFY2(
        Shell::startProgram(path(u"games/Native/run.sh"_s), context({u"empty"_s}, {}), &reason),
        qPrintable(reason));
    QCOMPARE(QDir::currentPath(), before);
    const QString marker = path(u"games/Native/started.txt"_s);
    QFile file(marker);
    // The child runs at its own pace, so this polls. The shell creates the file before pwd writes
    // to it, hence the wait for a size above 0 and not just for the file.
    QTRY_VERIFY(file.exists() && file.size() > 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The shell can report the resolved folder when the temp dir is reached through a symlink, so
    // the expected side is resolved too.
    QCOMPARE(QString::fromUtf8(file.readAll()).trimmed(),
             QFileInfo(path(u"games/Native"_s)).canonicalFilePath());
}

void TestShell::wineGetsThePrefixInTheChildOnly()
{
    // Taken before the start and compared at the end, since setting WINEPREFIX in this process
    // would leak it into everything started later.
    const QByteArray ownPrefix = qgetenv("WINEPREFIX");
    QString reason;
    const QString game = path(u"games/Morrowind/Morrowind.EXE"_s);
    QVERIFY2(Shell::startProgram(game, context({u"winebin"_s}, u"pfx"_s), &reason),
             qPrintable(reason));
    QFile file(path(u"wine-ran.txt"_s));
    QTRY_VERIFY(file.exists() && file.size() > 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The order is that of the script: prefix, first argument, working folder. value() gives an
    // empty string for a part that is not there, so a short line fails the comparison instead of
    // stopping the run.
    const QStringList parts = QString::fromUtf8(file.readAll()).trimmed().split(u'|');
    QCOMPARE(parts.value(0), path(u"pfx"_s));
    QCOMPARE(parts.value(1), game);
    QCOMPARE(parts.value(2), QFileInfo(path(u"games/Morrowind"_s)).canonicalFilePath());
    QCOMPARE(qgetenv("WINEPREFIX"), ownPrefix);
}

void TestShell::failuresSayWhy()
{
    QString reason;
    QVERIFY(!Shell::startProgram(path(u"games/Morrowind/Morrowind.EXE"_s),
                                 context({u"empty"_s}, {}), &reason));
    QVERIFY2(reason.contains(u"wine"_s), qPrintable(reason));

    // Built by hand to skip planning, which would treat this text file as a document. The failure
    // thus has to come from starting the process.
    LaunchPlan broken;
    broken.kind = LaunchPlan::Kind::Program;
    broken.program = path(u"games/Native/readme.txt"_s); // not executable
    broken.workingDirectory = path(u"games/Native"_s);
    // Emptied so that the text from the first failure cannot satisfy the check below.
    reason.clear();
    QVERIFY(!Shell::launch(broken, &reason));
    QVERIFY(!reason.isEmpty());
}

void TestShell::addressesGoToTheInstalledOpener()
{
    QList<QUrl> opened;
    bool answer = true;
    // The opener is shared by all of Shell and the setter hands back the one it replaces. The
    // lambda refers to locals of this test, so the old opener is put back at the end.
    const Shell::AddressOpener previous = Shell::setAddressOpener([&](const QUrl &url) {
        opened.append(url);
        return answer;
    });
    QVERIFY(Shell::openAddress(QUrl(u"https://example.org/zantix"_s)));
    QVERIFY(Shell::openAddress(QUrl(u"mailto:autor@example.org"_s)));
    // An empty address is turned down before the opener is called, as the count below confirms.
    QVERIFY(!Shell::openAddress(QUrl()));
    QString reason;
    // A document takes the same way as a web address, as a file URL, and needs nothing from PATH.
    QVERIFY(Shell::startProgram(path(u"games/Native/readme.txt"_s), context({}, {}), &reason));
    // From here the opener still records the address but reports failure, which startProgram must
    // pass on with a reason.
    answer = false;
    QVERIFY(!Shell::startProgram(path(u"games/Native/readme.txt"_s), context({}, {}), &reason));
    QVERIFY(!reason.isEmpty());
    Shell::setAddressOpener(previous);

    // Two addresses and the readme twice make 4; the empty address is not among them.
    QCOMPARE(opened.size(), 4);
    QCOMPARE(opened.at(0), QUrl(u"https://example.org/zantix"_s));
    QCOMPARE(opened.at(1).scheme(), u"mailto"_s);
    QCOMPARE(opened.at(2), QUrl::fromLocalFile(path(u"games/Native/readme.txt"_s)));
}

// Runs with a QCoreApplication, so no display is needed; the test of addresses and documents uses
// its own opener in place of the desktop.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
