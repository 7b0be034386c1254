/*
 * Exercises how entries of a games list are recognised as known games and how corrections to their
 * settings file and executable are offered and stored. Apart from the plain name lookup, a test
 * lays out a scratch tree with Wine prefixes or launcher records, then builds a Registry over it,
 * a GamesList and a KnownGames joining the two. Prefix files and launcher records go to disk
 * before the Registry is made. check() turns an entry into prompts without changing it; accept()
 * takes one prompt back and stores its path in the entry and in the list's file. A second
 * GamesList on the same file stands for the next start of the program.
 */
#include "FakeWine.h"
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "games/GameLauncher.h"
#include "games/GamesList.h"
#include "games/KnownGames.h"
#include "platform/ProfileFile.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The Shell Folders key stands open for a "Personal" value.
const QByteArray kUserHead = FakeWine::kUserHead + FakeWine::kShellFolders;
using FakeWine::installedLine;
using FakeWine::kSystemHead;

using Kind = KnownGamePrompt::Kind;

// A correction's question: the file, the path a Yes stores on a line of its own, the message.
QString question(const QString &file, const QString &separator, const QString &path,
                 const QString &message)
{
    // For "OBLIVION.ini", ": " and "/p/Oblivion.ini" this gives "OBLIVION.ini:
    // \r/p/Oblivion.ini\r" and then the message. Lines are parted by a carriage return alone.
    // Settings prompts use ": " as the separator, executable prompts " : ".
    return file + separator + u'\r' + path + u'\r' + message;
}

} // namespace

// QTest runs the private slots as tests and calls a slot ending in _data first to supply the rows
// of its namesake. init() and cleanup() run around every row, so no row sees the files of another.
// The helpers sit outside the slots section so that QTest does not run them.
class TestKnownGames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void knownNameFor_data();
    void knownNameFor();
    void defaultEntryAsksOnlyForTheExecutable();
    void protonInstallFirstStartUp();
    void configurationCorrectionThenExecutable();
    void configurationMissingEverywhere();
    void falloutAndMorrowindPlaces_data();
    void falloutAndMorrowindPlaces();
    void gameNotInstalledIsNotAskedAbout();
    void falloutInItsOwnProtonPrefix();
    void installOfAnotherLauncher_data();
    void installOfAnotherLauncher();
    void severalInstallsAskWhichOne();
    void entriesExaminedByNameOnly();
    void startupNoticeWithoutPersonalFolder();
    void damagedRegistryFiles();
    void failedWriteIsReported();

private:
    // Usable only between init() and cleanup(), since m_dir is null outside them. The relative
    // part carries no leading slash.
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }
    // Without an argument the result ends in a slash; comparisons with a folder name from the
    // program cut it off with chopped(1).
    QString pfx(const QString &relative = QString()) const { return path(u"pfx/"_s + relative); }
    QString documents() const { return pfx(u"drive_c/users/steamuser/Documents"_s); }
    // The one-byte default serves files of which only the existence matters.
    void write(const QString &file, const QByteArray &bytes = "x");
    // A prefix whose registry gives the documents folder and the games' folders under C:\Games.
    void makePrefix(const QByteArray &user, const QByteArray &system);
    void makeStandardPrefix();
    RegistryRoots roots() const;
    GamesList makeList(const QString &personal) const
    {
        // Each call gives a new list on the same zantix.INI, so a later list can load what an
        // earlier one wrote. The personal folder is passed by hand, which lets a test leave it
        // empty whatever the registry holds.
        return GamesList(m_messages, path(u"prog/zantix.INI"_s), path(u"prog/"_s), personal);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The lists and the KnownGames objects take their texts from this table, and so do the
    // expected values, so no test depends on the wording.
    MessageTable m_messages;
    // The working folder as it was before the test, put back by cleanup().
    QString m_workingFolder;
};

void TestKnownGames::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here makes QTest skip the test function, so no test runs without its scratch
    // folder.
    QVERIFY(m_dir->isValid());
    // prog must exist before it can become the working folder, and zantix.INI is created in it.
    QVERIFY(QDir().mkpath(path(u"prog"_s)));
    // The Steam, Heroic, Lutris and Bottles trees of the later tests are laid out below home.
    QVERIFY(QDir().mkpath(path(u"home"_s)));
    // Bare file names are looked up in the working folder: keep it an empty one.
    m_workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(path(u"prog"_s)));
}

void TestKnownGames::cleanup()
{
    // Leave the scratch tree before deleting it: some systems refuse to remove the current folder,
    // and the next init() would otherwise save a path that is gone.
    QDir::setCurrent(m_workingFolder);
    // Destroying the QTemporaryDir deletes the whole tree.
    m_dir.reset();
}

void TestKnownGames::write(const QString &file, const QByteArray &bytes)
{
    // Callers name files in folders that do not exist yet, as makePrefix() does with user.reg, so
    // this relies on makeFile creating the parent folders.
    makeFile(file, bytes);
}

void TestKnownGames::makePrefix(const QByteArray &user, const QByteArray &system)
{
    write(pfx(u"user.reg"_s), user);
    write(pfx(u"system.reg"_s), system);
    // Made even when no settings file goes into it, so that "Personal" names a real folder. A
    // failing QVERIFY in a helper leaves only the helper; the calling test runs on, though it is
    // already marked as failed.
    QVERIFY(QDir().mkpath(documents()));
}

void TestKnownGames::makeStandardPrefix()
{
    makePrefix(kUserHead + "\"Personal\"=\"C:\\\\users\\\\steamuser\\\\Documents\"\n\n",
               kSystemHead + installedLine("Oblivion", "C:\\Games\\Oblivion\\", true) +
                   installedLine("Morrowind", "C:\\Games\\Morrowind", true) +
                   installedLine("Fallout3", "C:\\Games\\Fallout 3\\", true));
    // The executables have to exist, because the tests expect these very paths, in the letter case
    // on disk, to be offered as corrections.
    write(pfx(u"drive_c/Games/Oblivion/Oblivion.exe"_s), "MZ");
    write(pfx(u"drive_c/Games/Morrowind/Morrowind.exe"_s), "MZ");
    write(pfx(u"drive_c/Games/Fallout 3/Fallout3.exe"_s), "MZ");
}

RegistryRoots TestKnownGames::roots() const
{
    RegistryRoots r = FakeWine::isolatedRoots(m_dir->path());
    // WINEPREFIX leads the search straight to pfx. Tests about Steam or other launchers replace
    // the environment with an empty one, so that the prefix has to be found from the files below
    // home.
    r.environment.insert(u"WINEPREFIX"_s, pfx());
    return r;
}

void TestKnownGames::knownNameFor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("known");
    QTest::newRow("Oblivion") << u"Oblivion"_s << u"OBLIVION"_s;
    QTest::newRow("any case") << u"mOrRoWiNd"_s << u"MORROWIND"_s;
    QTest::newRow("Fallout 3") << u"Fallout 3"_s << u"FALLOUT 3"_s;
    // A part of a known name is enough: "FALLOUT" occurs in "FALLOUT 3", and the full known name
    // is returned.
    QTest::newRow("Fallout without the number") << u"Fallout"_s << u"FALLOUT 3"_s;
    QTest::newRow("the number alone") << u"3"_s << u"FALLOUT 3"_s;
    // The letter occurs in OBLIVION, MORROWIND and FALLOUT 3 alike; the order of the list decides,
    // so the first one is returned.
    QTest::newRow("part of two names: the first") << u"o"_s << u"OBLIVION"_s;
    QTest::newRow("part of one later name") << u"wind"_s << u"MORROWIND"_s;
    QTest::newRow("unknown") << u"Skyrim"_s << QString();
    // The containment goes one way only: the entry's name must lie within a known name, not the
    // known name within the entry's.
    QTest::newRow("more than a known name") << u"Oblivion GOTY"_s << QString();
    // Names are not trimmed; a single trailing blank makes the name unknown.
    QTest::newRow("blank after the name") << u"Oblivion "_s << QString();
    QTest::newRow("empty") << QString() << QString();
    // This text does occur in textForm(), where ON ends one line and MOR begins the next. It must
    // still be unknown, so the names have to be searched one at a time and not as one joined
    // string.
    QTest::newRow("across two names of the text form") << u"ON\r\nMOR"_s << QString();
    QTest::newRow("line end alone") << u"\r\n"_s << QString();
}

void TestKnownGames::knownNameFor()
{
    QFETCH(QString, name);
    QFETCH(QString, known);
    QCOMPARE(KnownGames::knownNameFor(name), known);
    // The order of this list settles ties between partial matches, and each name, the last one
    // included, ends in a carriage return and line feed.
    QCOMPARE(KnownGames::textForm(), u"OBLIVION\r\nMORROWIND\r\nFALLOUT 3\r\n"_s);
}

void TestKnownGames::defaultEntryAsksOnlyForTheExecutable()
{
    makeStandardPrefix();
    // Written where the default entry expects it, so that no settings prompt arises and the
    // executable is the only thing left to ask about.
    write(documents() + u"/My Games/Oblivion/Oblivion.ini"_s, "[General]\r\n");
    Registry registry(roots());
    GamesList games = makeList(registry.personalFolder());
    QCOMPARE(games.personalDir(), documents());
    // No zantix.INI exists yet, so load() fills the list with a default entry, which the checks
    // below read as entry 0.
    QCOMPARE(games.load().status, GamesList::LoadStatus::CreatedDefault);

    KnownGames known(games, registry, m_messages);
    QVERIFY(!known.startupNotice());
    std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check);
    QCOMPARE(check->knownName, u"OBLIVION"_s);
    QVERIFY(!check->config);
    QVERIFY(check->runGameAllowed);
    QVERIFY(check->executable);
    // A copy, because check is assigned anew further down while the prompt is still needed for
    // accept().
    const KnownGamePrompt prompt = *check->executable;
    QCOMPARE(prompt.kind, Kind::ExeCorrection);
    QVERIFY(prompt.asksYesNo());
    const QString exe = pfx(u"drive_c/Games/Oblivion/Oblivion.exe"_s);
    QCOMPARE(prompt.text, question(u"OBLIVION.exe"_s, u" : "_s, exe, m_messages.text(23)));
    QCOMPARE(prompt.path, exe);

    const KnownGameAnswer answer = known.accept(prompt);
    QVERIFY2(answer.written, qPrintable(answer.error));
    // One accept() has to show up in three places: the answer, the entry in memory and the file.
    // ProfileFile reads the last one independently of the list.
    QCOMPARE(answer.currentExePath, exe);
    QCOMPARE(games.entry(0).exePath, exe);
    QCOMPARE(ProfileFile(games.path()).value("Oblivion", "EXE"), exe.toUtf8());

    // The next start asks nothing.
    GamesList next = makeList(registry.personalFolder());
    // Loaded instead of CreatedDefault proves that the entry now comes from the file that accept()
    // wrote.
    QCOMPARE(next.load().status, GamesList::LoadStatus::Loaded);
    KnownGames again(next, registry, m_messages);
    check = again.check(0);
    QVERIFY(check);
    QVERIFY(!check->config);
    QVERIFY(!check->executable);
    QVERIFY(check->runGameAllowed);
}

void TestKnownGames::protonInstallFirstStartUp()
{
    // Oblivion bought on Steam: the game in a library's common folder, its settings in the
    // Proton prefix of its app id, no WINEPREFIX.
    const QString steamapps = u"home/.local/share/Steam/steamapps/"_s;
    // Steam keeps a game's Proton prefix under compatdata/<app id>/pfx; the same id is expected
    // again in the launch arguments at the end.
    const QString prefix = path(steamapps + u"compatdata/22330/pfx/"_s);
    FakeWine::writeSteamOblivion(path(steamapps));
    QString windowsGame = path(steamapps + u"common/Oblivion/"_s);
    // Wine maps drive Z: to the root of the file system. A library folder /tmp/t/common/Oblivion/
    // therefore stands in the registry as Z:\tmp\t\common\Oblivion\, and the program has to turn
    // it back into the Unix path. Here the game lies outside the prefix that registers it.
    windowsGame.replace(u'/', u'\\');
    write(prefix + u"user.reg"_s,
          kUserHead + "\"Personal\"=\"C:\\\\users\\\\steamuser\\\\Documents\"\n\n");
    write(prefix + u"system.reg"_s,
          kSystemHead + installedLine("Oblivion", "Z:" + windowsGame.toUtf8(), true));
    write(prefix + u"drive_c/users/steamuser/Documents/My Games/Oblivion/Oblivion.ini"_s,
          "[General]\r\n");

    RegistryRoots r = roots();
    // Drops the WINEPREFIX that roots() sets; otherwise the empty pfx would be named instead of
    // the Steam prefix.
    r.environment = QProcessEnvironment();
    Registry registry(r);
    GamesList games = makeList(registry.personalFolder());
    // Proves that the Steam prefix was found without any hint from the environment.
    QCOMPARE(games.personalDir(), prefix + u"drive_c/users/steamuser/Documents"_s);
    QCOMPARE(games.load().status, GamesList::LoadStatus::CreatedDefault);
    KnownGames known(games, registry, m_messages);
    std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check && !check->config && check->executable);
    const QString exe = path(steamapps + u"common/Oblivion/Oblivion.exe"_s);
    QCOMPARE(check->executable->path, exe);
    QVERIFY(known.accept(*check->executable).written);

    // A second start: with the stored path equal to the installed one, neither prompt may come
    // back.
    GamesList next = makeList(registry.personalFolder());
    next.load();
    check = KnownGames(next, registry, m_messages).check(0);
    QVERIFY(check && !check->config && !check->executable && check->runGameAllowed);

    // "Uruchom grę" then goes through Steam with the game's app id.
    const QString steam = path(u"bin/steam"_s);
    write(steam, "#!/bin/sh\n");
    // A program is found on PATH only if it is executable. The script itself is not run, since
    // plan() is only asked what would be started.
    QVERIFY(QFile::setPermissions(steam, QFile::permissions(steam) | QFileDevice::ExeOwner));
    LaunchContext context = Shell::contextFor(registry);
    // PATH holds nothing but the scratch bin folder, so a Steam installed on the test machine
    // cannot be picked up instead.
    context.environment.insert(u"PATH"_s, path(u"bin"_s));
    const LaunchPlan plan = GameLauncher(context, m_messages).plan(next.entry(0).exePath);
    QCOMPARE(plan.kind, LaunchPlan::Kind::Program);
    QCOMPARE(plan.program, steam);
    QCOMPARE(plan.arguments, QStringList({u"-applaunch"_s, u"22330"_s}));
}

void TestKnownGames::configurationCorrectionThenExecutable()
{
    makeStandardPrefix();
    // The game wrote its file in another letter case than the program asks for.
    write(documents() + u"/My Games/Oblivion/Oblivion.ini"_s);
    Registry registry(roots());
    GamesList games = makeList(documents());
    // The lower-case name still matches OBLIVION, but the entry keeps its own spelling, and the
    // section in the file is named "oblivion" after it. Neither old path exists, so both prompts
    // are due.
    games.append(GameEntry{u"oblivion"_s, u"/old/Oblivion.exe"_s, u"B"_s, u"/old/Oblivion.ini"_s,
                           u"Oblivion"_s, QString()});
    KnownGames known(games, registry, m_messages);
    const std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check && check->config && check->executable);
    QCOMPARE(check->config->kind, Kind::ConfigCorrection);
    const QString ini = documents() + u"/My Games/Oblivion/Oblivion.ini"_s;
    // The question shows the name the program asks for, OBLIVION.ini, next to the path as it is
    // spelled on disk.
    QCOMPARE(check->config->text, question(u"OBLIVION.ini"_s, u": "_s, ini, m_messages.text(21)));
    QCOMPARE(check->config->path, ini);

    // Each accepted correction writes the entry, the executable key as "EXE".
    KnownGameAnswer answer = known.accept(*check->config);
    QVERIFY(answer.written);
    // Accepting the settings file leaves the executable alone, yet the whole entry is written, so
    // the old path appears under EXE as well.
    QCOMPARE(answer.currentExePath, u"/old/Oblivion.exe"_s);
    // The same object is asked again after the second accept() and must show the new value, so it
    // may not hold on to an earlier reading of the file.
    ProfileFile file(games.path());
    QCOMPARE(file.value("oblivion", "sciezka"), ini.toUtf8());
    QCOMPARE(file.value("oblivion", "EXE"), QByteArray("/old/Oblivion.exe"));
    QCOMPARE(file.keyNames("oblivion").at(1), QByteArray("EXE"));

    // The executable prompt was made before the settings were accepted; it stays usable, and
    // accepting it does not undo the first correction.
    answer = known.accept(*check->executable);
    QVERIFY(answer.written);
    const QString exe = pfx(u"drive_c/Games/Oblivion/Oblivion.exe"_s);
    QCOMPARE(answer.currentExePath, exe);
    QCOMPARE(file.value("oblivion", "EXE"), exe.toUtf8());
    QCOMPARE(games.entry(0).configPath, ini);
    QCOMPARE(games.entry(0).exePath, exe);
}

void TestKnownGames::configurationMissingEverywhere()
{
    makeStandardPrefix();
    Registry registry(roots());
    GamesList games = makeList(documents());
    const QString exe = pfx(u"drive_c/Games/Oblivion/Oblivion.exe"_s);
    // The stored executable differs from the real path only in letter case and in the blanks
    // around it; the settings path leads nowhere.
    games.append(
        GameEntry{u"Oblivion"_s, u"  "_s + exe.toLower() + u" "_s, {}, u"/nowhere.ini"_s, {}, {}});
    KnownGames known(games, registry, m_messages);
    const std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check && check->config);
    // Nothing was found that a Yes could store, so this prompt only informs, and asksYesNo() is
    // false.
    QCOMPARE(check->config->kind, Kind::ConfigMissing);
    QVERIFY(!check->config->asksYesNo());
    // It says where it looked: the game's own place in the prefix, and the prefixes searched.
    QCOMPARE(check->config->text, u"OBLIVION.ini: \r"_s + documents() +
                                      u"/My Games/OBLIVION/OBLIVION.ini\r"_s + m_messages.text(22) +
                                      u'\r' + m_messages.text(MessageTable::PrefixesSearched) +
                                      u'\r' + pfx(QString()).chopped(1));
    // The executable matches, letter case and blanks aside.
    QVERIFY(!check->executable);

    // Accepting a prompt that has no path to offer must change neither the entry nor the disk.
    const KnownGameAnswer answer = known.accept(*check->config);
    QVERIFY(!answer.written);
    QCOMPARE(games.entry(0).configPath, u"/nowhere.ini"_s);
    // The list was never loaded or saved, so the file would exist only if accept() had written it.
    QVERIFY(!QFileInfo::exists(games.path()));
}

void TestKnownGames::falloutAndMorrowindPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("iniOnDisk"); // relative to the prefix
    QTest::addColumn<QString>("iniText");
    QTest::addColumn<QString>("exeOnDisk");
    QTest::addColumn<QString>("exeText");

    // Four spellings meet here: the game folder "Fallout 3", the settings folder Fallout3, the
    // settings file Fallout.ini without the number, and the executable Fallout3.exe with it.
    QTest::newRow("Fallout 3")
        << u"Fallout 3"_s << u"drive_c/users/steamuser/Documents/My Games/Fallout3/Fallout.ini"_s
        << u"FALLOUT.ini"_s << u"drive_c/Games/Fallout 3/Fallout3.exe"_s << u"FALLOUT3.exe"_s;
    // The partial name is resolved to FALLOUT 3 first, so the files are the same as in the row
    // above.
    QTest::newRow("Fallout") << u"fallout"_s
                             << u"drive_c/users/steamuser/Documents/My Games/Fallout3/Fallout.ini"_s
                             << u"FALLOUT.ini"_s << u"drive_c/Games/Fallout 3/Fallout3.exe"_s
                             << u"FALLOUT3.exe"_s;
    // Its settings lie beside the executable, so they are reached through the installed path and
    // not through the documents folder.
    QTest::newRow("Morrowind keeps its file in its own folder")
        << u"Morrowind"_s << u"drive_c/Games/Morrowind/Morrowind.ini"_s << u"MORROWIND.ini"_s
        << u"drive_c/Games/Morrowind/Morrowind.exe"_s << u"MORROWIND.exe"_s;
}

void TestKnownGames::falloutAndMorrowindPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, iniOnDisk);
    QFETCH(QString, iniText);
    QFETCH(QString, exeOnDisk);
    QFETCH(QString, exeText);

    makeStandardPrefix();
    write(pfx(iniOnDisk));
    Registry registry(roots());
    GamesList games = makeList(documents());
    // Neither relative name exists in the empty working folder, so both corrections are due.
    games.append(GameEntry{name, u"x.exe"_s, {}, u"x.ini"_s, {}, {}});
    KnownGames known(games, registry, m_messages);
    const std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check && check->config && check->executable);
    QCOMPARE(check->config->kind, Kind::ConfigCorrection);
    QCOMPARE(check->config->text, question(iniText, u": "_s, pfx(iniOnDisk), m_messages.text(21)));
    QCOMPARE(check->config->path, pfx(iniOnDisk));
    QCOMPARE(check->executable->text,
             question(exeText, u" : "_s, pfx(exeOnDisk), m_messages.text(23)));
    QCOMPARE(check->executable->path, pfx(exeOnDisk));
    // Open corrections do not bar the start as long as one installed game was found.
    QVERIFY(check->runGameAllowed);
}

void TestKnownGames::gameNotInstalledIsNotAskedAbout()
{
    // system.reg holds only its head, so no game has an installed path in this prefix.
    makePrefix(kUserHead + "\"Personal\"=\"C:\\\\users\\\\steamuser\\\\Documents\"\n\n",
               kSystemHead);
    Registry registry(roots());
    GamesList games = makeList(documents());
    games.append(GameEntry{u"Morrowind"_s, u"C:/mw/Morrowind.exe"_s, {}, {}, {}, {}});
    KnownGames known(games, registry, m_messages);
    const std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check && check->config);
    // Without an installed folder the file name stands alone, looked up in the working folder.
    QCOMPARE(check->config->kind, Kind::ConfigMissing);
    QCOMPARE(check->config->text, u"MORROWIND.ini: \rMORROWIND.ini\r"_s + m_messages.text(22) +
                                      u'\r' + m_messages.text(MessageTable::PrefixesSearched) +
                                      u'\r' + pfx(QString()).chopped(1));
    // With no install found the start is barred, although the entry names an executable.
    QVERIFY(!check->runGameAllowed);
    // A bare "MORROWIND.exe" is nothing to offer in place of the entry's path.
    QVERIFY(!check->executable);
    // check() alone must neither alter the entry nor write the file.
    QCOMPARE(games.entry(0).exePath, u"C:/mw/Morrowind.exe"_s);
    QVERIFY(!QFileInfo::exists(games.path()));
}

// Oblivion and Fallout 3 bought on Steam: each has a Proton prefix of its own, and Fallout 3's
// settings lie in its prefix, not in Oblivion's, whose documents folder is PersonalDir.
void TestKnownGames::falloutInItsOwnProtonPrefix()
{
    const QString steamapps = u"home/.local/share/Steam/steamapps/"_s;
    FakeWine::writeProtonOblivion(path(steamapps), "[General]\r\n");
    // A second app id, and so a second prefix beside Oblivion's 22330, with a registry and a
    // documents folder of its own.
    const QString fallout = path(steamapps + u"compatdata/22370/pfx/"_s);
    write(fallout + u"user.reg"_s,
          kUserHead + "\"Personal\"=\"C:\\\\users\\\\steamuser\\\\Documents\"\n\n");
    write(fallout + u"system.reg"_s,
          kSystemHead + installedLine("Fallout3", "C:\\Games\\Fallout 3", true));
    write(fallout + u"drive_c/Games/Fallout 3/Fallout3.exe"_s, "MZ");
    const QString ini =
        fallout + u"drive_c/users/steamuser/Documents/My Games/Fallout3/Fallout.ini"_s;
    write(ini);

    RegistryRoots r = roots();
    r.environment = QProcessEnvironment();
    Registry registry(r);
    GamesList games = makeList(registry.personalFolder());
    // Makes sure that the personal folder is the one in Oblivion's prefix; otherwise finding
    // Fallout's settings would not show that the search goes beyond it.
    QVERIFY(games.personalDir().startsWith(path(steamapps + u"compatdata/22330/pfx/"_s)));
    games.append(GameEntry{u"Fallout 3"_s, u"x.exe"_s, {}, u"x.ini"_s, {}, {}});
    KnownGames known(games, registry, m_messages);
    const std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check && check->config);
    QCOMPARE(check->config->kind, Kind::ConfigCorrection);
    QCOMPARE(check->config->path, ini);
    QVERIFY(check->executable);
    QCOMPARE(check->executable->path, fallout + u"drive_c/Games/Fallout 3/Fallout3.exe"_s);
}

void TestKnownGames::installOfAnotherLauncher_data()
{
    QTest::addColumn<QString>("launcher");
    QTest::newRow("Heroic") << u"Heroic"_s;
    QTest::newRow("Lutris") << u"Lutris"_s;
    QTest::newRow("Bottles") << u"Bottles"_s;
}

// Oblivion installed by Heroic, Lutris or Bottles, whose setup wrote no registry value: the
// launcher's own record says where the game is, and its prefix holds the settings.
void TestKnownGames::installOfAnotherLauncher()
{
    QFETCH(QString, launcher);
    const QString home = path(u"home/"_s);
    // These two values are the ones Lutris uses. The Heroic and Bottles branches replace both
    // before anything is written to them.
    QString prefix = home + u"Games/oblivion"_s;
    QString exe = prefix + u"/drive_c/GOG Games/Oblivion/Oblivion.exe"_s;
    // Heroic needs three records joined by the id 1458058109: installed.json gives the folder, the
    // goggame file in that folder names the executable through its primary task, and the
    // GamesConfig file names the prefix. The game itself lies outside that prefix.
    if (launcher == u"Heroic"_s) {
        exe = home + u"Games/Heroic/Oblivion/Oblivion.exe"_s;
        prefix = home + u"Games/Heroic/Prefixes/default/Oblivion"_s;
        write(home + u".config/heroic/gog_store/installed.json"_s,
              "{\"installed\": [{\"appName\": \"1458058109\", \"install_path\": \"" +
                  QFileInfo(exe).path().toUtf8() + "\"}]}");
        write(QFileInfo(exe).path() + u"/goggame-1458058109.info"_s,
              "{\"playTasks\": [{\"isPrimary\": true, \"type\": \"FileTask\", \"path\": "
              "\"Oblivion.exe\"}]}");
        write(home + u".config/heroic/GamesConfig/1458058109.json"_s,
              "{\"1458058109\": {\"winePrefix\": \"" + prefix.toUtf8() + "\"}}");
    } else if (launcher == u"Lutris"_s) {
        // The exe line is relative to the prefix named below it, so the two must be joined to
        // reach the expected absolute path.
        write(home + u".local/share/lutris/games/oblivion-1700000000.yml"_s,
              "game:\n  exe: drive_c/GOG Games/Oblivion/Oblivion.exe\n  prefix: " +
                  prefix.toUtf8() + "\nrunner: wine\n");
    } else {
        // A bottle's folder is the prefix itself. The program is listed in bottle.yml with its
        // absolute path.
        prefix = home + u".local/share/bottles/bottles/Gry"_s;
        exe = prefix + u"/drive_c/GOG Games/Oblivion/Oblivion.exe"_s;
        write(prefix + u"/bottle.yml"_s,
              "Name: Gry\nExternal_Programs:\n  a1:\n    path: " + exe.toUtf8() + "\n");
    }
    write(exe, "MZ");
    // The user is gracz and not steamuser, so the settings are found only if the "Personal" value
    // is followed instead of an assumed user folder. No system.reg is written.
    write(prefix + u"/user.reg"_s,
          kUserHead + "\"Personal\"=\"C:\\\\users\\\\gracz\\\\Documents\"\n\n");
    const QString ini = prefix + u"/drive_c/users/gracz/Documents/My Games/Oblivion/Oblivion.ini"_s;
    write(ini, "[General]\r\n");

    RegistryRoots r = roots();
    r.environment = QProcessEnvironment();
    Registry registry(r);
    GamesList games = makeList(registry.personalFolder());
    // Both stored paths are wrong, so both prompts must come from the launcher's record.
    games.append(GameEntry{u"Oblivion"_s,
                           games.personalDir() + u"/Oblivion/Oblivion.exe"_s,
                           {},
                           u"/nowhere.ini"_s,
                           {},
                           {}});
    KnownGames known(games, registry, m_messages);
    const std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check && check->config && check->executable);
    QCOMPARE(check->config->kind, Kind::ConfigCorrection);
    QCOMPARE(check->config->path, ini);
    QCOMPARE(check->executable->path, exe);
    QVERIFY(check->runGameAllowed);
    QVERIFY(known.accept(*check->executable).written);
    QCOMPARE(games.entry(0).exePath, exe);
}

// Oblivion on Steam and on Heroic: the check asks which one, and the answer, once stored, is
// what later checks keep.
void TestKnownGames::severalInstallsAskWhichOne()
{
    // Absolute here, unlike the relative steamapps in the Proton tests above.
    const QString steamapps = path(u"home/.local/share/Steam/steamapps/"_s);
    FakeWine::writeProtonOblivion(steamapps, "[General]\r\n");
    const QString heroic = path(u"home/Games/Heroic/Oblivion/Oblivion.exe"_s);
    write(heroic, "MZ");
    // This record gives the folder and the executable's name together, so no second file is needed
    // to find the game.
    write(path(u"home/.config/heroic/legendaryConfig/legendary/installed.json"_s),
          "{\"Ginger\": {\"install_path\": \"" + QFileInfo(heroic).path().toUtf8() +
              "\", \"executable\": \"Oblivion.exe\"}}");
    RegistryRoots r = roots();
    r.environment = QProcessEnvironment();
    Registry registry(r);
    GamesList games = makeList(registry.personalFolder());
    // The old path matches neither install, so nothing stored can settle which one is meant.
    games.append(GameEntry{u"Oblivion"_s, u"/old/Oblivion.exe"_s, {}, {}, {}, {}});
    KnownGames known(games, registry, m_messages);

    std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check && check->executable);
    QCOMPARE(check->executable->kind, Kind::ExeChoice);
    const QString steam = steamapps + u"common/Oblivion/Oblivion.exe"_s;
    QCOMPARE(check->executable->choices.size(), 2);
    // The one that was picked alone before comes first.
    QCOMPARE(check->executable->choices.at(0).exePath, steam);
    QCOMPARE(check->executable->choices.at(0).launcher, u"Steam"_s);
    QCOMPARE(check->executable->choices.at(1).exePath, heroic);
    QCOMPARE(check->executable->choices.at(1).launcher, u"Heroic"_s);
    // Until one of the two is chosen there is no single game to start.
    QVERIFY(!check->runGameAllowed);

    // The caller reports the choice by putting the chosen path into a copy of the prompt, and
    // accept() stores that path.
    KnownGamePrompt chosen = *check->executable;
    chosen.path = heroic;
    QVERIFY(known.accept(chosen).written);
    QVERIFY(readAll(games.path()).contains("EXE=" + heroic.toUtf8()));
    // Both installs are still there, but the entry now equals one of them, so the question is
    // settled and the start is allowed.
    check = known.check(0);
    QVERIFY(check && !check->executable && check->runGameAllowed);
    QCOMPARE(known.installsOf(0).size(), 2);
}

void TestKnownGames::entriesExaminedByNameOnly()
{
    makeStandardPrefix();
    Registry registry(roots());
    GamesList games = makeList(documents());
    // The entries get the numbers 0 to 4; Oblivion in its three spellings stands at 0, 3 and 4.
    for (const QString &name : {u"Oblivion"_s, u"Skyrim"_s, u""_s, u"OBLIVION"_s, u"oblivion"_s})
        games.append(GameEntry{name, {}, {}, {}, {}, {}});
    KnownGames known(games, registry, m_messages);
    QList<int> examined;
    for (int i = 0; i < games.count(); ++i) {
        // An entry with an unknown name yields no check at all, which is different from a check
        // without prompts.
        if (const std::optional<KnownGameCheck> check = known.check(i)) {
            examined.append(check->entry);
            QCOMPARE(check->knownName, u"OBLIVION"_s);
        }
    }
    QCOMPARE(examined, QList<int>({0, 3, 4}));
    // Numbers outside the list give an empty result; with five entries, 4 is the last valid one.
    QVERIFY(!known.check(-1));
    QVERIFY(!known.check(5));
}

void TestKnownGames::startupNoticeWithoutPersonalFolder()
{
    Registry registry(roots());
    // The empty personal folder is what calls for the notice.
    GamesList games = makeList(QString());
    games.append(GameEntry{u"Oblivion"_s, {}, {}, {}, {}, {}});
    KnownGames known(games, registry, m_messages);
    const std::optional<KnownGamePrompt> notice = known.startupNotice();
    QVERIFY(notice);
    QCOMPARE(notice->kind, Kind::NoPersonalFolder);
    QCOMPARE(notice->text, m_messages.text(34));
    QVERIFY(!notice->text.isEmpty());
    // The notice has no path to store, so accepting it writes nothing.
    QVERIFY(!known.accept(*notice).written);
    QVERIFY(!QFileInfo::exists(games.path()));
}

void TestKnownGames::damagedRegistryFiles()
{
    // Both files end in the middle of a value.
    makePrefix(kUserHead + "\"Personal\"=\"C:\\\\users\\\\ste",
               kSystemHead + "[Software\\\\Bethesda Softworks\\\\Oblivion] 1\n"
                             "\"Installed Path\"=hex(2):43,00,3a,");
    // One value lacks its closing quote, the other breaks off after a comma. Reading them must
    // neither fail nor yield a usable path.
    Registry registry(roots());
    const QString personal = registry.personalFolder();
    QVERIFY(!personal.endsWith(u"ste"_s));
    GamesList games = makeList(personal);
    games.append(GameEntry{u"Oblivion"_s, {}, {}, {}, {}, {}});
    KnownGames known(games, registry, m_messages);
    const std::optional<KnownGameCheck> check = known.check(0);
    // The entry is recognised by its name alone, so a check exists even though the registry yields
    // no install.
    QVERIFY(check);
    QVERIFY(!check->executable);
    QVERIFY(!check->runGameAllowed);
}

void TestKnownGames::failedWriteIsReported()
{
    makeStandardPrefix();
    Registry registry(roots());
    GamesList games = makeList(documents());
    games.append(GameEntry{u"Oblivion"_s, {}, {}, {}, {}, {}});
    KnownGames known(games, registry, m_messages);
    const std::optional<KnownGameCheck> check = known.check(0);
    QVERIFY(check && check->executable);
    // Closed to writing only after check() has produced its prompt, so that the later failure can
    // come from accept() alone.
    ReadOnlyFolder readOnly(path(u"prog"_s));
    // Permissions do not hold back every account, root for one; without a real write failure there
    // is nothing to test.
    if (!readOnly.isEffective())
        QSKIP("the folder cannot be made read-only here");
    const KnownGameAnswer answer = known.accept(*check->executable);
    QVERIFY(!answer.written);
    QVERIFY(answer.error.contains(u"zantix.INI"_s));
    // The correction is held all the same; the caller tells the user the file was not written.
    QCOMPARE(answer.currentExePath, check->executable->path);
}

// Runs on QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestKnownGames)
#include "tst_knowngames.moc"
