/*
 * Builds make-believe Wine prefixes and Steam libraries in a temporary directory and checks what
 * the registry parser, the path mapping, the prefix search and the Steam look-ups answer for them.
 * Data functions supply rows, and the function of the same name without the suffix lays out the
 * folders for one row and compares the result. The helpers take paths relative to the directory of
 * the current run, and roots() starts a Registry off in that same directory. Folders and registry
 * files are written before the Registry that reads them is built, so keep that order when adding a
 * test.
 */
#include "FakeWine.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"
#include "platform/SteamLibrary.h"
#include "platform/WinePrefix.h"
#include "platform/WineRegistryFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using FakeWine::installedLine;
using FakeWine::kSystemHead;
using FakeWine::kUserHead;
using FakeWine::kUserShellFolders;
using FakeWine::personalLine;

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of one with
// data. A data function runs before the init() of its first row, while m_dir is still null, so
// rows hold relative paths or a placeholder and the test function turns them into full ones.
class TestRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void parseValues_data();
    void parseValues();
    void damagedFileKeepsWhatCameBefore();
    void toUnixPath_data();
    void toUnixPath();
    void personalFolderFromPrefix_data();
    void personalFolderFromPrefix();
    void prefixOrder_data();
    void prefixOrder();
    void prefixWithoutRegistryFiles();
    void gameOwnProtonPrefixComesFirst();
    void launcherPrefixes_data();
    void launcherPrefixes();
    void personalFolderOfTheGamesOwnPrefix();
    void installedPath_data();
    void installedPath();
    void steamCommonFolderWhenNoPrefixHoldsTheGame();
    void steamLibraries_data();
    void steamLibraries();
    void steamManifests();
    void prefixForPaths();
    void protonOblivionInstall();

private:
    // Needs m_dir, so it can be used between init() and cleanup() but not in a data function.
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }
    void write(const QString &relative, const QByteArray &bytes);
    void mkdir(const QString &relative);
    // A prefix folder with the two registry files and an empty drive_c.
    void makePrefix(const QString &relative, const QByteArray &user, const QByteArray &system);
    RegistryRoots roots() const;

    // Replaced for each row, so files left by one row can't decide the outcome of the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRegistry::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Gives the tests a home folder even when they write nothing below it.
    mkdir(u"home"_s);
}

void TestRegistry::cleanup()
{
    // Destroying the QTemporaryDir removes the whole tree from disk.
    m_dir.reset();
}

void TestRegistry::write(const QString &relative, const QByteArray &bytes)
{
    // Callers rely on missing parent folders being made here: makePrefix() writes user.reg before
    // it makes any folder of the prefix.
    makeFile(path(relative), bytes);
}

void TestRegistry::mkdir(const QString &relative)
{
    // mkpath also succeeds for a folder that exists, so overlapping calls do no harm. A failing
    // QVERIFY leaves only this helper: the test is marked as failed, but its caller runs on.
    QVERIFY(QDir().mkpath(path(relative)));
}

void TestRegistry::makePrefix(const QString &relative, const QByteArray &user,
                              const QByteArray &system)
{
    // The file heads are added here, so callers pass only keys and values. With empty arguments
    // the prefix still has both registry files, just with nothing to look up in them.
    write(relative + u"/user.reg"_s, kUserHead + user);
    write(relative + u"/system.reg"_s, kSystemHead + system);
    // steamuser is the one user folder of a new prefix. Tests lean on it for the fallback of
    // %USERPROFILE% and for correcting letter case.
    mkdir(relative + u"/drive_c/users/steamuser/Documents"_s);
}

RegistryRoots TestRegistry::roots() const
{
    return FakeWine::isolatedRoots(m_dir->path());
}

void TestRegistry::parseValues_data()
{
    // One line as it stands in the registry file, with backslashes still doubled by the file's own
    // escaping.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    // False when the look-up must give no value at all; text and expand are then not compared.
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    // Whether the value is of the expandable type, with variables such as %USERPROFILE% left in
    // the text for a later step to replace.
    QTest::addColumn<bool>("expand");

    QTest::newRow("escaped backslashes")
        << QByteArray(R"("Installed Path"="C:\\Games\\Oblivion\\")") << u"Installed Path"_s << true
        << u"C:\\Games\\Oblivion\\"_s << false;
    QTest::newRow("value name in another case")
        << QByteArray(R"("Installed Path"="x")") << u"INSTALLED path"_s << true << u"x"_s << false;
    QTest::newRow("escaped quotes")
        << QByteArray(R"("A"="say \"hi\"")") << u"A"_s << true << u"say \"hi\""_s << false;
    // A hex escape takes up to four digits: \x17c ends at the next backslash and gives ż, while
    // \x0142 has its four digits and leaves the w as a plain letter.
    QTest::newRow("hex escapes") << QByteArray(R"("A"="Dokumenty \x17c\x00f3\x0142w")") << u"A"_s
                                 << true << u"Dokumenty żółw"_s << false;
    // Octal 101 is 65, the letter A.
    QTest::newRow("octal and control escapes")
        << QByteArray(R"("A"="\101\tB\n")") << u"A"_s << true << u"A\tB\n"_s << false;
    // An \x with no hex digit after it is treated like any unknown escape: the backslash goes and
    // the x stays.
    QTest::newRow("unknown escape keeps the letter")
        << QByteArray(R"("A"="\q\x")") << u"A"_s << true << u"qx"_s << false;
    QTest::newRow("escaped value name")
        << QByteArray(R"("a\"b"="v")") << u"a\"b"_s << true << u"v"_s << false;
    QTest::newRow("UTF-8 text") << QByteArray("\"A\"=\"Mój\"") << u"A"_s << true << u"Mój"_s
                                << false;
    QTest::newRow("expandable string")
        << QByteArray(R"("Personal"=str(2):"%USERPROFILE%\\Documents")") << u"Personal"_s << true
        << u"%USERPROFILE%\\Documents"_s << true;
    // The bytes are UTF-16 with the low byte first: 43,00 is C, 3a,00 a colon, 5c,00 a backslash
    // and 44,00 a D. The closing 00,00 ends the string and is not part of the text. The backslash
    // at the line's end joins the next line, whose leading blanks are skipped.
    QTest::newRow("hex(2) over two lines")
        << QByteArray("\"P\"=hex(2):43,00,3a,00,5c,00,\\\n  44,00,00,00") << u"P"_s << true
        << u"C:\\D"_s << true;
    // The number in brackets is the value type: 1 is a plain string, so expand stays false
    // although the bytes are written as for type 2.
    QTest::newRow("hex(1) string")
        << QByteArray("\"P\"=hex(1):41,00,42,00,00,00") << u"P"_s << true << u"AB"_s << false;
    // The file writes a key's default value as @, and the caller asks for it with an empty name.
    QTest::newRow("default value")
        << QByteArray(R"(@="root")") << QString() << true << u"root"_s << false;
    QTest::newRow("number is not a text")
        << QByteArray(R"("A"=dword:00000001)") << u"A"_s << false << QString() << false;
    QTest::newRow("binary is not a text")
        << QByteArray(R"("A"=hex:01,02)") << u"A"_s << false << QString() << false;
    // One bad byte drops the whole value instead of giving the part that could be read.
    QTest::newRow("bad hex byte") << QByteArray("\"A\"=hex(2):4g,00") << u"A"_s << false
                                  << QString() << false;
    QTest::newRow("blank before equals")
        << QByteArray(R"("A" ="v")") << u"A"_s << false << QString() << false;
    // A text cut off before its closing quote is dropped, since half a path would look like a real
    // one.
    QTest::newRow("unterminated string")
        << QByteArray(R"("A"="C:\\Gam)") << u"A"_s << false << QString() << false;
}

void TestRegistry::parseValues()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(bool, present);
    QFETCH(QString, text);
    QFETCH(bool, expand);

    // The key line carries a time stamp and is followed by a #time line, and the parser has to get
    // past both to reach the value. The four backslashes are two in the file, which stand for one
    // in the key's name.
    const QByteArray file = "[Software\\\\Test] 1700000000\n#time=1\n" + line + "\n";
    const WineRegistryFile reg = WineRegistryFile::parse(file);
    // The key is asked for in another case than the file's, so each row also checks that key names
    // ignore case.
    const auto value = reg.value(u"SOFTWARE\\test"_s, name);
    QCOMPARE(value.has_value(), present);
    // A mismatch has already returned from the function, so the optional holds a value wherever it
    // is read here.
    if (present) {
        QCOMPARE(value->text, text);
        QCOMPARE(value->expand, expand);
    }
}

void TestRegistry::damagedFileKeepsWhatCameBefore()
{
    // Lines end in CR LF here. Damage comes in four forms: a value before any key, a line that is
    // neither key nor value, a key line without its closing bracket, and a file that ends inside a
    // text. Good entries stand between them, to show that reading goes on after each.
    const QByteArray file = "\"Orphan\"=\"before any key\"\r\n"
                            "[Software\\\\A] 1\r\n"
                            "\"Kept\"=\"yes\"\r\n"
                            "garbage line without meaning\r\n"
                            "[Software\\\\A\\\\Sub] 1\r\n"
                            "\"One\"=\"1\"\r\n"
                            "[Software\\\\Broken header\r\n"
                            "\"Lost\"=\"no key to hold it\"\r\n"
                            "[Software\\\\B] 1\r\n"
                            "\"Cut\"=\"C:\\\\Program Fi";
    const WineRegistryFile reg = WineRegistryFile::parse(file);
    QCOMPARE(reg.value(u"Software\\A"_s, u"Kept"_s)->text, u"yes"_s);
    QCOMPARE(reg.value(u"Software\\A\\Sub"_s, u"One"_s)->text, u"1"_s);
    // The key is asked for in lower case, but the answer is the full path in the file's spelling.
    QCOMPARE(reg.subKeys(u"software\\a"_s), QStringList{u"Software\\A\\Sub"_s});
    QVERIFY(!reg.value(u"Software\\B"_s, u"Cut"_s));
    QVERIFY(!reg.value(u"Software\\Broken header"_s, u"Lost"_s));
    QVERIFY(!reg.value(QString(), u"Orphan"_s));

    // Keys the caller does not want are not kept.
    const WineRegistryFile some = WineRegistryFile::parse(
        file, [](const QString &key) { return key == u"software\\a\\sub"_s; });
    // The filter compares with text in lower case and still lets Software\A\Sub through: the
    // parser hands it keys in lower case with single backslashes. A filter written with capitals
    // would match nothing.
    QVERIFY(!some.value(u"Software\\A"_s, u"Kept"_s));
    QVERIFY(some.value(u"Software\\A\\Sub"_s, u"One"_s));

    // A refused key's long hex value goes on over lines of its own, even one starting with "[".
    const QByteArray hex = "[Software\\\\Skipped] 1\n"
                           "\"Bin\"=hex(2):41,00,\\\n"
                           "[Software\\\\Fake] 1\n"
                           "\"Path\"=\"C:\\\\Dir\\\\\"\n"
                           "[Software\\\\Real] 1\n"
                           "\"Name\"=\"real\"\n";
    const WineRegistryFile filtered =
        WineRegistryFile::parse(hex, [](const QString &key) { return !key.endsWith(u"skipped"); });
    // The line that looks like the key Fake is the rest of Bin's value. Path therefore still
    // belongs to the refused key and is dropped with it; the filter takes effect again at Real.
    QVERIFY(!filtered.value(u"Software\\Fake"_s, u"Path"_s));
    QCOMPARE(filtered.value(u"Software\\Real"_s, u"Name"_s)->text, u"real"_s);

    // A file that can't be found gives an empty registry, not an error, so callers can go on to
    // the next prefix.
    QVERIFY(WineRegistryFile::load(path(u"missing.reg"_s)).isEmpty());
}

void TestRegistry::toUnixPath_data()
{
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("expected"); // "@" stands for the temp dir; empty: not mappable

    // The test function makes a dosdevices folder that holds d: alone, so C: has no link to follow
    // and falls back to drive_c.
    QTest::newRow("C: without dosdevices is drive_c")
        << u"C:\\users\\steamuser\\Documents"_s << u"@/pfx/drive_c/users/steamuser/Documents"_s;
    QTest::newRow("letter case fixed where the path exists")
        << u"c:\\USERS\\SteamUser\\documents"_s << u"@/pfx/drive_c/users/steamuser/Documents"_s;
    // Nothing named Games exists below drive_c, so there is no real spelling to take over. A path
    // about to be created still gets an answer.
    QTest::newRow("missing rest kept as written")
        << u"C:\\Games\\New Game"_s << u"@/pfx/drive_c/Games/New Game"_s;
    QTest::newRow("trailing separator kept")
        << u"C:\\users\\steamuser\\"_s << u"@/pfx/drive_c/users/steamuser/"_s;
    // The answer names the link's target, games, and not pfx/dosdevices/d:.
    QTest::newRow("drive letter from its symbolic link")
        << u"D:\\Bethesda\\Oblivion\\"_s << u"@/games/Bethesda/Oblivion/"_s;
    // Once "@" is replaced, the text reads like Z:\tmp\name\games\bethesda. There is no link for
    // z: either, so the letter maps to the file system root by itself, and the case of bethesda is
    // corrected on the way.
    QTest::newRow("Z: is the root") << u"Z:@\\games\\bethesda"_s << u"@/games/Bethesda"_s;
    QTest::newRow("long path form") << u"\\\\?\\D:\\Bethesda"_s << u"@/games/Bethesda"_s;
    // Only C: and Z: have a fallback in these rows; another letter without a link gives an empty
    // answer.
    QTest::newRow("drive without a folder") << u"E:\\x"_s << QString();
    QTest::newRow("network path") << u"\\\\server\\share\\x"_s << QString();
    QTest::newRow("relative path") << u"Games\\x"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestRegistry::toUnixPath()
{
    QFETCH(QString, windowsPath);
    QFETCH(QString, expected);
    makePrefix(u"pfx"_s, {}, {});
    mkdir(u"games/Bethesda/Oblivion"_s);
    mkdir(u"pfx/dosdevices"_s);
    // The target is relative to the link's own folder: two levels up from pfx/dosdevices is the
    // temporary directory.
    QVERIFY(QFile::link(u"../../games"_s, path(u"pfx/dosdevices/d:"_s)));

    // The row's path is in Windows form, so the directory put into it needs backslashes, while the
    // expected path keeps its slashes.
    QString windowsTemp = m_dir->path();
    windowsTemp.replace(u'/', u'\\');
    windowsPath.replace(u'@', windowsTemp);
    expected.replace(u'@', m_dir->path());
    QCOMPARE(WinePrefix(path(u"pfx"_s)).toUnixPath(windowsPath), expected);
}

void TestRegistry::personalFolderFromPrefix_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QString>("expected"); // relative to the temp dir

    // Shared by three rows, each of which provides USERPROFILE from a different place.
    const QByteArray expandable =
        kUserShellFolders + "\"Personal\"=str(2):\"%USERPROFILE%\\\\Documents\"\n\n";
    const QString documents = u"pfx/drive_c/users/steamuser/Documents"_s;

    QTest::newRow("Shell Folders")
        << personalLine("C:\\users\\steamuser\\Documents") << QByteArray() << documents;
    // Both keys hold a usable path, so the row shows which one wins.
    QTest::newRow("Shell Folders before User Shell Folders")
        << personalLine("C:\\users\\steamuser\\Documents") + kUserShellFolders +
               "\"Personal\"=\"C:\\\\elsewhere\"\n"
        << QByteArray() << documents;
    QTest::newRow("USERPROFILE from the volatile environment")
        << expandable + "[Volatile Environment] 1\n\"USERPROFILE\"=\"C:\\\\users\\\\steamuser\"\n"
        << QByteArray() << documents;
    QTest::newRow("USERPROFILE from the profile list")
        << expandable
        << QByteArray("[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\ProfileList\\\\"
                      "S-1-5-18] 1\n\"ProfileImagePath\"=\"C:\\\\windows\\\\system32\"\n"
                      "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\ProfileList\\\\"
                      "S-1-5-21-0-0-0-1000] 1\n"
                      "\"ProfileImagePath\"=str(2):\"%SystemDrive%\\\\users\\\\steamuser\"\n")
        << documents;
    // With no registry entry for the variable, the folder below drive_c/users decides. The test
    // function adds Public there, which must not count as a second user.
    QTest::newRow("USERPROFILE from the one user folder")
        << expandable << QByteArray() << documents;
    // The bytes spell %USERPROFILE%\Docs, split over two lines in the middle of the variable. Docs
    // does not exist on disk, so its name comes back as written.
    QTest::newRow("hex(2) value")
        << kUserShellFolders + "\"Personal\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,"
                               "4f,00,\\\n  46,00,49,00,4c,00,45,00,25,00,5c,00,44,00,6f,00,"
                               "63,00,73,00,00,00\n"
        << QByteArray() << u"pfx/drive_c/users/steamuser/Docs"_s;
    // A variable that can't be resolved makes the value useless. The search moves on instead of
    // returning a path with %NOWHERE% in it.
    QTest::newRow("unknown variable: the desktop's folder")
        << kUserShellFolders + "\"Personal\"=str(2):\"%NOWHERE%\\\\Docs\"\n"
        << QByteArray() << u"xdg/Documents"_s;
    QTest::newRow("no value: the desktop's folder")
        << QByteArray() << QByteArray() << u"xdg/Documents"_s;
}

void TestRegistry::personalFolderFromPrefix()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, system);
    QFETCH(QString, expected);
    makePrefix(u"pfx"_s, user, system);
    mkdir(u"pfx/drive_c/users/Public"_s);

    RegistryRoots r = roots();
    r.explicitPrefix = path(u"pfx"_s);
    Registry registry(r);
    const Registry::Value value = registry.personalFolderValue();
    QCOMPARE(value.text, path(expected));
    // The start of the expected path also tells where the answer comes from: below pfx it is the
    // prefix, otherwise the desktop's folder, which belongs to no prefix.
    const bool fromPrefix = expected.startsWith(u"pfx"_s);
    QCOMPARE(value.source, fromPrefix ? Registry::Source::WinePrefix : Registry::Source::Documents);
    QCOMPARE(value.prefix, fromPrefix ? path(u"pfx"_s) : QString());
}

void TestRegistry::prefixOrder_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("winner");

    // Listed from first choice to last. mid(n) drops the first n, so each row removes the last
    // winner and the next in line must take over.
    const QStringList all{u"chosen"_s, u"env"_s, u"oblivion"_s, u"fallout"_s, u"wine"_s};
    QTest::newRow("all: the chosen prefix") << all << u"chosen"_s;
    QTest::newRow("then WINEPREFIX") << all.mid(1) << u"env"_s;
    QTest::newRow("then Oblivion's Proton prefix") << all.mid(2) << u"oblivion"_s;
    QTest::newRow("then another known game's") << all.mid(3) << u"fallout"_s;
    QTest::newRow("then ~/.wine") << all.mid(4) << u"wine"_s;
    QTest::newRow("none: the desktop's folder") << QStringList() << u"xdg"_s;
}

void TestRegistry::prefixOrder()
{
    QFETCH(QStringList, present);
    QFETCH(QString, winner);

    // Maps the short names to the places where such prefixes are looked for. The fallout one lies
    // in a second Steam library, so finding it also depends on the library list written below.
    const QHash<QString, QString> folders{
        {u"chosen"_s, u"chosen"_s},
        {u"env"_s, u"envprefix"_s},
        {u"oblivion"_s, u"home/.local/share/Steam/steamapps/compatdata/22330/pfx"_s},
        {u"fallout"_s, u"lib2/steamapps/compatdata/22370/pfx"_s},
        {u"wine"_s, u"home/.wine"_s},
    };
    // Both libraries exist even in rows without a Proton prefix, so a Steam install alone must not
    // add a prefix to the list.
    mkdir(u"home/.local/share/Steam/steamapps"_s);
    mkdir(u"lib2/steamapps"_s);
    write(u"home/.local/share/Steam/steamapps/libraryfolders.vdf"_s,
          "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + path(u"lib2"_s).toUtf8() +
              "\"\n\t}\n}\n");
    for (const QString &name : present) {
        // Each prefix names a user folder after itself, so the returned path shows which prefix
        // answered.
        const QByteArray windows = "C:\\users\\" + name.toUtf8();
        makePrefix(folders.value(name), personalLine(windows), {});
        mkdir(folders.value(name) + u"/drive_c/users/"_s + name);
    }

    RegistryRoots r = roots();
    r.explicitPrefix = path(u"chosen"_s); // ignored while it holds no registry
    // Set in every row, like the chosen prefix, although the folder may be missing. Missing ones
    // must be passed over and must not stop the search.
    r.environment.insert(u"WINEPREFIX"_s, path(u"envprefix"_s));
    Registry registry(r);
    const Registry::Value value = registry.personalFolderValue();
    if (winner == u"xdg"_s) {
        QCOMPARE(value.text, path(u"xdg/Documents"_s));
        QCOMPARE(registry.prefixes(), QStringList());
    } else {
        QCOMPARE(value.text, path(folders.value(winner) + u"/drive_c/users/"_s + winner));
        QCOMPARE(value.prefix, path(folders.value(winner)));
        // The count shows that the losing prefixes stay in the list, behind the winner.
        QCOMPARE(registry.prefixes().size(), present.size());
    }
}

// A prefix whose registry files are gone is still a prefix: a program in it belongs to it, and
// the look-ups pass on to the next prefix without a word.
void TestRegistry::prefixWithoutRegistryFiles()
{
    // A drive_c folder is all this prefix has, and being named by WINEPREFIX it still counts.
    mkdir(u"bare/drive_c/Games"_s);
    write(u"bare/drive_c/Games/Game.exe"_s, "MZ");
    makePrefix(u"home/.wine"_s, personalLine("C:\\users\\gracz\\Documents"), {});
    mkdir(u"home/.wine/drive_c/users/gracz/Documents"_s);
    RegistryRoots r = roots();
    r.environment.insert(u"WINEPREFIX"_s, path(u"bare"_s));
    Registry registry(r);
    // The bare prefix keeps its place at the front even though it can't answer any look-up.
    QCOMPARE(registry.prefixes(), (QStringList{path(u"bare"_s), path(u"home/.wine"_s)}));
    QCOMPARE(registry.prefixFor(path(u"bare/drive_c/Games/Game.exe"_s)), path(u"bare"_s));
    const Registry::Value personal = registry.personalFolderValue();
    QCOMPARE(personal.prefix, path(u"home/.wine"_s));
    QCOMPARE(personal.text, path(u"home/.wine/drive_c/users/gracz/Documents"_s));
    // Neither prefix names the game, and no Steam folder holds it either, so the result is empty.
    QVERIFY(registry.installedPath(u"Oblivion"_s).isEmpty());
}

void TestRegistry::gameOwnProtonPrefixComesFirst()
{
    const QString steamapps = u"home/.steam/steam/steamapps/"_s;
    mkdir(steamapps);
    // This prefix comes first in the shared order and has an entry for Fallout3 as well. A search
    // that ignored the game's own prefix would return F3a.
    makePrefix(steamapps + u"compatdata/22330/pfx"_s, personalLine("C:\\users\\steamuser"),
               installedLine("Oblivion", "C:\\Oblivion") + installedLine("Fallout3", "C:\\F3a"));
    makePrefix(steamapps + u"compatdata/22300/pfx"_s, {},
               installedLine("Fallout3", "C:\\F3b", true));

    Registry registry(roots());
    // F3b is not made on disk: the path from the registry is returned without asking whether the
    // folder exists.
    QCOMPARE(registry.installedPath(u"Fallout3"_s),
             path(steamapps + u"compatdata/22300/pfx/drive_c/F3b"_s));
    QCOMPARE(registry.installedPath(u"Oblivion"_s),
             path(steamapps + u"compatdata/22330/pfx/drive_c/Oblivion"_s));
    // Any other name searches the prefixes in the order of the personal folder.
    QCOMPARE(registry.prefixes(u"Nehrim"_s), registry.prefixes());
    QCOMPARE(registry.prefixes().first(), path(steamapps + u"compatdata/22330/pfx"_s));
}

void TestRegistry::launcherPrefixes_data()
{
    QTest::addColumn<QString>("prefix"); // under the scratch folder
    QTest::addColumn<QString>("root");   // given as the only prefix root; empty: the defaults

    QTest::newRow("Steam as Flatpak")
        << u"home/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/"
           u"22330/pfx"_s
        << QString();
    QTest::newRow("Steam as Snap")
        << u"home/snap/steam/common/.local/share/Steam/steamapps/compatdata/22330/pfx"_s
        << QString();
    QTest::newRow("Heroic, a prefix per game")
        << u"home/Games/Heroic/Prefixes/Oblivion"_s << QString();
    // Two levels below the root: default is an ordinary folder here, and the search looks inside
    // it.
    QTest::newRow("Heroic, inside its default prefix")
        << u"home/Games/Heroic/Prefixes/default/Oblivion"_s << QString();
    QTest::newRow("Lutris, the game's folder") << u"home/Games/oblivion"_s << QString();
    QTest::newRow("Lutris, a prefix in the game's folder")
        << u"home/Games/oblivion/prefix"_s << QString();
    QTest::newRow("Bottles") << u"home/.local/share/bottles/bottles/Oblivion"_s << QString();
    QTest::newRow("Bottles as Flatpak")
        << u"home/.var/app/com.usebottles.bottles/data/bottles/bottles/Oblivion"_s << QString();
    // Setting prefixRoots replaces the default roots, so this prefix is found only through the
    // root given here.
    QTest::newRow("a root of the caller's")
        << u"elsewhere/bottles/Oblivion"_s << u"elsewhere/bottles"_s;
    // The mark "-" stands for a row that must find nothing. The prefix is complete and differs
    // from the row above with default only by one more folder level, so the depth alone rules it
    // out.
    QTest::newRow("three levels down is too deep")
        << u"home/Games/Heroic/Prefixes/default/deeper/Oblivion"_s << u"-"_s;
}

void TestRegistry::launcherPrefixes()
{
    QFETCH(QString, prefix);
    QFETCH(QString, root);
    makePrefix(prefix, personalLine("C:\\users\\steamuser\\Documents"),
               installedLine("Oblivion", "C:\\Games\\Oblivion"));
    mkdir(prefix + u"/drive_c/Games/Oblivion"_s);
    // A folder beside it that is no prefix is passed over.
    mkdir(QFileInfo(path(prefix)).path() + u"/Saves/drive_c"_s);

    RegistryRoots r = roots();
    if (root == u"-"_s)
        r.prefixRoots = {path(u"home/Games/Heroic/Prefixes"_s)};
    else if (!root.isEmpty())
        r.prefixRoots = {path(root)};
    Registry registry(r);
    if (root == u"-"_s) {
        QCOMPARE(registry.prefixes(), QStringList());
        QCOMPARE(registry.installedPath(u"Oblivion"_s), QString());
        return;
    }
    // Comparing the whole list also shows that the prefix is not entered twice when it can be
    // reached in more than one way.
    QCOMPARE(registry.prefixes(), QStringList{path(prefix)});
    QCOMPARE(registry.installedPath(u"Oblivion"_s), path(prefix + u"/drive_c/Games/Oblivion"_s));
    QCOMPARE(registry.personalFolder(), path(prefix + u"/drive_c/users/steamuser/Documents"_s));
}

// Fallout 3 under Proton keeps its files in its own prefix, not in Oblivion's, which comes first
// in the order of the shared documents folder.
void TestRegistry::personalFolderOfTheGamesOwnPrefix()
{
    const QString steamapps = u"home/.steam/steam/steamapps/"_s;
    mkdir(steamapps);
    // Both prefixes give the same Windows path, so the results differ only by the prefix that was
    // asked.
    makePrefix(steamapps + u"compatdata/22330/pfx"_s,
               personalLine("C:\\users\\steamuser\\Documents"),
               installedLine("Oblivion", "C:\\Oblivion"));
    makePrefix(u"home/Games/Heroic/Prefixes/Fallout3"_s,
               personalLine("C:\\users\\steamuser\\Documents"),
               installedLine("Fallout3", "C:\\Fallout 3", true));
    mkdir(u"home/Games/Heroic/Prefixes/Fallout3/drive_c/Fallout 3"_s);

    Registry registry(roots());
    QCOMPARE(registry.personalFolder(),
             path(steamapps + u"compatdata/22330/pfx/drive_c/users/steamuser/Documents"_s));
    // The prefix where the game is installed answers first, although it is a launcher's and
    // Oblivion's Proton prefix leads the shared order.
    QCOMPARE(registry.personalFolder(u"Fallout3"_s),
             path(u"home/Games/Heroic/Prefixes/Fallout3/drive_c/users/steamuser/Documents"_s));
    QCOMPARE(registry.personalFolder(u"Oblivion"_s), registry.personalFolder());
    // A game installed nowhere reads the shared order.
    QCOMPARE(registry.personalFolder(u"Morrowind"_s), registry.personalFolder());
}

void TestRegistry::installedPath_data()
{
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // relative to the prefix's drive_c; "-": empty

    QTest::newRow("plain key") << installedLine("Oblivion", "C:\\Games\\Oblivion") << u"Oblivion"_s
                               << u"Games/Oblivion"_s;
    // The last argument puts the entry in the registry's 32-bit view. The backslash at the end of
    // the value comes back as a slash.
    QTest::newRow("32-bit view") << installedLine("Morrowind", "C:\\Games\\Morrowind\\", true)
                                 << u"Morrowind"_s << u"Games/Morrowind/"_s;
    QTest::newRow("name in upper case")
        << installedLine("Oblivion", "C:\\Games\\Oblivion") << u"OBLIVION"_s << u"Games/Oblivion"_s;
    // The 32-bit entry is written first in the file, so B wins by rule and not by position.
    QTest::newRow("plain key before the 32-bit view")
        << installedLine("Fallout3", "C:\\A", true) + installedLine("Fallout3", "C:\\B")
        << u"FALLOUT3"_s << u"B"_s;
    QTest::newRow("other game") << installedLine("Oblivion", "C:\\Games\\Oblivion")
                                << u"Morrowind"_s << u"-"_s;
    // An empty name must not match the parent key or the first game found.
    QTest::newRow("empty name") << installedLine("Oblivion", "C:\\Games\\Oblivion") << QString()
                                << u"-"_s;
    // An empty text counts as not installed. Mapping it could otherwise yield some folder of the
    // prefix.
    QTest::newRow("empty value") << installedLine("Oblivion", "") << u"Oblivion"_s << u"-"_s;
}

void TestRegistry::installedPath()
{
    QFETCH(QByteArray, system);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    makePrefix(u"home/.wine"_s, {}, system);
    // Only this game folder exists. The paths of the other games are returned in the registry's
    // spelling.
    mkdir(u"home/.wine/drive_c/Games/Oblivion"_s);

    Registry registry(roots());
    const Registry::Value value = registry.installedPathValue(name);
    if (expected == u"-"_s) {
        QCOMPARE(value.text, QString());
        QCOMPARE(value.source, Registry::Source::None);
    } else {
        QCOMPARE(value.text, path(u"home/.wine/drive_c/"_s + expected));
        QCOMPARE(value.source, Registry::Source::WinePrefix);
        QCOMPARE(value.prefix, path(u"home/.wine"_s));
    }
}

void TestRegistry::steamCommonFolderWhenNoPrefixHoldsTheGame()
{
    // Three ways to the folder under common: a name in another case, another known name for the
    // game, and the name given by a manifest.
    const QString steamapps = u"home/.local/share/Steam/steamapps/"_s;
    mkdir(steamapps + u"common/oblivion"_s);
    mkdir(steamapps + u"common/Fallout 3 goty"_s);
    mkdir(steamapps + u"common/MorrowindCopy"_s);
    // Morrowind's manifest points at a folder of another name.
    write(steamapps + u"appmanifest_22320.acf"_s,
          "\"AppState\"\n{\n\t\"appid\"\t\t\"22320\"\n\t\"installdir\"\t\t\"MorrowindCopy\"\n}\n");
    // Without entries in its registry, this prefix can't say where Oblivion is, so the search goes
    // on to the Steam library.
    makePrefix(steamapps + u"compatdata/22330/pfx"_s, {}, {});

    Registry registry(roots());
    const Registry::Value oblivion = registry.installedPathValue(u"OBLIVION"_s);
    QCOMPARE(oblivion.text, path(steamapps + u"common/oblivion"_s));
    QCOMPARE(oblivion.source, Registry::Source::SteamLibrary);
    // The game's folder lies outside the prefix, yet the prefix is reported with it because the
    // game's app id leads to compatdata/22330.
    QCOMPARE(oblivion.prefix, path(steamapps + u"compatdata/22330/pfx"_s));

    const Registry::Value fallout = registry.installedPathValue(u"Fallout3"_s);
    QCOMPARE(fallout.text, path(steamapps + u"common/Fallout 3 goty"_s));
    // Fallout 3 has no compatdata folder, so the path comes without a prefix.
    QCOMPARE(fallout.prefix, QString());
    QCOMPARE(registry.installedPath(u"Morrowind"_s), path(steamapps + u"common/MorrowindCopy"_s));
    QCOMPARE(registry.installedPath(u"Skyrim"_s), QString());
}

void TestRegistry::steamLibraries_data()
{
    // "@" stands for the temporary directory, as the file holds full paths.
    QTest::addColumn<QByteArray>("vdf");
    QTest::addColumn<QStringList>("expected"); // besides the Steam root itself

    // Entry 0 is the Steam root itself and must not be listed again. Entry 2 names a folder that
    // does not exist and is left out, which leaves lib2.
    QTest::newRow("current form")
        << QByteArray("\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"@/home/.local/share/"
                      "Steam\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"22330\"\t\t\"1\"\n\t\t}\n\t}\n"
                      "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"@/lib2\"\n\t\t\"label\"\t\t\"\"\n\t}\n"
                      "\t\"2\"\n\t{\n\t\t\"path\"\t\t\"@/gone\"\n\t}\n}\n")
        << QStringList{u"lib2"_s};
    // Here the numbered keys hold the path directly instead of a block. TimeNextStatsReport sits
    // beside them and is no library, and the condition after the first path is skipped.
    QTest::newRow("old form with comments and conditions")
        << QByteArray("// written by Steam\n\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t"
                      "\"1\"\n\t\"1\"\t\t\"@/lib2\" [$LINUX]\n\t\"2\"\t\t\"@/lib3\"\n}\n")
        << QStringList{u"lib2"_s, u"lib3"_s};
    // The second path breaks off before its closing quote. lib3 does exist on disk, so it is
    // missing from the answer only because the text was cut.
    QTest::newRow("damaged after the first library")
        << QByteArray("\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"@/lib2\"\n\t}\n"
                      "\t\"2\"\n\t{\n\t\t\"path\"\t\t\"@/lib3")
        << QStringList{u"lib2"_s};
    // A closing brace with nothing open ends the reading, so the well-formed block after it adds
    // nothing.
    QTest::newRow("stray closing brace")
        << QByteArray("}\n\"libraryfolders\"{\"1\"{\"path\" \"@/lib2\"}}") << QStringList();
    QTest::newRow("not a KeyValues file") << QByteArray("\x01\x02{{{\"\"") << QStringList();
}

void TestRegistry::steamLibraries()
{
    QFETCH(QByteArray, vdf);
    QFETCH(QStringList, expected);
    mkdir(u"home/.local/share/Steam/steamapps"_s);
    // Both folders exist in every row, so whether they are listed depends on the text of the file
    // alone.
    mkdir(u"lib2/steamapps"_s);
    mkdir(u"lib3/steamapps"_s);
    // ~/.steam/steam is usually a link to the real root: one library, not two.
    mkdir(u"home/.steam"_s);
    QVERIFY(QFile::link(path(u"home/.local/share/Steam"_s), path(u"home/.steam/steam"_s)));
    vdf.replace('@', m_dir->path().toUtf8());
    write(u"home/.local/share/Steam/steamapps/libraryfolders.vdf"_s, vdf);

    // The root is listed under the name of the link, because that place is tried before the real
    // one. The real path, also named in the first row's file, must then be recognised as the same
    // folder.
    QStringList want{path(u"home/.steam/steam"_s)};
    for (const QString &library : std::as_const(expected))
        want.append(path(library));
    QCOMPARE(Registry(roots()).steamLibraries(), want);
}

void TestRegistry::steamManifests()
{
    const QString steamapps = u"lib/steamapps/"_s;
    // With no appid inside, the id has to come from the file's name, here 22300.
    write(steamapps + u"appmanifest_22300.acf"_s,
          "\"AppState\"\n{\n\t\"installdir\"\t\t\"FALLOUT 3\"\n}\n"); // no appid line
    write(steamapps + u"appmanifest_22330.acf"_s,
          "\"AppState\"\n{\n\t\"appid\"\t\t\"22330\"\n\t\"installdir\"\t\t\"Oblivion\"\n");
    // Cut off inside the folder name, so it must not be matched as an install of anything.
    write(steamapps + u"appmanifest_1.acf"_s, "\"AppState\"\n{\n\t\"installdir\"\t\t\"Obliv");
    write(steamapps + u"common/Fallout 3/Fallout3.exe"_s, "MZ");
    QVERIFY(QFile::link(path(u"lib"_s), path(u"liblink"_s)));

    const QString lib = path(u"lib"_s);
    // The manifest writes FALLOUT 3, so folder names are compared without regard to case.
    QCOMPARE(SteamLibrary::appIdFor(lib, u"fallout 3"_s), u"22300"_s);
    QCOMPARE(SteamLibrary::appIdFor(lib, u"Oblivion"_s), u"22330"_s); // closing brace missing
    QCOMPARE(SteamLibrary::appIdFor(lib, u"Morrowind"_s), QString());
    QCOMPARE(SteamLibrary::installDirOf(lib, u"22330"_s), u"Oblivion"_s);
    QCOMPARE(SteamLibrary::installDirOf(lib, u"99"_s), QString());

    // The path goes through the link while the library is given by its real name. Comparing the
    // two as plain text would find no match.
    const auto found =
        SteamLibrary::locate(path(u"liblink/steamapps/common/Fallout 3/Fallout3.exe"_s), {lib});
    QVERIFY(found);
    QCOMPARE(found->library, lib);
    QCOMPARE(found->installDir, u"Fallout 3"_s);
    // This file exists and lies in the library, but not below common, so it belongs to no game.
    // The next path lies in the right place but does not exist.
    QVERIFY(!SteamLibrary::locate(path(steamapps + u"appmanifest_1.acf"_s), {lib}));
    QVERIFY(!SteamLibrary::locate(path(u"lib/steamapps/common/missing.exe"_s), {lib}));

    // One game can have several ids, and their order matters to callers that try them in turn.
    QCOMPARE(SteamLibrary::knownAppIds(u"fallout 3"_s), (QStringList{u"22300"_s, u"22370"_s}));
    QCOMPARE(SteamLibrary::knownAppIds(u"Oblivion"_s), QStringList{u"22330"_s});
    // Part of a name is not enough.
    QCOMPARE(SteamLibrary::knownAppIds(u"Fallout"_s), QStringList());
}

void TestRegistry::prefixForPaths()
{
    const QString steamapps = u"home/.local/share/Steam/steamapps/"_s;
    write(steamapps + u"common/Oblivion/Oblivion.exe"_s, "MZ");
    makePrefix(steamapps + u"compatdata/22330/pfx"_s, {}, {});
    makePrefix(u"home/.wine"_s, {}, installedLine("Morrowind", "C:\\Morrowind"));
    write(u"home/.wine/drive_c/Morrowind/Morrowind.exe"_s, "MZ");
    write(u"elsewhere/Game.exe"_s, "MZ");

    RegistryRoots r = roots();
    Registry registry(r);
    QVERIFY(!registry.installedPath(u"Oblivion"_s).isEmpty());
    QCOMPARE(registry.prefixFor(path(u"home/.wine/drive_c/Morrowind/Morrowind.exe"_s)),
             path(u"home/.wine"_s));
    // The program lies outside every drive_c. Its folder under common leads to the app id, and
    // that id to the prefix; there is no manifest to help here.
    QCOMPARE(registry.prefixFor(path(steamapps + u"common/Oblivion/Oblivion.exe"_s)),
             path(steamapps + u"compatdata/22330/pfx"_s));
    QCOMPARE(registry.prefixFor(path(u"elsewhere/Game.exe"_s)), QString());

    r.environment.insert(u"WINEPREFIX"_s, path(u"someprefix"_s));
    // A program that belongs to no known prefix gets the one from WINEPREFIX, even though that
    // folder does not exist. A new Registry is built for each change of the roots.
    QCOMPARE(Registry(r).prefixFor(path(u"elsewhere/Game.exe"_s)), path(u"someprefix"_s));
    r.explicitPrefix = path(u"home/.wine"_s);
    // The chosen prefix outranks WINEPREFIX, which is still set.
    QCOMPARE(Registry(r).prefixFor(path(u"elsewhere/Game.exe"_s)), path(u"home/.wine"_s));
}

// A Steam install of Oblivion run through Proton, as the games list then finds it.
void TestRegistry::protonOblivionInstall()
{
    const QString steamapps = u"home/.local/share/Steam/steamapps/"_s;
    // Proton keeps the prefix apart from the game: the documents are below pfx, the program below
    // common.
    const QString pfx = steamapps + u"compatdata/22330/pfx"_s;
    FakeWine::writeProtonOblivion(path(steamapps), "[General]\r\n");

    Registry registry(roots());
    const QString personal = registry.personalFolder();
    QCOMPARE(personal, path(pfx + u"/drive_c/users/steamuser/Documents"_s));
    QVERIFY(PathResolver::fileExists(personal + u"/My Games/OBLIVION/OBLIVION.ini"_s));
    const Registry::Value installed = registry.installedPathValue(u"OBLIVION"_s);
    // The path ends in a slash, so the file names further down are appended without one.
    QCOMPARE(installed.text, path(steamapps + u"common/Oblivion/"_s));
    // The folder is in a Steam library, but the prefix's registry names it and is asked first, so
    // it counts as the source.
    QCOMPARE(installed.source, Registry::Source::WinePrefix);
    QVERIFY(PathResolver::fileExists(installed.text + u"OBLIVION.exe"_s));
    QCOMPARE(registry.prefixFor(installed.text + u"Oblivion.exe"_s), path(pfx));
}

// The tests need no display, so a QCoreApplication is enough. The moc output is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
