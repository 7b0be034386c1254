/*
 * Tests reading and writing of INI files through ProfileFile, on files in temporary folders.
 * Recorded command lists are replayed against expected answers, and further tests compare the
 * file's bytes after single edits. A second ProfileFile on the same path often does the checking,
 * so that the answer comes from the disk and not from the object that wrote. Failed writes are
 * provoked with a file size limit or a read-only folder, and the old file must survive them. Inode
 * numbers tell whether a file was replaced or left alone.
 */
#include "DiskLimits.h"
#include "ProfileCases.h"
#include "TestFiles.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sys/stat.h>

namespace {

using ProfileCases::Expected;
using ProfileCases::parseExpected;
using ProfileCases::Scanner;

// The value a read would give with a buffer of any size, found straight in the case's input
// file ("key=" at the start of a line) or else the default: what the cut-off reads compare with.
QByteArray untruncated(const QByteArray &input, const QByteArray &key, const QByteArray &def)
{
    // Sections are not looked at and the first match wins, so a key compared this way must be
    // spelt as in the input, begin its line and not occur earlier under another section.
    for (QByteArray line : input.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return def;
}

// Changes whenever the file is replaced, even by the same bytes within one time stamp.
ino_t inode(const QString &path)
{
    // A missing file gives 0, so "still not there" can be checked with the same comparison as "not
    // replaced".
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// For failure messages: the brackets make empty names and blanks at the ends visible, as in
// [a][][b ].
QByteArray show(const QList<QByteArray> &list)
{
    return '[' + list.join("][") + ']';
}

} // namespace

class TestProfileFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void referenceCase_data();
    void referenceCase();

    void lineEndsKeptAroundWrites_data();
    void lineEndsKeptAroundWrites();
    void lastLineWithoutLineEnd();
    void sectionRenamedWhereItStands();
    void changesOnDiskAreSeen();
    void longValueRoundTrip();
    void unsafeEntriesRefused();
    void namesThatWouldNotReadBack_data();
    void namesThatWouldNotReadBack();
    void whatIsWrittenReadsBack();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void nothingToRemoveWritesNothing();
    void unchangedValueWritesNothing();
    void heldWritesReplaceTheFileOnce_data();
    void heldWritesReplaceTheFileOnce();
    void failedHeldWriteKeepsTheFile();
    void readOnlyFolderReportsFailure();
    void unreadablePathIsNeverReplaced();
};

// One row for each folder of recorded cases, sorted by name so that the order is the same on every
// run.
void TestProfileFile::referenceCase_data()
{
    QTest::addColumn<QString>("caseDir");
    const QDir cases(QStringLiteral(ZANTIX_FIXTURES_DIR "/profile/cases"));
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Without cases the single row points at a folder that does not exist, and the check for
    // commands.txt fails there. Missing fixtures thus show as a failure.
    if (names.isEmpty())
        QTest::newRow("no reference cases found") << cases.absoluteFilePath(QStringLiteral("none"));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << cases.absoluteFilePath(name);
}

// Runs the lines of commands.txt in order on one ProfileFile, so each command sees the effects of
// those before it. Every command uses up one entry of expected.txt, and the file left at the end
// is compared with after.ini.
void TestProfileFile::referenceCase()
{
    QFETCH(QString, caseDir);
    const QDir dir(caseDir);
    QVERIFY2(QFile::exists(dir.filePath(QStringLiteral("commands.txt"))), qPrintable(caseDir));

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath(QStringLiteral("case.ini"));
    const QString inputPath = dir.filePath(QStringLiteral("input.ini"));
    const QByteArray input = readAll(inputPath);
    // A case without input.ini starts with no file at all, which is not the same as starting with
    // an empty one.
    if (QFile::exists(inputPath))
        QVERIFY(writeAll(path, input));

    const QList<Expected> expected =
        parseExpected(readAll(dir.filePath(QStringLiteral("expected.txt"))));
    ProfileFile ini(path);
    int index = 0;
    for (const QByteArray &line :
         readAll(dir.filePath(QStringLiteral("commands.txt"))).split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        // Has to come before at(), which may not be called with an index past the end.
        QVERIFY2(index < expected.size(), line.constData());
        const Expected &e = expected.at(index++);
        // The expected entry repeats its command, so two lists that have slipped out of step fail
        // here and not at some later, misleading answer.
        QCOMPARE(e.command, line);
        const QByteArray where = line;
        Scanner s(line);

        if (s.take("dump")) {
            // An entry with no file content means that the file must not exist at this point.
            if (!e.file) {
                QVERIFY2(!QFile::exists(path), where.constData());
            } else {
                QVERIFY2(QFile::exists(path), where.constData());
                QCOMPARE(readAll(path), *e.file);
            }
        } else if (s.take("write")) {
            const auto section = s.argument();
            const auto key = s.argument();
            const auto value = s.argument();
            QVERIFY(section);
            bool ok = false;
            // Arguments left out select the action: no key removes the whole section, no value
            // removes the key, and all three set it.
            if (!key)
                ok = ini.removeSection(*section);
            else if (!value)
                ok = ini.removeKey(*section, *key);
            else
                ok = ini.setValue(*section, *key, *value);
            QVERIFY2(ok == e.ok, where.constData());
        } else if (s.take("section")) {
            const auto section = s.argument();
            QVERIFY(section && e.list);
            QVERIFY2(ini.sectionLines(*section) == *e.list,
                     (where + " got " + show(ini.sectionLines(*section))).constData());
        } else if (s.take("read")) {
            const auto section = s.argument();
            const auto key = s.argument();
            const auto def = s.argument();
            const qsizetype bufferSize = s.number();
            // Without a section the read lists the section names, and with a section but no key it
            // lists that section's keys.
            if (!section || !key) {
                // Lists of names: the buffers of the reference cases hold them whole.
                const QList<QByteArray> got = section ? ini.keyNames(*section) : ini.sectionNames();
                QVERIFY(e.list);
                QVERIFY2(got == *e.list, (where + " got " + show(got)).constData());
                continue;
            }
            const QByteArray got = ini.value(*section, *key, def.value_or(QByteArray()));
            // A buffer of N bytes holds at most N - 1 of them; our reads have no buffer and give
            // the whole value, so a read that filled its buffer is compared with the value the
            // input file holds (or the default), and the recorded bytes must be its beginning.
            const bool filled = !e.str || e.str->size() == bufferSize - 1;
            // For example, with a buffer of 5 and the value abcdefgh the recorded bytes are abcd,
            // and 4 == 5 - 1 marks the read as filled. A value of exactly 4 bytes also lands here
            // and passes, being its own beginning.
            if (filled) {
                QVERIFY2(got.startsWith(e.str.value_or(QByteArray())), where.constData());
                // The whole value is looked up in the input, not in the file as edited since. A
                // cut-off read of a key that an earlier command changed would be compared with the
                // old value.
                QCOMPARE(got, untruncated(input, key->trimmed(), def.value_or(QByteArray())));
            } else {
                QVERIFY2(e.str, where.constData());
                QVERIFY2(got == *e.str, (where + " got \"" + got + '"').constData());
            }
        } else {
            QFAIL(line.constData());
        }
        QVERIFY2(!s.failed(), where.constData());
    }
    // Expected entries left over mean that the command list ended too early.
    QCOMPARE(index, expected.size());

    const QString afterPath = dir.filePath(QStringLiteral("after.ini"));
    // No after.ini means that the case must end without a file.
    QCOMPARE(QFile::exists(path), QFile::exists(afterPath));
    if (QFile::exists(afterPath))
        QCOMPARE(readAll(path), readAll(afterPath));
}

void TestProfileFile::lineEndsKeptAroundWrites_data()
{
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

// Makes four edits and then removes a section, comparing all bytes of the file with lines joined
// by the same line end. A stray line end of another kind would show up in the comparison.
void TestProfileFile::lineEndsKeptAroundWrites()
{
    QFETCH(QByteArray, eol);
    // Every other line keeps its bytes; the lines a write adds take the file's line end.
    const auto join = [&eol](const QList<QByteArray> &lines) {
        return lines.join(eol) + eol;
    };
    const QByteArray before =
        join({"; top comment", "[Display]", "  iSize W = 1024 ; px", "\tbFull=1", "; Disabled=0",
              "", "[Sound]", "fVolume=0.5", "", ""});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    QVERIFY(writeAll(path, before));
    ProfileFile ini(path);

    // Section and key match whatever their case, but the line keeps its own spelling and indent.
    // The new value replaces everything after the equals sign and its blank, "; px" included.
    QVERIFY(ini.setValue("DISPLAY", "isize w", "800"));
    // A new key goes after the last line of the section that is not blank, here the comment, so
    // the blank line before [Sound] stays where it was.
    QVERIFY(ini.setValue("Display", "iNew", "7"));
    // A new section goes to the very end, after the blank lines already there, and no further
    // blank line is added.
    QVERIFY(ini.setValue("Extra", "sName", "x y"));
    QVERIFY(ini.removeKey("sound", "FVOLUME"));
    QCOMPARE(readAll(path),
             join({"; top comment", "[Display]", "  iSize W = 800", "\tbFull=1", "; Disabled=0",
                   "iNew=7", "", "[Sound]", "", "", "[Extra]", "sName=x y"}));
    QCOMPARE(ini.value("Display", "iSize W"), QByteArray("800"));

    // The section ends where the next header begins, so its comment and its trailing blank line go
    // with it. The comment above the header belongs to no section and stays.
    QVERIFY(ini.removeSection("Display"));
    QCOMPARE(readAll(path), join({"; top comment", "[Sound]", "", "", "[Extra]", "sName=x y"}));
}

// Only the header line may change. The blanks around it and inside its brackets go, while the
// mixed line ends of the file stay as they are.
void TestProfileFile::sectionRenamedWhereItStands()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    const QByteArray before = "; c\r\n [ Old ] \r\nk=1\r\n\r\n[Next]\nn=2\n";
    QVERIFY(writeAll(path, before));
    ProfileFile ini(path);
    QVERIFY(ini.renameSection("old", " New "));
    QCOMPARE(readAll(path), QByteArray("; c\r\n[New]\r\nk=1\r\n\r\n[Next]\nn=2\n"));
    QCOMPARE(ini.value("New", "k"), QByteArray("1"));

    // A name in use, a section that is not there, a name that would break the line: no change.
    const QByteArray renamed = readAll(path);
    // [Next] is already there, and names are compared without regard to case, so this would leave
    // two sections of one name.
    QVERIFY(!ini.renameSection("New", "NEXT"));
    QVERIFY(!ini.renameSection("Gone", "Other"));
    QVERIFY(!ini.renameSection("New", "A\r\n[B"));
    QVERIFY(!ini.renameSection("New", "  "));
    QCOMPARE(readAll(path), renamed);
}

// The last line must be ended before another is added, or the result would be "a=1b=2". The line
// end comes from the lines above it: CR LF in the first file, LF in the second.
void TestProfileFile::lastLineWithoutLineEnd()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    QVERIFY(writeAll(path, "[A]\r\na=1"));
    ProfileFile ini(path);
    QVERIFY(ini.setValue("A", "b", "2"));
    QCOMPARE(readAll(path), QByteArray("[A]\r\na=1\r\nb=2\r\n"));

    // The file is rewritten behind the object's back, and the same object must then work from the
    // new text.
    QVERIFY(writeAll(path, "[A]\na=1"));
    QVERIFY(ini.setValue("B", "b", "2"));
    QCOMPARE(readAll(path), QByteArray("[A]\na=1\n[B]\nb=2\n"));
}

// Two objects on one path stand for two writers. Neither may answer from a stale copy or write one
// back over the other's changes.
void TestProfileFile::changesOnDiskAreSeen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    ProfileFile first(path);
    ProfileFile second(path);
    QCOMPARE(first.value("S", "k", "none"), QByteArray("none"));
    QVERIFY(second.setValue("S", "k", "from second"));
    QCOMPARE(first.value("S", "k", "none"), QByteArray("from second"));
    // A write starts from the file as it is now, not from an older copy.
    QVERIFY(second.setValue("S", "other", "kept"));
    // The first object has not read the file since "other" was added. Were it to write from what
    // it last saw, that key would be lost. The CR LF in the result is the line end given to a file
    // that did not exist before.
    QVERIFY(first.setValue("S", "k", "from first"));
    QCOMPARE(readAll(path), QByteArray("[S]\r\nk=from first\r\nother=kept\r\n"));
}

void TestProfileFile::longValueRoundTrip()
{
    QTemporaryDir dir;
    ProfileFile ini(dir.filePath(QStringLiteral("a.ini")));
    QByteArray value;
    // The letters cycle, so a piece lost or moved inside the 100000 bytes changes the value as
    // well as a cut at its end would.
    for (int i = 0; i < 100000; ++i)
        value.append(char('a' + i % 26));
    QVERIFY(ini.setValue("S", "k", value));
    QCOMPARE(ProfileFile(ini.path()).value("S", "k"), value);
}

// Each refused write would have put something into the file other than the one entry asked for.
// The file's bytes are checked at the end, after all of them.
void TestProfileFile::unsafeEntriesRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    QVERIFY(writeAll(path, "[S]\r\nk=1\r\n"));
    ProfileFile ini(path);
    // Written as it is, this value would end its line and start a new section below it.
    QVERIFY(!ini.setValue("S", "k", "2\r\n[Injected]"));
    QVERIFY(!ini.setValue("S", "a\nb", "2"));
    QVERIFY(!ini.setValue("S\r", "a", "2"));
    // The line would be "k=x=2", which reads back as key k with the value x=2.
    QVERIFY(!ini.setValue("S", "k=x", "2"));
    // The line "[k=2" would start a section and leave the key unread.
    QVERIFY(!ini.setValue("S", " [k", "2"));
    QVERIFY(ini.errorString().contains(QDir::toNativeSeparators(path)));
    QCOMPARE(readAll(path), QByteArray("[S]\r\nk=1\r\n"));
}

// Rows of names with special characters, with the sections expected afterwards. A name is refused
// when its line would be taken for something else, and the place of the character decides: [ or ;
// may stand inside a key but not open it.
void TestProfileFile::namesThatWouldNotReadBack_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<QByteArray>>("sections"); // after the write
    const QList<QByteArray> st{"S", "T"};
    // "[x=y" would read back as the header of a section "x=y".
    QTest::newRow("key opening a section") << QByteArray("S") << QByteArray("[x") << false << st;
    QTest::newRow("key opening a section after blanks")
        << QByteArray("S") << QByteArray(" \t[x]") << false << st;
    // ";k=y" is a comment to every reader but value().
    QTest::newRow("key commented out") << QByteArray("S") << QByteArray(";k") << false << st;
    QTest::newRow("key commented out after blanks")
        << QByteArray("T") << QByteArray("  ;k") << false << st;
    QTest::newRow("brackets and semicolon inside a key")
        << QByteArray("S") << QByteArray("a[b];c") << true << st;
    QTest::newRow("slashes before a key") << QByteArray("S") << QByteArray("//k") << true << st;
    QTest::newRow("quotes around a key") << QByteArray("S") << QByteArray("\"k\"") << true << st;
    // The header becomes "[Gra [PL]]", so the name has to run to the last bracket. Stopping at the
    // first would give "Gra [PL".
    QTest::newRow("new section holding ]") << QByteArray("Gra [PL]") << QByteArray("k") << true
                                           << QList<QByteArray>{"S", "T", "Gra [PL]"};
    QTest::newRow("new section opening with [")
        << QByteArray("[x") << QByteArray("k") << true << QList<QByteArray>{"S", "T", "[x"};
    // Blanks and case are ignored, so this finds T and the list of sections does not grow.
    QTest::newRow("existing section, other case and blanks")
        << QByteArray(" t\t") << QByteArray("k") << true << st;
}

// Tries one write on a file with two sections, then reads it with a second object. The entries S/k
// and T/t must survive in every row, and a refused write must leave the bytes alone.
void TestProfileFile::namesThatWouldNotReadBack()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, accepted);
    QFETCH(QList<QByteArray>, sections);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    const QByteArray before = "[S]\r\nk=1\r\n[T]\r\nt=2\r\n";
    QVERIFY(writeAll(path, before));
    ProfileFile ini(path);
    QCOMPARE(ini.setValue(section, key, "y"), accepted);
    const ProfileFile again(path);
    QCOMPARE(again.sectionNames(), sections);
    QCOMPARE(again.value("S", "k"), QByteArray("1"));
    QCOMPARE(again.value("T", "t"), QByteArray("2"));
    if (accepted) {
        QCOMPARE(again.value(section, key), QByteArray("y"));
    } else {
        QCOMPARE(readAll(path), before);
        QVERIFY2(ini.errorString().startsWith(QDir::toNativeSeparators(path)),
                 qPrintable(ini.errorString()));
    }
}

namespace {

// The form in which two names count as the same: no blanks or tabs around it, and a to z made
// capital. Other bytes, such as those above 127, stay as they are. The model below uses it for its
// keys.
QByteArray foldedName(QByteArrayView name)
{
    while (!name.isEmpty() && (name.front() == ' ' || name.front() == '\t'))
        name = name.sliced(1);
    while (!name.isEmpty() && (name.back() == ' ' || name.back() == '\t'))
        name.chop(1);
    QByteArray folded = name.toByteArray();
    for (char &c : folded)
        c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return folded;
}

// What a read gives for a written value: no blanks around it, one pair of quotes removed.
QByteArray readForm(QByteArrayView value)
{
    QByteArray v = value.toByteArray();
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove(0, 1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    // The size check keeps a lone quote from being taken for a pair. So "a" in quotes gives a, two
    // pairs lose the outer one, unlike quotes stay, and blanks inside the quotes are kept.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

// Makes 400 random writes and keeps a model of what the file should hold. After every accepted
// write the whole model is compared with the file, so a write that damages an older entry is
// caught in the round that did it.
void TestProfileFile::whatIsWrittenReadsBack()
{
    // Whatever setValue accepts, value gives back, and no write makes or hides another entry.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // The line before any section and the comment are not in the model. Were either to turn into a
    // section, the count of sections would no longer agree.
    QVERIFY(writeAll(path, "top=before any section\r\n[General]\r\nk=1\r\n; note=x\r\n"));
    struct Entry
    {
        QByteArray section, key, value;
    };
    // Keyed by folded names, so a second spelling of a name replaces the entry just as it does in
    // the file, while the entry itself keeps the spelling last used for the lookup.
    QMap<QByteArray, QMap<QByteArray, Entry>> model; // folded section, folded key
    model[foldedName("General")][foldedName("k")] = {"General", "k", "1"};
    // Mostly characters that mean something in an INI file, with line breaks among them so that
    // some writes have to be refused.
    const char alphabet[] = {'a', 'B',  'z', '[', ']',    ';',    '=',  '"',  '\'',
                             ' ', '\t', '/', '#', '\xB3', '\xA3', '\\', '\r', '\n'};
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    QRandomGenerator random(9);
    // The length runs from 0 to maxLength, both included, so empty names and values are tried too.
    const auto name = [&](int maxLength) {
        QByteArray n;
        for (int i = int(random.bounded(maxLength + 1)); i > 0; --i)
            n += alphabet[random.bounded(int(sizeof alphabet))];
        return n;
    };
    ProfileFile ini(path);
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        // About a third of the rounds go to the section already there, spelt in another case, so
        // that its entries pile up and get overwritten.
        const QByteArray section = random.bounded(3) == 0 ? QByteArray("general") : name(3);
        const QByteArray key = name(3);
        const QByteArray value = name(5);
        const QByteArray before = readAll(path);
        if (!ini.setValue(section, key, value)) {
            QVERIFY2(readAll(path) == before, (section + " / " + key + " / " + value).constData());
            continue;
        }
        ++accepted;
        model[foldedName(section)][foldedName(key)] = {section, key, value};
        const ProfileFile again(path);
        QCOMPARE(again.sectionNames().size(), model.size());
        for (const auto &keys : std::as_const(model)) {
            for (const Entry &e : keys) {
                // The default cannot be built from the alphabet, so an entry that is gone is told
                // apart from one with an empty value.
                QVERIFY2(again.value(e.section, e.key, "<none>") == readForm(e.value),
                         ("[" + e.section + "] " + e.key + "=" + e.value + " after [" + section +
                          "] " + key + "=" + value)
                             .constData());
            }
        }
    }
    // The loop tried enough names of both kinds.
    QVERIFY(accepted > 60 && accepted < 340);
}

// Room is the largest size a file may reach while the write runs. The first row's new file would
// be 11 bytes: 5 for the header line and 6 for "k=vv" with its line end. Every row leaves less
// room than its new file needs.
void TestProfileFile::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<qsizetype>("valueSize");
    QTest::addColumn<qint64>("room");
    QTest::newRow("11 B, no room") << qsizetype(2) << qint64(0);
    QTest::newRow("9.6 KB, no room") << qsizetype(9600) << qint64(0);
    // The old file has 10 bytes and would fit into 20, the new one has 9609 and does not. Having
    // room for the old file must not make the write count as done.
    QTest::newRow("9.6 KB, the old file's room") << qsizetype(9600) << qint64(20);
    QTest::newRow("over 16 KiB, cut") << qsizetype(17000) << qint64(16384);
    QTest::newRow("1 MB, cut") << qsizetype(1 << 20) << qint64(1 << 19);
}

// A write that runs out of room must return false, give the system's reason and leave the old file
// complete under its name.
void TestProfileFile::fullDiskKeepsOldFile()
{
    QFETCH(qsizetype, valueSize);
    QFETCH(qint64, room);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    const QByteArray before("[S]\r\nk=1\r\n");
    QVERIFY(writeAll(path, before));
    ProfileFile ini(path);
    bool written = true;
    {
        // The limit is held in this block alone, and the result is carried out in a variable, so
        // that the checks run after the limit object is gone.
        FileSizeLimit limit{rlim_t(room)};
        QVERIFY(limit.isSet());
        written = ini.setValue("S", "k", QByteArray(valueSize, 'v'));
    }
    QVERIFY(!written);
    QCOMPARE(ini.errorString(),
             QDir::toNativeSeparators(path) + QStringLiteral(": File too large"));
    QCOMPARE(readAll(path), before);
    QCOMPARE(ProfileFile(path).value("S", "k"), QByteArray("1"));
    // No partly written file may be listed beside the old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.ini")});
}

// Removing what is not there counts as success, and it must not create an empty file on the way.
void TestProfileFile::nothingToRemoveWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    ProfileFile ini(path);
    QVERIFY(ini.removeKey("S", "k"));
    QVERIFY(ini.removeSection("S"));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(ini.sectionNames(), QList<QByteArray>());
    QVERIFY(!ini.hasKey("S", "k"));
}

// Compares inode numbers, since equal bytes alone would not show whether the file had been written
// again.
void TestProfileFile::unchangedValueWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    QVERIFY(writeAll(path, "[S]\r\nk = \"1\"\r\n"));
    const ino_t before = inode(path);
    ProfileFile ini(path);
    // The text after the equals sign is the same, quotes included, so there is nothing to write.
    QVERIFY(ini.setValue("S", "k", "\"1\""));
    QCOMPARE(inode(path), before);
    // A value that reads the same but is spelt otherwise is a change.
    QVERIFY(ini.setValue("S", "k", "1"));
    QCOMPARE(readAll(path), QByteArray("[S]\r\nk = 1\r\n"));
    // The new number shows that a write puts a new file in the old one's place and does not alter
    // the old one.
    QVERIFY(inode(path) != before);
}

void TestProfileFile::heldWritesReplaceTheFileOnce_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("no file yet") << QByteArray();
    QTest::newRow("file with entries") << QByteArray("[S]\nk=0\n; note\n[T]\ngone=1\n");
}

// Makes the same edits on two files, one written at every step and one held back. Both must end
// with the same bytes, so holding changes when the file is written but not what is written.
void TestProfileFile::heldWritesReplaceTheFileOnce()
{
    QFETCH(QByteArray, before);
    QTemporaryDir dir;
    const QString held = dir.filePath(QStringLiteral("held.ini"));
    const QString direct = dir.filePath(QStringLiteral("direct.ini"));
    if (!before.isEmpty()) {
        QVERIFY(writeAll(held, before));
        QVERIFY(writeAll(direct, before));
    }
    const ino_t original = inode(held);
    // A failed QVERIFY in here leaves only the lambda. The test is marked as failed, but the lines
    // after the call still run. The key k is set twice, and the later value, 4, has to win.
    const auto edit = [](ProfileFile &ini) {
        QVERIFY(ini.setValue("S", "k", "1"));
        QVERIFY(ini.setValue("S", "added", "2"));
        QVERIFY(ini.setValue("New", "k", "3"));
        QVERIFY(ini.removeKey("T", "gone"));
        QVERIFY(ini.setValue("S", "k", "4"));
    };
    ProfileFile directIni(direct);
    edit(directIni);

    ProfileFile ini(held);
    ini.holdWrites();
    edit(ini);
    // Reads see the held writes; the file has none of them yet.
    QCOMPARE(ini.value("S", "k"), QByteArray("4"));
    QCOMPARE(ini.keyNames("S"), (QList<QByteArray>{"k", "added"}));
    // In the row without a file both numbers are 0, and the next line confirms that the file has
    // not appeared.
    QCOMPARE(inode(held), original);
    QCOMPARE(QFile::exists(held), !before.isEmpty());
    QVERIFY(ini.writeHeld());
    QCOMPARE(readAll(held), readAll(direct));
    // Writes after writeHeld() go out at once again.
    QVERIFY(ini.setValue("S", "k", "5"));
    QCOMPARE(ProfileFile(held).value("S", "k"), QByteArray("5"));
}

// While writes are held setValue() succeeds without touching the disk, so the failure comes out in
// writeHeld() alone. After that the object must go back to what the file says.
void TestProfileFile::failedHeldWriteKeepsTheFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/a.ini");
    const QByteArray before("[S]\r\nk=1\r\n");
    QVERIFY(writeAll(path, before));
    ProfileFile ini(path);
    {
        // Putting a new file in place needs the right to write in the folder. The superuser, for
        // one, is not stopped by folder permissions, and the test is then skipped because no write
        // would fail.
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.isEffective())
            QSKIP("the folder cannot be made read-only here");
        ini.holdWrites();
        QVERIFY(ini.setValue("S", "k", "2"));
        QVERIFY(ini.setValue("S", "new", "3"));
        QVERIFY(!ini.writeHeld());
        QVERIFY(ini.errorString().startsWith(QDir::toNativeSeparators(path) + u':'));
    }
    QCOMPARE(readAll(path), before);
    // What could not be written is not read back as if it had been.
    QCOMPARE(ini.value("S", "k"), QByteArray("1"));
    QVERIFY(!ini.hasKey("S", "new"));
}

// Covers a file that exists and one still to be made. Both writes must fail, and the old file must
// be unchanged with nothing new beside it.
void TestProfileFile::readOnlyFolderReportsFailure()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/a.ini");
    const QByteArray before("[S]\r\nk=1\r\n");
    QVERIFY(writeAll(path, before));
    ProfileFile ini(path);
    ProfileFile missing(folder + QStringLiteral("/new.ini"));
    {
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.isEffective())
            QSKIP("the folder cannot be made read-only here");
        QVERIFY(!ini.setValue("S", "k", "2"));
        QVERIFY2(ini.errorString().startsWith(QDir::toNativeSeparators(path) + u':'),
                 qPrintable(ini.errorString()));
        // The path and ": " take up path.size() + 2 characters, so a longer text means that a
        // reason follows them.
        QVERIFY(ini.errorString().size() > path.size() + 2);
        QVERIFY(!ini.removeSection("S"));
        // Neither the refused value nor the refused removal may show in later reads.
        QCOMPARE(ini.value("S", "k"), QByteArray("1"));
        QVERIFY(!missing.setValue("S", "k", "1"));
    }
    QCOMPARE(readAll(path), before);
    QVERIFY(!QFile::exists(missing.path()));
}

// A folder stands where the file should be. Reading falls back to the default as for a missing
// file, but writing must fail and not put a file in the folder's place.
void TestProfileFile::unreadablePathIsNeverReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folder.ini"));
    // The folder inside makes a loss visible: had the outer one been removed or replaced, this one
    // would be gone as well.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    ProfileFile ini(path);
    QCOMPARE(ini.value("S", "k", "d"), QByteArray("d"));
    QVERIFY(!ini.setValue("S", "k", "v"));
    QVERIFY(ini.errorString().contains(QDir::toNativeSeparators(path)));
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
