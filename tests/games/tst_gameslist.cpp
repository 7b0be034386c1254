/*
 * Checks GamesList against real files: each test writes raw bytes, loads them into a list, changes
 * or saves it, and compares the bytes on disk or what a second GamesList reads back. The tests
 * share nothing but a temporary folder, which is made new before every test or data row and
 * deleted after it, and a message table. Functions ending in _data fill the rows that their
 * namesakes fetch. After the reading, writing and renaming cases come the failures: unreadable
 * files, read-only folders, full disks and a log that cannot be deleted. There the old file must
 * stay byte for byte as it was.
 */
#include "DiskLimits.h"
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "games/GamesList.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Marks a file immutable (Linux, root only): it can be read but neither deleted nor replaced.
bool setImmutable(const QString &path, bool on)
{
#ifdef Q_OS_LINUX
    // Reading rights are enough here, because the flags belong to the inode and are changed by
    // ioctl, not by writing to the file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are fetched first so that only the immutable bit changes; setting the bit
    // alone would clear the file's other attributes.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Fails without the needed privilege or on a file system that lacks the flag. The caller
        // takes false as a reason to skip its test.
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
#else
    Q_UNUSED(path);
    Q_UNUSED(on);
    return false;
#endif
}

using Lists = QList<QStringList>; // names, executables, producers, configs, sub-folders, icons

// Gathers the six parallel lists so that one QCOMPARE covers them all. The order must match the
// expected tables in readsLineByLine_data(), where each column is told by its position alone.
Lists listsOf(const GamesList &games)
{
    return {games.names(),       games.exePaths(), games.producers(),
            games.configPaths(), games.subDirs(),  games.iconPaths()};
}

// Builds a predictable entry: game("A", "1") has /g/A1.exe, "Maker 1", /c/A.ini, sub-folder A and
// /i/1.bmp. Without a tag the producer is "Maker " with a blank at the end. Writing trims that
// blank, so an untagged entry does not compare equal after a reload; tests that compare whole
// reloaded entries pass a tag.
GameEntry game(const QString &name, const QString &tag = QString())
{
    return GameEntry{
        name, u"/g/"_s + name + tag + u".exe"_s, u"Maker "_s + tag, u"/c/"_s + name + u".ini"_s,
        name, u"/i/"_s + tag + u".bmp"_s};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each data row as well. No test relies on files left by an earlier one.
class TestGamesList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pathFollowsExecutable_data();
    void pathFollowsExecutable();
    void missingFileCreatesDefaultEntry_data();
    void missingFileCreatesDefaultEntry();
    void readsLineByLine_data();
    void readsLineByLine();
    void listsKeepOneLength();
    void writeEntryWithProfileSemantics();
    void writeAllUsesMixedKey();
    void writeSeesChangesMadeBehindItsBack();
    void awkwardNamesSurviveWriteAndLoad_data();
    void awkwardNamesSurviveWriteAndLoad();
    void thousandEntries();
    void eraseSection();
    void storeEditedRenamesInPlace();
    void unreadableFileIsNotReplaced();
    void unwritableFileReportsAndKeepsList();
    void fullDiskKeepsEveryEntry_data();
    void fullDiskKeepsEveryEntry();
    void exportLogAbsentStaysAbsent();
    void exportLogGainsOneLine();
    void exportLogFailureKeepsOldLog();
    void exportLogThatCannotBeDeleted();

private:
    // Ends in a slash, which QTemporaryDir::path() does not, so file names can be appended
    // directly.
    QString dir() const { return m_dir->path() + u'/'; }
    QString listPath() const { return dir() + u"zantix.INI"_s; }
    // The list starts empty and bound to the path; nothing is read until load(). A second list
    // made this way knows just what reached the disk, which is how the tests check a write.
    GamesList makeList() const
    {
        return GamesList(m_messages, listPath(), dir(), u"/home/u/Docs"_s);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    MessageTable m_messages;
};

void TestGamesList::init()
{
    // Replacing the pointer gives each row an empty folder, so a list file or log exists there
    // only if the test makes it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestGamesList::cleanup()
{
    // Destroying the QTemporaryDir removes the folder with its contents. This also runs after a
    // failed or skipped test, so anything that blocks deletion has to be undone by the test
    // itself.
    m_dir.reset();
}

// The executable's folder is dropped, the last extension is cut and .INI is added in the data
// folder. With two dots only the last part goes: my.tool.exe becomes my.tool.INI.
void TestGamesList::pathFollowsExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension") << u"/opt/z/zantix_ini"_s << u"/data/zantix_ini.INI"_s;
    QTest::newRow("exe") << u"C:/Gry/ZANTIX.exe"_s << u"/data/ZANTIX.INI"_s;
    QTest::newRow("dots in the name") << u"/opt/z/my.tool.exe"_s << u"/data/my.tool.INI"_s;
    QTest::newRow("renamed executable") << u"/opt/z/other"_s << u"/data/other.INI"_s;
}

void TestGamesList::pathFollowsExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, expected);
    QCOMPARE(GamesList::pathFor(executable, u"/data/"_s), expected);
}

void TestGamesList::missingFileCreatesDefaultEntry_data()
{
    QTest::addColumn<QString>("personal");
    QTest::newRow("personal folder") << u"/home/u/Docs"_s;
    // With a null personal folder the expected paths simply begin with the separator, as in
    // /Oblivion/Oblivion.exe on Linux.
    QTest::newRow("no personal folder") << QString();
}

void TestGamesList::missingFileCreatesDefaultEntry()
{
    QFETCH(QString, personal);
    GamesList games(m_messages, listPath(), dir(), personal);
    // With no file at the path, load() makes the default entry and also writes it. The status
    // tells of the first, the empty error text of the second.
    const GamesList::LoadResult result = games.load();
    QCOMPARE(result.status, GamesList::LoadStatus::CreatedDefault);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));

    const QString sep = QDir::separator();
    QCOMPARE(games.count(), 1);
    const GameEntry expected{u"Oblivion"_s,
                             personal + sep + u"Oblivion"_s + sep + u"Oblivion.exe"_s,
                             u"Bethesda SoftWorks"_s,
                             personal + sep + u"My Games"_s + sep + u"Oblivion"_s + sep +
                                 u"Oblivion.ini"_s,
                             u"Oblivion"_s,
                             dir() + u"Oblivion.bmp"_s};
    QCOMPARE(games.entry(0), expected);

    // The default entry is written with the key EXE, while writeAll() creates Exe. Reading accepts
    // both, but this comparison of bytes does not.
    const QByteArray file =
        "[Oblivion]\r\nnazwa=Oblivion\r\nEXE=" + expected.exePath.toUtf8() +
        "\r\nproducent=Bethesda SoftWorks\r\nsciezka=" + expected.configPath.toUtf8() +
        "\r\nSubDir=Oblivion\r\nikonka=" + expected.iconPath.toUtf8() + "\r\n";
    QCOMPARE(readAll(listPath()), file);

    // The next start reads the same entry back.
    GamesList again = makeList();
    QCOMPARE(again.load().status, GamesList::LoadStatus::Loaded);
    QCOMPARE(again.entry(0), expected);
}

// Each row gives raw file bytes and the six lists they must yield. The rows pin down a reader that
// collects values key by key rather than section by section: the n-th value of a key belongs to
// the n-th name, whatever header it stood under.
void TestGamesList::readsLineByLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Lists>("expected");

    const QByteArray two = "[A]\r\nnazwa=A\r\nEXE=a.exe\r\nproducent=PA\r\nsciezka=a.ini\r\n"
                           "SubDir=sa\r\nikonka=ia\r\n"
                           "[B]\r\nnazwa=B\r\nExe=b.exe\r\nproducent=PB\r\nsciezka=b.ini\r\n"
                           "SubDir=sb\r\nikonka=ib\r\n";
    const Lists twoLists{{u"A"_s, u"B"_s},         {u"a.exe"_s, u"b.exe"_s}, {u"PA"_s, u"PB"_s},
                         {u"a.ini"_s, u"b.ini"_s}, {u"sa"_s, u"sb"_s},       {u"ia"_s, u"ib"_s}};

    QTest::newRow("two entries") << two << twoLists;
    // An existing but empty file counts as loaded with no entries. Only a missing file brings the
    // default entry.
    QTest::newRow("empty file") << QByteArray() << Lists(6);
    QTest::newRow("only a header") << QByteArray("[A]\r\n") << Lists(6);
    // The first line is dropped whatever it holds, so Lost is gone. A and B then make two entries
    // without any header, because nazwa lines are counted, not sections.
    QTest::newRow("first line is a key line and is skipped")
        << QByteArray("nazwa=Lost\r\nnazwa=A\r\nnazwa=B\r\n")
        << Lists{{u"A"_s, u"B"_s}, {u""_s, u""_s}, {u""_s, u""_s},
                 {u""_s, u""_s},   {u""_s, u""_s}, {u""_s, u""_s}};
    // The dropped first line takes x.exe with it, so a.exe is the first EXE value collected and
    // lines up with A, and b.exe with B.
    QTest::newRow("first line key shifts that field")
        << QByteArray("EXE=x.exe\r\n[A]\r\nnazwa=A\r\nEXE=a.exe\r\n[B]\r\nnazwa=B\r\nEXE=b.exe\r\n")
        << Lists{{u"A"_s, u"B"_s}, {u"a.exe"_s, u"b.exe"_s}, {u""_s, u""_s},
                 {u""_s, u""_s},   {u""_s, u""_s},           {u""_s, u""_s}};
    // Here the skipped first line is a comment. nazwa=Top is the second line and makes an entry
    // although no header precedes it.
    QTest::newRow("key lines before the first header count")
        << QByteArray("; games\r\nnazwa=Top\r\n[A]\r\nnazwa=A\r\n")
        << Lists{{u"Top"_s, u"A"_s}, {u""_s, u""_s}, {u""_s, u""_s},
                 {u""_s, u""_s},     {u""_s, u""_s}, {u""_s, u""_s}};
    // A key has to start the line and touch the equals sign, so the first three lines give
    // nothing. The value is taken untrimmed, which leaves " D " with both blanks.
    QTest::newRow("blanks around = are no key")
        << QByteArray("[A]\r\nnazwa = A\r\nnazwa =B\r\n nazwa=C\r\nnazwa= D \r\n")
        << Lists{{u" D "_s}, {u""_s}, {u""_s}, {u""_s}, {u""_s}, {u""_s}};
    QTest::newRow("keys in any case")
        << QByteArray("[A]\r\nNaZwA=A\r\nexe=e\r\nPRODUCENT=p\r\nSciezka=c\r\nsubdir=s\r\n"
                      "IKONKA=i\r\n")
        << Lists{{u"A"_s}, {u"e"_s}, {u"p"_s}, {u"c"_s}, {u"s"_s}, {u"i"_s}};
    // The line is split at the first equals sign: nazwa=A=B gives the value A=B. Quotes and
    // leading blanks stay part of the value.
    QTest::newRow("value holding =, quotes and blanks read whole")
        << QByteArray("[A=B]\r\nnazwa=A=B\r\nEXE=\"C:\\x y\\g.exe\"\r\nproducent= lead\r\n")
        << Lists{{u"A=B"_s}, {u"\"C:\\x y\\g.exe\""_s}, {u" lead"_s}, {u""_s}, {u""_s}, {u""_s}};
    // value_type(3) is a list of three null strings; QString compares null and empty as equal, so
    // it stands for three blank fields.
    QTest::newRow("file order, duplicate sections are two entries")
        << QByteArray("[Z]\r\nnazwa=Z\r\n[A]\r\nnazwa=A\r\n[Z]\r\nnazwa=Z\r\n")
        << Lists{{u"Z"_s, u"A"_s, u"Z"_s}, Lists::value_type(3), Lists::value_type(3),
                 Lists::value_type(3),     Lists::value_type(3), Lists::value_type(3)};
    // B has no EXE line, so c.exe is the second EXE value and lands at index 1, beside B. C, the
    // third name, gets an empty string as filling.
    QTest::newRow("section missing a key shifts later entries")
        << QByteArray("[A]\r\nnazwa=A\r\nEXE=a.exe\r\n[B]\r\nnazwa=B\r\n[C]\r\nnazwa=C\r\n"
                      "EXE=c.exe\r\n")
        << Lists{{u"A"_s, u"B"_s, u"C"_s}, {u"a.exe"_s, u"c.exe"_s, u""_s},
                 Lists::value_type(3),     Lists::value_type(3),
                 Lists::value_type(3),     Lists::value_type(3)};
    // The number of names sets the length. With one name and two EXE values, b.exe has no entry to
    // belong to.
    QTest::newRow("more values than names are dropped")
        << QByteArray("[A]\r\nnazwa=A\r\nEXE=a.exe\r\n[B]\r\nEXE=b.exe\r\n")
        << Lists{{u"A"_s}, {u"a.exe"_s}, {u""_s}, {u""_s}, {u""_s}, {u""_s}};
    QTest::newRow("keys without names")
        << QByteArray("[A]\r\nEXE=a.exe\r\nsciezka=a.ini\r\n") << Lists(6);
    // The NUL bytes are added as separate arrays because a string literal turned into a QByteArray
    // would stop at the first NUL.
    QTest::newRow("garbage is skipped")
        << QByteArray(QByteArray(1, '\0') + "\xff\x01 rubbish\r\n" + QByteArray(1, '\0') +
                      "\x02\x03\r\n[A]\r\nnazwa=A\r\n]]][[[\r\n=orphan\r\n[x]=y\r\n\x1a\r\n")
        << Lists{{u"A"_s}, {u""_s}, {u""_s}, {u""_s}, {u""_s}, {u""_s}};
    // The line x uses up the skipped first line. The next one is split into the key "[nazwa" and
    // the value Odd, and since that key is not nazwa no entry results.
    QTest::newRow("a [ line without ] is a key line")
        << QByteArray("x\r\n[nazwa=Odd\r\n") << Lists{{}, {}, {}, {}, {}, {}};
    // A lone CR ends the first nazwa line, so A and B are two names. The single EXE value goes to
    // the first of them.
    QTest::newRow("LF and lone CR end lines too")
        << QByteArray("[A]\nnazwa=A\rnazwa=B\r\nEXE=e\n")
        << Lists{{u"A"_s, u"B"_s}, {u"e"_s, u""_s}, {u""_s, u""_s},
                 {u""_s, u""_s},   {u""_s, u""_s},  {u""_s, u""_s}};
    QTest::newRow("names with ] and quotes")
        << QByteArray("[a]b]\r\nnazwa=a]b\r\n[\"q\"]\r\nnazwa=\"q\"\r\n")
        << Lists{{u"a]b"_s, u"\"q\""_s}, Lists::value_type(2), Lists::value_type(2),
                 Lists::value_type(2),   Lists::value_type(2), Lists::value_type(2)};
    // Bytes are decoded as an 8-bit code page, not as UTF-8: 0xB9 and 0xE6 must come out as ą and
    // ć.
    QTest::newRow("code page bytes")
        << QByteArray("[G]\r\nnazwa=Gra \xb9\xe6\r\n")
        << Lists{{u"Gra ąć"_s}, {u""_s}, {u""_s}, {u""_s}, {u""_s}, {u""_s}};
}

void TestGamesList::readsLineByLine()
{
    QFETCH(QByteArray, file);
    QFETCH(Lists, expected);
    QVERIFY(writeAll(listPath(), file));
    GamesList games = makeList();
    const GamesList::LoadResult result = games.load();
    QCOMPARE(result.status, GamesList::LoadStatus::Loaded);
    // Rows may leave columns short. Each is filled up to the number of names, as load() does, so
    // that the comparison also checks that all six lists are equally long.
    for (QStringList &list : expected)
        list.resize(expected.constFirst().size());
    QCOMPARE(listsOf(games), expected);
    // Reading never writes.
    QCOMPARE(readAll(listPath()), file);
    // Past the end there is nothing to read, and nothing fails.
    QCOMPARE(games.entry(games.count()), GameEntry());
    QCOMPARE(games.entry(-1), GameEntry());
}

void TestGamesList::listsKeepOneLength()
{
    GamesList games = makeList();
    // append() returns the index of the new entry, which the calls below use.
    QCOMPARE(games.append(game(u"A"_s)), 0);
    QCOMPARE(games.append(game(u"B"_s)), 1);
    QCOMPARE(games.append(game(u"C"_s)), 2);
    QVERIFY(games.removeAt(1));
    QCOMPARE(games.names(), QStringList({u"A"_s, u"C"_s}));
    // C has moved from index 2 to 1. Comparing the whole entry shows that the removal took the
    // same position out of all six lists; missing one would mix the fields of B and C.
    QCOMPARE(games.entry(1), game(u"C"_s));
    QVERIFY(games.replace(0, game(u"D"_s, u"x"_s)));
    QCOMPARE(games.entry(0), game(u"D"_s, u"x"_s));
    QVERIFY(games.setExePath(1, u"/new.exe"_s));
    QVERIFY(games.setConfigPath(1, u"/new.ini"_s));
    QCOMPARE(games.entry(1).exePath, u"/new.exe"_s);
    QCOMPARE(games.entry(1).configPath, u"/new.ini"_s);

    // Indexes outside the list change nothing.
    QVERIFY(!games.removeAt(2));
    QVERIFY(!games.removeAt(-1));
    QVERIFY(!games.replace(5, game(u"E"_s)));
    QVERIFY(!games.setExePath(-1, u"x"_s));
    QVERIFY(!games.setConfigPath(2, u"x"_s));
    QVERIFY(!games.writeEntry(2, GamesList::ExeKey::Mixed));
    // Two entries must be left in every list, so none of the refused calls above may have touched
    // even one of them.
    for (const QStringList &list : listsOf(games))
        QCOMPARE(list.size(), 2);
    games.clear();
    QVERIFY(games.isEmpty());
    for (const QStringList &list : listsOf(games))
        QVERIFY(list.isEmpty());
}

void TestGamesList::writeEntryWithProfileSemantics()
{
    // The section has a lower-case exe key, a key unknown to GamesList and a blank line after it,
    // to show what a write leaves alone.
    QVERIFY(writeAll(listPath(), "; my games\r\n[A]\r\nnazwa=A\r\nexe=old.exe\r\nmine=kept\r\n"
                                 "\r\n[B]\r\nnazwa=B\r\n"));
    GamesList games = makeList();
    QCOMPARE(games.load().status, GamesList::LoadStatus::Loaded);
    QCOMPARE(games.count(), 2);

    // Fields are written trimmed; an existing key keeps its spelling, new keys go to the end of
    // the section, before the blank line.
    QVERIFY(games.replace(
        0, GameEntry{u"A"_s, u"  new.exe \t"_s, u" P "_s, u"c.ini"_s, u"sub"_s, QString()}));
    // EXE is asked for, yet the line stays exe= because the key exists already. The null icon path
    // still gets a line, ikonka= with nothing after it.
    QVERIFY(games.writeEntry(0, GamesList::ExeKey::Upper));
    QCOMPARE(readAll(listPath()),
             QByteArray("; my games\r\n[A]\r\nnazwa=A\r\nexe=new.exe\r\nmine=kept\r\n"
                        "producent=P\r\nsciezka=c.ini\r\nSubDir=sub\r\nikonka=\r\n\r\n"
                        "[B]\r\nnazwa=B\r\n"));

    // A new key is written in the form asked for.
    QVERIFY(games.replace(1, GameEntry{u"B"_s, u"b.exe"_s, {}, {}, {}, {}}));
    QVERIFY(games.writeEntry(1, GamesList::ExeKey::Mixed));
    QVERIFY(readAll(listPath())
                .endsWith("[B]\r\nnazwa=B\r\nExe=b.exe\r\nproducent=\r\n"
                          "sciezka=\r\nSubDir=\r\nikonka=\r\n"));
    const GameEntry added{u"C"_s, u"c.exe"_s, {}, {}, {}, {}};
    games.append(added);
    // The file has no section C yet, so one is added at the end with all six keys.
    QVERIFY(games.writeEntry(2, GamesList::ExeKey::Upper));
    QVERIFY(readAll(listPath())
                .endsWith("[C]\r\nnazwa=C\r\nEXE=c.exe\r\nproducent=\r\n"
                          "sciezka=\r\nSubDir=\r\nikonka=\r\n"));

    GamesList again = makeList();
    again.load();
    QCOMPARE(again.entry(0).exePath, u"new.exe"_s);
    QCOMPARE(again.entry(0).producer, u"P"_s);
    QCOMPARE(again.entry(2), added);
}

void TestGamesList::writeAllUsesMixedKey()
{
    GamesList games = makeList();
    games.append(game(u"A"_s, u"1"_s));
    games.append(game(u"B"_s, u"2"_s));
    QVERIFY(games.writeAll());
    const ProfileFile file(listPath());
    QCOMPARE(file.sectionNames(), QList<QByteArray>({"A", "B"}));
    QCOMPARE(file.keyNames("B"),
             QList<QByteArray>({"nazwa", "Exe", "producent", "sciezka", "SubDir", "ikonka"}));
    // Two entries of one name share a section: the later one wins, and the next start reads one.
    games.append(game(u"a"_s, u"3"_s));
    // Section names match regardless of case, so "a" writes into section A. The list holds three
    // entries but the file two, and the reload finds the third entry's values in the first place.
    QVERIFY(games.writeAll());
    GamesList again = makeList();
    again.load();
    QCOMPARE(again.count(), 2);
    QCOMPARE(again.entry(0).exePath, game(u"a"_s, u"3"_s).exePath);
    QCOMPARE(again.entry(0).name, u"a"_s);
}

void TestGamesList::writeSeesChangesMadeBehindItsBack()
{
    GamesList games = makeList();
    games.append(game(u"A"_s, u"1"_s));
    QVERIFY(games.writeAll());
    const QByteArray written = readAll(listPath());
    // The time stamp is kept to be put back later. Together with the equal size it leaves the
    // content as the one sign that the file has changed.
    const QDateTime stamp = QFileInfo(listPath()).lastModified();

    // Someone changes a value: same size, same time stamp.
    QByteArray changed = written;
    changed.replace("/g/A1.exe", "/g/A2.exe");
    QVERIFY(writeAll(listPath(), changed));
    QFile file(listPath());
    // ReadWrite keeps the content, whereas WriteOnly alone would empty the file. setFileTime()
    // needs the file open.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    // The entry in memory is the same as at the last write, so a write that trusted its own memory
    // of the file would do nothing and leave A2.exe standing. The same is then tried with
    // writeEntry().
    QVERIFY(games.writeAll());
    QCOMPARE(readAll(listPath()), written);
    QVERIFY(writeAll(listPath(), changed));
    QVERIFY(games.writeEntry(0, GamesList::ExeKey::Mixed));
    QCOMPARE(readAll(listPath()), written);
}

void TestGamesList::awkwardNamesSurviveWriteAndLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bracket") << u"Gra ] druga"_s;
    QTest::newRow("closing bracket at the end") << u"Gra]"_s;
    QTest::newRow("opening bracket first") << u"[Gra]"_s;
    QTest::newRow("equals") << u"a=b"_s;
    QTest::newRow("double quotes") << u"\"Gra\""_s;
    QTest::newRow("semicolon first") << u";Gra"_s;
    QTest::newRow("Polish letters") << u"Gra źdźbło"_s;
}

void TestGamesList::awkwardNamesSurviveWriteAndLoad()
{
    QFETCH(QString, name);
    // One ordinary entry comes first, so the awkward one must show up as index 1 of two.
    QVERIFY(writeAll(listPath(), "[First]\r\nnazwa=First\r\n"));
    GamesList games = makeList();
    games.load();
    // game() also puts the name into the executable and config paths, so the odd characters are
    // tried in values as well as in the section header.
    GameEntry entry = game(name, u"x"_s);
    entry.subDir = u"s"_s;
    games.append(entry);
    // Written twice: the second write must find the section of the first.
    QVERIFY2(games.writeAll(), qPrintable(games.errorString()));
    QVERIFY(games.writeAll());

    GamesList again = makeList();
    again.load();
    QCOMPARE(again.count(), 2);
    QCOMPARE(again.entry(1), entry);
    // Had the second write failed to recognise its own header, it would have added a third
    // section.
    QCOMPARE(ProfileFile(listPath()).sectionNames().size(), 2);
}

void TestGamesList::thousandEntries()
{
    // The first line is skipped in reading, so a comment here keeps the first header out of that
    // rule.
    QByteArray file = "; hand-made\r\n";
    for (int i = 0; i < 1000; ++i) {
        const GameEntry g = game(u"Game %1"_s.arg(i), QString::number(i));
        // The values are exactly those game() gives, so writing the loaded entries back has
        // nothing to alter.
        file += "[" + g.name.toUtf8() + "]\r\nnazwa=" + g.name.toUtf8() +
                "\r\nExe=" + g.exePath.toUtf8() + "\r\nproducent=" + g.producer.toUtf8() +
                "\r\nsciezka=" + g.configPath.toUtf8() + "\r\nSubDir=" + g.subDir.toUtf8() +
                "\r\nikonka=" + g.iconPath.toUtf8() + "\r\n";
    }
    QVERIFY(writeAll(listPath(), file));

    GamesList games = makeList();
    QCOMPARE(games.load().status, GamesList::LoadStatus::Loaded);
    QCOMPARE(games.count(), 1000);
    QCOMPARE(games.entry(999), game(u"Game 999"_s, u"999"_s));

    // Adding a game writes all entries: only the new one changes the file.
    games.append(game(u"Added"_s, u"a"_s));
    QVERIFY(games.writeAll());
    // The whole old text must open the new file, so 1000 rewritten entries changed no byte and the
    // added one follows them.
    QVERIFY(readAll(listPath()).startsWith(file));

    GamesList again = makeList();
    again.load();
    QCOMPARE(listsOf(again), listsOf(games));
}

void TestGamesList::eraseSection()
{
    const QByteArray file = "[A]\r\nnazwa=A\r\n[Empty]\r\n; only a comment\r\n[B]\r\nnazwa=B\r\n"
                            "EXE=b\r\n";
    QVERIFY(writeAll(listPath(), file));
    GamesList games = makeList();
    games.load();

    // A section without keys, or none at all, is left alone.
    QVERIFY(games.eraseSection(u"Empty"_s));
    QVERIFY(games.eraseSection(u"Missing"_s));
    QCOMPARE(readAll(listPath()), file);

    // The name is matched without regard to case, and the header goes along with its keys.
    QVERIFY(games.eraseSection(u"b"_s));
    QCOMPARE(readAll(listPath()), QByteArray("[A]\r\nnazwa=A\r\n[Empty]\r\n; only a comment\r\n"));
}

void TestGamesList::storeEditedRenamesInPlace()
{
    GamesList games = makeList();
    games.append(game(u"Old"_s));
    games.append(game(u"Other"_s));
    games.append(game(u"Twin"_s));
    games.append(game(u"Twin"_s));
    // Four entries give three sections, Old, Other and Twin, since both Twin entries share one.
    QVERIFY(games.writeAll());

    // Renamed where it stands: the old name does not come back at the next start, and the entry
    // keeps its place in the menu.
    QVERIFY(games.storeEdited(0, game(u"New"_s, u"n"_s)));
    // Only the letter case changed: one section, kept.
    QVERIFY(games.storeEdited(1, game(u"OTHER"_s, u"o"_s)));
    // Another entry still bears the old name: its section stays.
    QVERIFY(games.storeEdited(2, game(u"Single"_s, u"s"_s)));
    QVERIFY(!games.storeEdited(4, game(u"X"_s)));

    // New stands where Old was. Other keeps its header spelling while its nazwa value becomes
    // OTHER. Twin stays for the entry at index 3, so Single needs a section of its own and gets it
    // at the end.
    QCOMPARE(ProfileFile(listPath()).sectionNames(),
             QList<QByteArray>({"New", "Other", "Twin", "Single"}));
    GamesList again = makeList();
    again.load();
    QCOMPARE(again.names(), QStringList({u"New"_s, u"OTHER"_s, u"Twin"_s, u"Single"_s}));
    QCOMPARE(again.entry(0).exePath, game(u"New"_s, u"n"_s).exePath);
    QCOMPARE(again.entry(1).exePath, game(u"OTHER"_s, u"o"_s).exePath);

    // A name another section bears already: the entry joins that section, as before.
    QVERIFY(games.storeEdited(0, game(u"Other"_s, u"m"_s)));
    QCOMPARE(ProfileFile(listPath()).sectionNames(),
             QList<QByteArray>({"Other", "Twin", "Single"}));
}

void TestGamesList::unreadableFileIsNotReplaced()
{
    // A folder where the file should be cannot be read, and must not be replaced.
    QVERIFY(QDir().mkpath(listPath()));
    GamesList games = makeList();
    GamesList::LoadResult result = games.load();
    QCOMPARE(result.status, GamesList::LoadStatus::Unreadable);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(games.isEmpty());
    QVERIFY(QFileInfo(listPath()).isDir());
    // The folder has to go before an ordinary file can be written under the same name.
    QVERIFY(QDir().rmdir(listPath()));

    // A file without read permission (root reads it anyway, then it is simply loaded).
    const QByteArray file = "[A]\r\nnazwa=A\r\n";
    QVERIFY(writeAll(listPath(), file));
    QVERIFY(QFile::setPermissions(listPath(), QFileDevice::WriteOwner));
    result = games.load();
    // Taken only if the permission really stopped the read, since root gets past it.
    if (result.status == GamesList::LoadStatus::Unreadable) {
        QVERIFY(games.isEmpty());
        games.append(game(u"B"_s));
        // Writing is allowed by the permissions but must still be refused: without having read the
        // file, a write would lose entry A.
        QVERIFY(!games.writeAll());
        QVERIFY(!games.errorString().isEmpty());
    }
    // Reading rights must be back before the test itself can compare the content.
    QVERIFY(QFile::setPermissions(listPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readAll(listPath()), file);
}

void TestGamesList::unwritableFileReportsAndKeepsList()
{
    const QByteArray file = "[A]\r\nnazwa=A\r\n";
    QVERIFY(writeAll(listPath(), file));
    GamesList games = makeList();
    games.load();
    // Made read-only after load(), so that the failure hits the write and not the setup.
    ReadOnlyFolder readOnly(m_dir->path());
    if (!readOnly.isEffective())
        QSKIP("the folder cannot be made read-only here");
    games.append(game(u"B"_s));
    QVERIFY(!games.writeAll());
    QVERIFY(games.errorString().contains(QDir::toNativeSeparators(listPath())));
    // A failed write does not take back the append: B stays in memory while the file still holds A
    // alone.
    QCOMPARE(games.count(), 2);
    QCOMPARE(readAll(listPath()), file);

    // No file and a folder that takes none: the default entry is held, and the failure told.
    GamesList fresh(m_messages, dir() + u"other.INI"_s, dir(), u"/p"_s);
    // The status is CreatedDefault even though nothing could be saved, so a caller has to look at
    // the error text as well.
    const GamesList::LoadResult result = fresh.load();
    QCOMPARE(result.status, GamesList::LoadStatus::CreatedDefault);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(fresh.count(), 1);
}

// Rows vary the size of the list and the way space runs out. The 150 entries come to 17,900 bytes,
// which is over 16 KiB (16,384).
void TestGamesList::fullDiskKeepsEveryEntry_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("tmpfs");  // else a file-size limit
    QTest::addColumn<bool>("noRoom"); // the limit at 0, else at the old file's size
    // One entry is about 120 bytes.
    QTest::newRow("one entry, no room") << 1 << false << true;
    QTest::newRow("one entry, no growth") << 1 << false << false;
    QTest::newRow("9.6 KB list, no growth") << 80 << false << false;
    QTest::newRow("over 16 KiB, no growth") << 150 << false << false;
    QTest::newRow("full tmpfs, one entry") << 1 << true << false;
    QTest::newRow("full tmpfs, 9.6 KB list") << 80 << true << false;
}

void TestGamesList::fullDiskKeepsEveryEntry()
{
    QFETCH(int, entries);
    QFETCH(bool, tmpfs);
    QFETCH(bool, noRoom);
    std::unique_ptr<SmallTmpfs> disk;
    QString folder = dir();
    if (tmpfs) {
        // The pointer is local to the test, so the SmallTmpfs object is destroyed before cleanup()
        // deletes the folder around it.
        disk = std::make_unique<SmallTmpfs>(dir() + u"disk"_s, 64 * 1024);
        if (!disk->isMounted())
            QSKIP("mounting a tmpfs needs root");
        folder = disk->folder() + u'/';
    }
    const QString path = folder + u"zantix.INI"_s;
    QByteArray before;
    for (int i = 0; i < entries; ++i) {
        const QByteArray name = "Game" + QByteArray::number(i);
        // Must spell out what game("Game0", "x") and its successors hold, because the loaded
        // entries are compared with game() before and after the failed writes.
        before += "[" + name + "]\r\nnazwa=" + name + "\r\nExe=/g/" + name +
                  "x.exe\r\nproducent=Maker x\r\nsciezka=/c/" + name + ".ini\r\nSubDir=" + name +
                  "\r\nikonka=/i/x.bmp\r\n";
    }
    makeFile(path, before);
    GamesList games(m_messages, path, folder, u"/home/u/Docs"_s);
    games.load();
    QCOMPARE(games.entry(entries - 1), game(u"Game%1"_s.arg(entries - 1), u"x"_s));

    games.append(game(u"New"_s, u"y"_s));
    // Both changes make the file longer: a new entry, and "changed" in place of "x" in entry 0. A
    // limit at the old size is therefore sure to be passed.
    QVERIFY(games.replace(0, game(u"Game0"_s, u"changed"_s)));
    // Starting from true means that a write which is not reached fails the test instead of passing
    // it.
    bool entryWritten = true;
    bool allWritten = true;
    if (disk) {
        QVERIFY(disk->leaveFree(0));
        entryWritten = games.writeEntry(entries, GamesList::ExeKey::Mixed);
        allWritten = games.writeAll();
    } else {
        // The limit object lives in this block alone. The results are kept in variables and
        // checked after it, when the object is gone.
        FileSizeLimit limit{rlim_t(noRoom ? 0 : before.size())};
        QVERIFY(limit.isSet());
        entryWritten = games.writeEntry(entries, GamesList::ExeKey::Mixed);
        allWritten = games.writeAll();
    }
    QVERIFY(!entryWritten);
    QVERIFY(!allWritten);
    const QString reason = tmpfs ? u"No space left on device"_s : u"File too large"_s;
    // The system's own reason has to reach the message, which tells a full disk from a file over
    // its limit.
    QVERIFY2(games.errorString().endsWith(reason), qPrintable(games.errorString()));
    QCOMPARE(readAll(path), before);
    GamesList again(m_messages, path, folder, u"/home/u/Docs"_s);
    again.load();
    QCOMPARE(again.count(), entries);
    QCOMPARE(again.entry(entries - 1), game(u"Game%1"_s.arg(entries - 1), u"x"_s));
}

// The log gry.txt is kept only where it exists already; appending does not create it. An empty
// return value means that there is nothing to warn about.
void TestGamesList::exportLogAbsentStaysAbsent()
{
    GamesList games = makeList();
    games.append(game(u"A"_s));
    QCOMPARE(games.appendToExportLog(0, m_messages), QString());
    QVERIFY(!QFileInfo::exists(dir() + u"gry.txt"_s));
    QVERIFY(!QFileInfo::exists(dir() + u"$$$$$$$$.$$$"_s));
}

void TestGamesList::exportLogGainsOneLine()
{
    QVERIFY(writeAll(dir() + u"gry.txt"_s, "old;line;\r\nunix line\nlast without end"));
    // A leftover working file from an earlier run must neither stop the append nor leak its text
    // into the log.
    QVERIFY(writeAll(dir() + u"$$$$$$$$.$$$"_s, "stale"));
    GamesList games = makeList();
    games.append(game(u"A"_s));
    // Blanks and semicolons inside the fields show that the log takes values as they are, neither
    // trimmed nor escaped. The sub-folder is left out, and the null producer leaves an empty
    // field.
    games.append(GameEntry{u" Gra; ąę "_s, u" x.exe"_s, QString(), u"c;d.ini"_s, u"not logged"_s,
                           u"i.bmp "_s});
    QCOMPARE(games.appendToExportLog(1, m_messages), QString());
    // The old lines are kept, but the LF ending becomes CRLF and the unfinished last line gets an
    // ending, so the new entry starts on its own line. The text is written in the code page: ąę as
    // 0xB9 0xEA.
    QCOMPARE(readAll(dir() + u"gry.txt"_s),
             QByteArray("old;line;\r\nunix line\r\nlast without end\r\n"
                        " Gra; \xb9\xea ; x.exe;;c;d.ini;i.bmp ;\r\n"));
    QVERIFY(!QFileInfo::exists(dir() + u"$$$$$$$$.$$$"_s));

    QCOMPARE(games.appendToExportLog(0, m_messages), QString());
    QVERIFY(readAll(dir() + u"gry.txt"_s).endsWith(";\r\nA;/g/A.exe;Maker ;/c/A.ini;/i/.bmp;\r\n"));
    // No such entry: nothing to log.
    const QByteArray log = readAll(dir() + u"gry.txt"_s);
    QCOMPARE(games.appendToExportLog(2, m_messages), QString());
    QCOMPARE(readAll(dir() + u"gry.txt"_s), log);
}

void TestGamesList::exportLogFailureKeepsOldLog()
{
    // A log that cannot be read is not replaced by one that lacks its lines.
    QVERIFY(QDir().mkpath(dir() + u"gry.txt/inside"_s));
    GamesList unreadable = makeList();
    unreadable.append(game(u"A"_s));
    QVERIFY(unreadable.appendToExportLog(0, m_messages).startsWith(m_messages.text(1)));
    QVERIFY(QFileInfo::exists(dir() + u"gry.txt/inside"_s));
    QVERIFY(!QFileInfo::exists(dir() + u"$$$$$$$$.$$$"_s));
    QVERIFY(QDir(dir() + u"gry.txt"_s).removeRecursively());

    const QByteArray log = "old;\r\n";
    QVERIFY(writeAll(dir() + u"gry.txt"_s, log));
    GamesList games = makeList();
    games.append(game(u"A"_s));
    {
        // The inner block ends the guard's life before the log is read back and checked.
        ReadOnlyFolder readOnly(m_dir->path());
        if (!readOnly.isEffective())
            QSKIP("the folder cannot be made read-only here");
        const QString warning = games.appendToExportLog(0, m_messages);
        QVERIFY2(warning.startsWith(m_messages.text(1)), qPrintable(warning));
        QVERIFY(warning.endsWith(u";  "_s));
    }
    QCOMPARE(readAll(dir() + u"gry.txt"_s), log);
    QVERIFY(!QFileInfo::exists(dir() + u"$$$$$$$$.$$$"_s));
}

void TestGamesList::exportLogThatCannotBeDeleted()
{
    const QString logPath = dir() + u"gry.txt"_s;
    const QByteArray log = "old;\r\n";
    QVERIFY(writeAll(logPath, log));
    // An immutable log can be read but not deleted, so the append gets as far as replacing the old
    // file and fails there.
    if (!setImmutable(logPath, true))
        QSKIP("files cannot be made immutable here");
    GamesList games = makeList();
    games.append(game(u"A"_s));
    const QString warning = games.appendToExportLog(0, m_messages);
    // Cleared before the first check on the result: a failing check leaves the function at once,
    // and an immutable file would keep cleanup() from deleting the folder.
    QVERIFY(setImmutable(logPath, false));
    // Message 2 with the last write error, none; both files stay as they are.
    QCOMPARE(warning, m_messages.text(2) + u"0;  "_s);
    QCOMPARE(readAll(logPath), log);
    // The working file is kept this time and holds the old log plus the new line, so the added
    // entry is not lost.
    QCOMPARE(readAll(dir() + u"$$$$$$$$.$$$"_s), log + "A;/g/A.exe;Maker ;/c/A.ini;/i/.bmp;\r\n");
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestGamesList)
#include "tst_gameslist.moc"
