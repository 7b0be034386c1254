/*
 * Loads INI files into a document, saves them again and compares the bytes on disk, both for
 * ordinary contents and for reads and writes made to fail. load, save and write return an empty
 * string on success and a message otherwise, so a comparison with QString() checks for success and
 * shows the message when it fails. A fresh temporary folder is made for each run. Failures come
 * from permissions, a size limit, a full tmpfs or small devices defined here that stand in for a
 * file. After a failed save the old file must be there with its old bytes.
 */
#include "DiskLimits.h"
#include "TreeDump.h"
#include "common/MessageTable.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "platform/CodePage.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using Lines = QByteArrayList;

class TestIniFileIo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void roundTrip_data();
    void roundTrip();
    void utf16FileSavedInUtf16_data();
    void utf16FileSavedInUtf16();
    void utf16FileTheCodePageCannotHoldIsReadOnly();
    void binaryFileKeepsItsBytes();
    void subLineIsWrittenAfterItsLine();
    void editedDocumentSavesEveryLineInTreeOrder_data();
    void editedDocumentSavesEveryLineInTreeOrder();
    void largeDocumentSavesEveryLineInTreeOrder_data();
    void largeDocumentSavesEveryLineInTreeOrder();
    void emptyTreeGivesEmptyFile();
    void saveReplacesTheOldFile();
    void missingFileGivesEmptyDocument();
    void unreadablePaths_data();
    void unreadablePaths();
    void noReadPermission();
    void readErrorKeepsLinesReadBefore();
    void fileLargerThanTheTreeCanCountIsRefused_data();
    void fileLargerThanTheTreeCanCountIsRefused();
    void largestFileIsRefusedBeforeReading();
    void saveFailures_data();
    void saveFailures();
    void saveIntoReadOnlyFolderKeepsOldFile();
    void saveOnFullDiskKeepsOldFile_data();
    void saveOnFullDiskKeepsOldFile();
    void writeErrorOfDevice();
    void savePath_data();
    void savePath();
    void sampleFile();

private:
    // Joins a name with the current temporary folder. The folder changes with each run, so a path
    // must not be kept from one test to the next.
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    QByteArray loadAndSave(const QByteArray &content);

    // Giving it a new value destroys the old object, which deletes the old folder with everything
    // in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    const MessageTable m_messages;
};

// Opening for writing cuts an existing file to nothing first. A failed check here returns only
// from this helper and marks the test as failed.
static void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The marker keeps a file that cannot be opened apart from one that is empty, which matters where
// an empty result is what a test expects.
static QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Runs f as an unprivileged user when the test runs as root, for whom permission bits mean
// nothing; returns its text.
static QString runUnprivileged(const std::function<QString()> &f)
{
    // Another user needs no change of user: the permission bits already hold, and f can run in
    // this process.
    if (::geteuid() != 0)
        return f();
    // The child has its own copy of the memory, so what f returns can only come back as bytes
    // through a pipe.
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("<pipe failed>");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The group goes first: once the user is changed, the process no longer has the right to
        // change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const QByteArray out = f().toUtf8();
        // The child leaves with _exit on all its paths. That runs no destructors, so its copy of
        // the temporary folder object does not delete the folder the parent still uses.
        if (::write(fds[1], out.constData(), size_t(out.size())) != out.size())
            ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its own writing end by now. With that end open, read would never
    // report the end of the data and the loop would hang.
    QByteArray out;
    char buf[4096];
    ssize_t n;
    // Reads to the end before waiting for the child. The other way round, a child with more text
    // than the pipe holds would block in write while the parent waits for it.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that was killed or left with 2 or 3 gives the marker instead of a text cut short.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<child failed>");
    return QString::fromUtf8(out);
}

// Qt Test calls this before each test and before each row of its data, so no run finds files of an
// earlier one.
void TestIniFileIo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Returns an error message in place of the file's bytes, so the comparison in the caller fails and
// shows what went wrong.
QByteArray TestIniFileIo::loadAndSave(const QByteArray &content)
{
    writeFile(path("in.ini"), content);
    IniDocument doc;
    if (const QString e = IniFileIo::load(path("in.ini"), doc, m_messages); !e.isEmpty())
        return e.toUtf8();
    if (const QString e = IniFileIo::save(doc, path("out.ini"), m_messages); !e.isEmpty())
        return e.toUtf8();
    return readFile(path("out.ini"));
}

void TestIniFileIo::roundTrip_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("saved");

    // The empty lines are lost in the tree and thus in the saved file. The line of two spaces has
    // bytes of its own and stays.
    QTest::newRow("blank lines and comments")
        << QByteArray("; Sample\r\n\r\n[General]\r\n; about the key\r\nsKey=v\r\n\r\n\r\n"
                      "[Display]\r\n  \r\niSize W=1024\r\n")
        << QByteArray("; Sample\r\n[General]\r\n; about the key\r\nsKey=v\r\n[Display]\r\n  \r\n"
                      "iSize W=1024\r\n");
    // A save ends each line with CR LF, whatever end it had, and gives the last line an end it did
    // not have.
    QTest::newRow("lf only") << QByteArray("[A]\nk=1\nj=2") << QByteArray("[A]\r\nk=1\r\nj=2\r\n");
    // The game reads past a 0x1A and takes a lone CR for a line end: a save keeps both so.
    QTest::newRow("ctrl-z kept and written back")
        << QByteArray("[A]\r\nk=1\r\n\x1A[B]\r\nj=2\x1A\r\n\x1A")
        << QByteArray("[A]\r\nk=1\r\n\x1A[B]\r\nj=2\x1A\r\n\x1A\r\n");
    QTest::newRow("lone cr ends a line")
        << QByteArray("[A]\rk=1\r\n") << QByteArray("[A]\r\nk=1\r\n");
    // The second literal starts at e=5 because e is a hex digit and would be read as part of \x1A.
    QTest::newRow("lone cr and ctrl-z in a file of lf lines")
        << QByteArray("[S]\nb=2\rc=3\nd=4\x1A"
                      "e=5\n\x1A\n[T]\n")
        << QByteArray("[S]\r\nb=2\r\nc=3\r\nd=4\x1A"
                      "e=5\r\n\x1A\r\n[T]\r\n");
    QTest::newRow("cr only") << QByteArray("[S]\ra=1\rb=2\r")
                             << QByteArray("[S]\r\na=1\r\nb=2\r\n");
    // Two CRs in a row enclose an empty line, which is dropped just as between LFs.
    QTest::newRow("cr only, blank lines, no last line end")
        << QByteArray("; c\r\r[S]\r\ra=1") << QByteArray("; c\r\n[S]\r\na=1\r\n");
    QTest::newRow("cr only up to ctrl-z, lf after it")
        << QByteArray("[S]\ra=1\r\x1A\nb=2\n") << QByteArray("[S]\r\na=1\r\n\x1A\r\nb=2\r\n");
    // A file may mix its line ends: the LF at the end does not turn the CRs before it into plain
    // bytes.
    QTest::newRow("lf after a lone cr")
        << QByteArray("[S]\ra=1\rb=2\n") << QByteArray("[S]\r\na=1\r\nb=2\r\n");
    // The letters typed directly are several bytes each, the escaped ones a single byte. Nothing
    // is decoded on the way, so both must come out as they went in.
    QTest::newRow("windows-1250")
        << QByteArray("; Zażółć gęślą jaźń in 1250: \xBF\xB3\xEA\x9C\xB9\x9F\xF1\r\n"
                      "[Czcionki]\r\nsNazwa=\xA3\xF3\x64\xBC\r\n")
        << QByteArray("; Zażółć gęślą jaźń in 1250: \xBF\xB3\xEA\x9C\xB9\x9F\xF1\r\n"
                      "[Czcionki]\r\nsNazwa=\xA3\xF3\x64\xBC\r\n");
    // Needs the length, as a C string would end at the first NUL: 5 bytes for the section, 7 for
    // the key line and 3 for the last one. A line of a single NUL is not empty and stays.
    QTest::newRow("nul bytes") << QByteArray("[A]\r\nk=\x00\x00v\r\n\x00\r\n", 15)
                               << QByteArray("[A]\r\nk=\x00\x00v\r\n\x00\r\n", 15);
    QTest::newRow("undefined 1250 bytes")
        << QByteArray("s=\x81\x83\x88\x90\x98\r\n") << QByteArray("s=\x81\x83\x88\x90\x98\r\n");
    // 3 << 20 is 3,145,728 bytes, all in one line, so a line must not be limited by the size of a
    // buffer.
    const QByteArray longValue(3 << 20, 'x');
    QTest::newRow("long line") << "[A]\r\ns=" + longValue + "\r\nj=1"
                               << "[A]\r\ns=" + longValue + "\r\nj=1\r\n";
}

void TestIniFileIo::roundTrip()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, saved);
    QCOMPARE(loadAndSave(content), saved);
}

namespace {

// Writes the mark FF FE and then each 16-bit unit with its low byte first. The second half is made
// a QByteArray because two chars added with a plus would give a number.
QByteArray utf16(const QString &text)
{
    QByteArray out("\xFF\xFE");
    for (const QChar c : text)
        out += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    return out;
}

} // namespace

void TestIniFileIo::utf16FileSavedInUtf16_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArrayList>("lines"); // in the code page
    QTest::addColumn<QString>("saved");
    QTest::newRow("Polish letters")
        << u"[Sekcja]\r\nk=zażółć\r\n"_s << QByteArrayList{"[Sekcja]", "k=za\xBF\xF3\xB3\xE6"}
        << u"[Edited]\r\nk=zażółć\r\n"_s;
    // The saved text has CR LF throughout and a last line end, as with 8-bit files. Only the
    // encoding is carried over from the file that was read.
    QTest::newRow("lf only, lone cr") << u"[S]\nk=1\rj=2"_s << QByteArrayList{"[S]", "k=1", "j=2"}
                                      << u"[Edited]\r\nk=1\r\nj=2\r\n"_s;
}

// As the profile functions read it, the tree holds its text in the code page; a save writes
// UTF-16 LE with its mark again.
void TestIniFileIo::utf16FileSavedInUtf16()
{
    QFETCH(QString, text);
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, saved);
    // The input is encoded by the helper above and not by the code under test, so an error in that
    // code cannot cancel itself out.
    writeFile(path("in.ini"), utf16(text));
    IniDocument doc;
    QCOMPARE(IniFileIo::load(path("in.ini"), doc, m_messages), QString());
    QByteArrayList got;
    for (const IniNode *n = doc.first(); n; n = doc.next(n))
        got.append(n->text().toByteArray());
    QCOMPARE(got, lines);
    // With one line changed, a save that merely handed the loaded bytes on would be found out.
    doc.setText(doc.first(), "[Edited]");
    QCOMPARE(IniFileIo::save(doc, path("out.ini"), m_messages), QString());
    QCOMPARE(readFile(path("out.ini")), utf16(saved));
}

void TestIniFileIo::utf16FileTheCodePageCannotHoldIsReadOnly()
{
    const MessageTable &messages = m_messages;
    // The first input has characters the code page lacks; the second has a single byte left over
    // after whole 16-bit units. Neither could be written back as it was.
    for (const QByteArray &bytes : {utf16(u"[S]\r\nk=Ł ā 日\r\n"_s), utf16(u"[S]"_s) + "x"}) {
        writeFile(path("in.ini"), bytes);
        IniDocument doc;
        const QString error = IniFileIo::load(path("in.ini"), doc, m_messages);
        QVERIFY2(error.contains(messages.text(MessageTable::Utf16ReadOnly)), qPrintable(error));
        // The error does not empty the document: the lines can still be read, only the save is
        // refused.
        QCOMPARE(doc.first()->text(), QByteArrayView("[S]"));
        // Saves to the very file that was loaded, since that is where a save would lose the
        // characters.
        QVERIFY(IniFileIo::save(doc, path("in.ini"), m_messages)
                    .contains(messages.text(MessageTable::Utf16NotSaved)));
        QCOMPARE(readFile(path("in.ini")), bytes);
    }
    // The characters it lacks are named.
    writeFile(path("in.ini"), utf16(u"k=Ł ā 日"_s));
    // Of the three letters Ł is in the code page, so the message must end with the other two only.
    IniDocument doc;
    QVERIFY(IniFileIo::load(path("in.ini"), doc, m_messages).endsWith(u"ā日"_s));
}

void TestIniFileIo::binaryFileKeepsItsBytes()
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(2026);
    QByteArray content(1 << 20, Qt::Uninitialized);
    for (char &c : content)
        c = char(random.bounded(256));
    // The same rules, written the plain way.
    QByteArray expected;
    // Turning each CR into an LF makes an empty piece of every CR LF, and empty pieces are
    // skipped. That gives the same lines without a special case for the pair.
    for (const QByteArray &line : QByteArray(content).replace('\r', '\n').split('\n')) {
        if (!line.isEmpty())
            expected += line + "\r\n";
    }
    QCOMPARE(loadAndSave(content), expected);
}

void TestIniFileIo::subLineIsWrittenAfterItsLine()
{
    IniDocument doc;
    doc.setContent(QByteArray("[A]\r\nk=1\r\nj=2\r\n[B]\r\n"));
    IniNode *k = doc.first()->child(0);
    // Appended under k=1, the line is on the third level and is written right after its parent,
    // before j=2.
    doc.append(k, IniLine(QByteArray("Nowy_klucz=warto\x9C\xE6")));
    doc.append(doc.child(nullptr, 1), IniLine(QByteArray("i=3")));
    QCOMPARE(IniFileIo::save(doc, path("out.ini"), m_messages), QString());
    QCOMPARE(readFile(path("out.ini")),
             QByteArray("[A]\r\nk=1\r\nNowy_klucz=warto\x9C\xE6\r\nj=2\r\n[B]\r\ni=3\r\n"));
    // Loaded again, the file has two levels.
    QCOMPARE(IniFileIo::load(path("out.ini"), doc, m_messages), QString());
    // The file has no sign for a line under a key, so the third level does not survive: after
    // loading, the line is a sibling of k=1.
    QCOMPARE(dumpTree(doc),
             (Lines{"0:[A]", "1:k=1", "1:Nowy_klucz=warto\x9C\xE6", "1:j=2", "0:[B]", "1:i=3"}));
}

void TestIniFileIo::editedDocumentSavesEveryLineInTreeOrder_data()
{
    // The inputs differ in their line ends, empty lines and 0x1A bytes but give the same shape,
    // three keys under each of two sections. The edits rely on that.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("crlf") << QByteArray("[A]\r\nk=1\r\nj=2\r\nh=3\r\n[B]\r\ni=3\r\ng=4\r\nf=5\r\n");
    QTest::newRow("lf, blank lines, no last line end")
        << QByteArray("[A]\nk=1\n\nj=2\r\n\r\nh=3\n[B]\ni=3\r\ng=4\nf=5");
    QTest::newRow("lone cr, ctrl-z")
        << QByteArray("[A]\rk=1\r\nj=2\x1A\rh=3\r\n[B]\ri=3\r\ng=4\r\nf=5\x1Ax");
}

void TestIniFileIo::editedDocumentSavesEveryLineInTreeOrder()
{
    QFETCH(QByteArray, content);
    IniDocument doc;
    doc.setContent(content);
    IniNode *a = doc.first();
    IniNode *b = doc.child(nullptr, 1);
    QCOMPARE(a->childCount(), 3);
    QCOMPARE(b->childCount(), 3);
    // The steps build on each other. With h=3 in front, k=1 is child 1; with i=3 gone, f=5 is
    // child 1 of [B]; and row 3 is the end of [A], which then has three direct children.
    doc.move(a->child(2), a, 0); // h=3 first
    doc.setText(b->child(1), "g=edited");
    doc.remove(b->child(0));                                 // i=3
    doc.append(a->child(1), IniLine(QByteArray("under=k"))); // under k=1
    doc.move(b->child(1), a, 3);                             // f=5 to the end of [A]

    // Built from the tree after the edits, so what is checked here is the writing and not whether
    // the edits were right.
    QByteArray expected;
    for (const IniNode *n = doc.first(); n; n = doc.next(n))
        expected += n->text().toByteArray() + "\r\n";
    QCOMPARE(IniFileIo::save(doc, path("out.ini"), m_messages), QString());
    QCOMPARE(readFile(path("out.ini")), expected);
    // write takes any open device, so the same document can be checked in memory, without the file
    // handling of save.
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QCOMPARE(IniFileIo::write(doc, buffer, QStringLiteral("x"), m_messages), QString());
    QCOMPARE(buffer.data(), expected);
}

void TestIniFileIo::largeDocumentSavesEveryLineInTreeOrder_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("blankLines"); // one after each section
    QTest::addColumn<int>("editEvery");   // 0: untouched
    QTest::addColumn<bool>("lastLineEnded");
    QTest::addColumn<bool>("utf16");
    // About 2.7 MB: runs of untouched lines short and long, across the writer's blocks.
    QTest::newRow("crlf, blank lines, untouched")
        << QByteArray("\r\n") << true << 0 << true << false;
    // With no empty lines and CR LF throughout, the file's bytes already look as they must be
    // saved. The row above breaks them up after each section.
    QTest::newRow("crlf, no blank lines, untouched")
        << QByteArray("\r\n") << false << 0 << true << false;
    QTest::newRow("crlf, blank lines, edited") << QByteArray("\r\n") << true << 7 << true << false;
    QTest::newRow("crlf, few edits, last line without end")
        << QByteArray("\r\n") << false << 9973 << false << false;
    QTest::newRow("lf, blank lines, edited") << QByteArray("\n") << true << 13 << false << false;
    QTest::newRow("lone cr, blank lines") << QByteArray("\r") << true << 0 << true << false;
    // The edits are made on text in the code page, so the whole document has to be turned back
    // into UTF-16, edited lines or not.
    QTest::newRow("utf-16, blank lines, edited")
        << QByteArray("\r\n") << true << 11 << false << true;
}

// Against the lines written one by one: whatever the writer copies or hands on in place, the
// bytes are every line in tree order with CR LF after it.
void TestIniFileIo::largeDocumentSavesEveryLineInTreeOrder()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, blankLines);
    QFETCH(int, editEvery);
    QFETCH(bool, lastLineEnded);
    // This bool hides the function of the same name, which is why the expected UTF-16 bytes are
    // put together by hand further down.
    QFETCH(bool, utf16);
    QByteArray content;
    // 1400 sections of 51 lines make 71,400 lines before the two at the end.
    for (int section = 0; section < 1400; ++section) {
        content += "[Section" + QByteArray::number(section) + ']' + lineEnd;
        for (int key = 0; key < 50; ++key)
            content += "sKey" + QByteArray::number(key) + "=value \xB3" + lineEnd;
        if (blankLines)
            content += lineEnd;
    }
    // One line longer than a block, which a run of lines is never cut around.
    content += "sLong=" + QByteArray(3 << 19, 'x') + lineEnd + "last=1";
    if (lastLineEnded)
        content += lineEnd;
    // The 8-bit content is the same in both cases; for UTF-16 it is only encoded on its way to the
    // disk.
    writeFile(path("in.ini"), utf16 ? IniFileIo::utf16Bytes(content) : content);
    IniDocument doc;
    QCOMPARE(IniFileIo::load(path("in.ini"), doc, m_messages), QString());

    int n = 0;
    // With editEvery 0 the loop ends at once, before the division by it. The next node is taken
    // after the edit: an added child is visited next, and after a move the walk goes on from row 0
    // of that parent, so the lines that were in front are counted again.
    for (IniNode *node = doc.first(); node && editEvery > 0; node = doc.next(node)) {
        // The kind of edit follows from the count. With editEvery 7, node 7 may get a child
        // (remainder 1), node 14 may move to row 0 (remainder 2) and node 21 gets new text
        // (remainder 0).
        if (++n % editEvery != 0)
            continue;
        if (n % 3 == 0)
            doc.setText(node, "edited=" + QByteArray::number(n));
        else if (n % 3 == 1 && node->parent())
            doc.append(node, IniLine("added=" + QByteArray::number(n)));
        else if (node->parent() && node->parent()->childCount() > 1)
            doc.move(node, node->parent(), 0);
    }
    // Puts the bytes together line by line from the tree, with no regard to which lines still lie
    // in the file.
    QByteArray expected;
    for (const IniNode *node = doc.first(); node; node = doc.next(node))
        expected += node->text().toByteArray() + "\r\n";
    // The expected lines are decoded from the code page and then written low byte first after one
    // mark at the very start.
    if (utf16) {
        const QString text = CodePage::decode(expected);
        expected = "\xFF\xFE";
        for (const QChar c : text)
            expected += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    }
    QCOMPARE(IniFileIo::save(doc, path("out.ini"), m_messages), QString());
    QVERIFY(readFile(path("out.ini")) == expected);
    // The same bytes must come from write alone, the UTF-16 mark included.
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QCOMPARE(IniFileIo::write(doc, buffer, QStringLiteral("x"), m_messages), QString());
    QVERIFY(buffer.data() == expected);
}

void TestIniFileIo::emptyTreeGivesEmptyFile()
{
    IniDocument doc;
    // A longer file is there before, so the test shows that the save empties it and neither skips
    // the write nor deletes the file.
    writeFile(path("out.ini"), "[Old]\r\n");
    QCOMPARE(IniFileIo::save(doc, path("out.ini"), m_messages), QString());
    QVERIFY(QFile::exists(path("out.ini")));
    QCOMPARE(readFile(path("out.ini")), QByteArray());
}

void TestIniFileIo::saveReplacesTheOldFile()
{
    // The old file has 28 bytes and the new one 21, so a write over the old bytes without cutting
    // them off would leave a tail.
    writeFile(path("a.ini"), "[Old]\r\nold=1\r\nold=2\r\nold=3\r\n");
    IniDocument doc;
    QCOMPARE(IniFileIo::load(path("a.ini"), doc, m_messages), QString());
    doc.remove(doc.first()->child(2));
    doc.setText(doc.first()->child(0), QByteArray("new=1"));
    QCOMPARE(IniFileIo::save(doc, path("a.ini"), m_messages), QString());
    QCOMPARE(readFile(path("a.ini")), QByteArray("[Old]\r\nnew=1\r\nold=2\r\n"));
    // No temporary file stays behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("a.ini")});
}

void TestIniFileIo::missingFileGivesEmptyDocument()
{
    IniDocument doc;
    // The old line shows that a load empties the document even when there is no file. A missing
    // file is no error here, so the message is empty too.
    doc.setContent(QByteArray("[Old]\r\n"));
    QCOMPARE(IniFileIo::load(path("none.ini"), doc, m_messages), QString());
    QVERIFY(doc.isEmpty());
}

void TestIniFileIo::unreadablePaths_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    // The rows are built before init makes the folder they run in. An empty name stands for that
    // folder, and the test fills it in.
    QTest::newRow("directory") << QString() << QStringLiteral("directory");
    // /dev/zero opens and reads without error but has no end, so it must be refused for what it
    // is: a read up to its end would not finish.
    QTest::newRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("zwykły plik");
    // This one can be opened, but a read at its start fails, as nothing is mapped at address 0.
    QTest::newRow("read fails at once")
        << QStringLiteral("/proc/self/mem") << QStringLiteral("error");
}

void TestIniFileIo::unreadablePaths()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    if (file.isEmpty())
        file = m_dir->path();
    if (!QFile::exists(file))
        QSKIP("not on this system");
    IniDocument doc;
    doc.setContent(QByteArray("[Old]\r\n"));
    const QString error = IniFileIo::load(file, doc, m_messages);
    QVERIFY2(error.contains(file), qPrintable(error));
    // The system's wording may start with a capital letter, so the case is ignored.
    QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
    QVERIFY(doc.isEmpty());
}

void TestIniFileIo::noReadPermission()
{
    writeFile(path("secret.ini"), "[A]\r\nk=1\r\n");
    // A temporary folder is open to its owner only. Others need the right to enter it, or the
    // refusal would come from the folder and not from the file.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ExeOther | QFile::ReadOther);
    QFile::setPermissions(path("secret.ini"), QFile::WriteOwner);
    const QString file = path("secret.ini");
    // Runs in a child process when the test is run by root, where a failed check would not reach
    // this process. A document that was not emptied is therefore told as text as well.
    const QString error = runUnprivileged([&] {
        IniDocument doc;
        doc.setContent(QByteArray("[Old]\r\n"));
        const QString e = IniFileIo::load(file, doc, m_messages);
        return doc.isEmpty() ? e : QStringLiteral("<document not emptied>");
    });
    QVERIFY2(error.contains(file), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Permission denied")), qPrintable(error));
}

namespace {

// Hands out its data, then fails as a disk would.
class FailingDevice : public QIODevice
{
public:
    // With failWrites false the device takes all it is given; reads fail at the end of the data in
    // either case.
    FailingDevice(QByteArray data, bool failWrites)
        : m_data(std::move(data)), m_failWrites(failWrites)
    {}

protected:
    qint64 readData(char *out, qint64 max) override
    {
        // Returns -1 where a file would report its end with 0, so the reader meets an error after
        // all the data and not a normal end.
        if (m_pos == m_data.size()) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // Hands out at most 7 bytes at a time, so lines and even a CR LF can be cut between two
        // reads. The first piece of the test's data is "[A]", CR, LF and "k=".
        const qint64 n = qMin<qint64>(max, qMin<qint64>(7, m_data.size() - m_pos));
        std::memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64 len) override
    {
        // Fails at the first write, before a byte is taken.
        if (m_failWrites) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        return len;
    }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
    bool m_failWrites;
};

} // namespace

void TestIniFileIo::readErrorKeepsLinesReadBefore()
{
    // The last line has no end when the error strikes. It may be only part of a line, so it is
    // dropped and the complete lines before it are kept.
    FailingDevice device(QByteArray("[A]\r\nk=1\r\n\r\nj=2\r\npart of a li"), false);
    // Unbuffered, so that QIODevice does not read ahead into a buffer of its own and the reader
    // meets the small pieces and the error directly.
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    IniDocument doc;
    const QString error = IniFileIo::load(device, QStringLiteral("game.ini"), doc, m_messages);
    QVERIFY2(error.contains(QStringLiteral("game.ini")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Input/output error")), qPrintable(error));
    QCOMPARE(dumpTree(doc), (Lines{"0:[A]", "1:k=1", "1:j=2"}));
}

namespace {

// Hands out its data and tells the size it is given, as a file that grows while it is read does.
class SizedDevice : public QIODevice
{
public:
    SizedDevice(QByteArray data, qint64 claimed, bool sequential)
        : m_data(std::move(data)), m_claimed(claimed), m_sequential(sequential)
    {}
    bool isSequential() const override { return m_sequential; }
    // A sequential device such as a pipe cannot tell its size, so it says 0 whatever was claimed.
    qint64 size() const override { return m_sequential ? 0 : m_claimed; }
    // Never negative, as more can be read than was claimed when the claim is too low.
    qint64 bytesAvailable() const override
    {
        return m_sequential ? 0 : qMax<qint64>(m_claimed - pos(), 0);
    }
    // Lets a test see that a load gave up without reading a byte.
    qint64 readBytes() const { return m_read; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        // Goes by the real data and not by the claimed size, and returns 0 when it is used up,
        // which is a normal end.
        const qint64 n = qMin<qint64>(max, m_data.size() - m_read);
        std::memcpy(out, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_claimed;
    bool m_sequential;
    qint64 m_read = 0;
};

} // namespace

void TestIniFileIo::fileLargerThanTheTreeCanCountIsRefused_data()
{
    QTest::addColumn<bool>("sequential");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("claimed");
    QTest::addColumn<bool>("refused");
    // Must be the same number the test passes to load as its limit.
    constexpr int limit = 100;
    QTest::newRow("file at the limit") << false << limit << limit << false;
    // Here the size alone is enough to refuse the file.
    QTest::newRow("file a byte over") << false << limit + 1 << limit + 1 << true;
    // The size claims 100 and the data has 101 bytes, so only reading on past the claimed size can
    // find the extra byte.
    QTest::newRow("file growing past the limit") << false << limit + 1 << limit << true;
    // The claim is just a hint: 10 bytes are promised, 100 come, and all of them must be loaded.
    QTest::newRow("file growing up to the limit") << false << limit << 10 << false;
    // A size of 0 must not be taken for an empty file: the pipe still gives its 100 bytes.
    QTest::newRow("pipe at the limit") << true << limit << 0 << false;
    QTest::newRow("pipe a byte over") << true << limit + 1 << 0 << true;
}

void TestIniFileIo::fileLargerThanTheTreeCanCountIsRefused()
{
    QFETCH(bool, sequential);
    QFETCH(int, size);
    QFETCH(int, claimed);
    QFETCH(bool, refused);
    // Adds lines of 5 bytes until there is enough and then cuts to the exact size. For 101 that
    // leaves a lone k at the end.
    QByteArray content = "[A]\r\n";
    while (content.size() < size)
        content += "k=1\r\n";
    content.truncate(size);
    SizedDevice device(content, claimed, sequential);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    IniDocument doc;
    // Earlier lines make sure that the empty document after a refusal was emptied by the load and
    // was not empty from the start.
    doc.setContent("[Before]\r\nold=1\r\n");
    const QString error = IniFileIo::load(device, QStringLiteral("game.ini"), doc, m_messages, 100);
    if (refused) {
        // Nothing of it is shown: a save would cut the file to the part read.
        QVERIFY(doc.isEmpty());
        QVERIFY2(error.contains(QStringLiteral("game.ini")), qPrintable(error));
        QVERIFY2(error.contains(qt_error_string(EFBIG)), qPrintable(error));
    } else {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(doc.fileBytes(), content);
    }
}

void TestIniFileIo::largestFileIsRefusedBeforeReading()
{
    // Has no data but claims one byte more than is allowed, so the limit can be tried without a
    // file of that size.
    SizedDevice device({}, IniFileIo::kLargestFile + 1, false);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    IniDocument doc;
    const QString error = IniFileIo::load(device, QStringLiteral("huge.ini"), doc, m_messages);
    QVERIFY2(error.contains(qt_error_string(EFBIG)), qPrintable(error));
    // No byte read means that the claimed size alone decided.
    QCOMPARE(device.readBytes(), 0);
    QVERIFY(doc.isEmpty());
}

void TestIniFileIo::saveFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("folder missing") << QStringLiteral("no/such/folder/a.ini");
    QTest::newRow("target is a folder") << QStringLiteral("sub");
}

void TestIniFileIo::saveFailures()
{
    QFETCH(QString, target);
    // The folder is made in both cases, with a file in it, so that a save onto the folder's name
    // would have something to destroy.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    writeFile(path("sub/keep.ini"), "keep\r\n");
    const QString file = m_dir->filePath(target);
    IniDocument doc;
    doc.setContent(QByteArray("[A]\r\n"));
    const QString error = IniFileIo::save(doc, file, m_messages);
    QVERIFY2(error.contains(file), qPrintable(error));
    QCOMPARE(readFile(path("sub/keep.ini")), QByteArray("keep\r\n"));
}

void TestIniFileIo::saveIntoReadOnlyFolderKeepsOldFile()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ro")));
    const QString file = path("ro/Game.ini");
    writeFile(file, "[Old]\r\nk=1\r\n");
    // The child may run as another user, who must be able to enter the temporary folder to get to
    // the one inside.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ExeOther | QFile::ReadOther);
    QFile::setPermissions(path("ro"),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Others may write to the file itself and only its folder refuses. An attempt to write
    // straight into the old file would succeed here, so the error shows that the save needs to
    // make a new file beside it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                    QFile::WriteOther);
    const QString error = runUnprivileged([&] {
        IniDocument doc;
        doc.setContent(QByteArray("[New]\r\n"));
        return IniFileIo::save(doc, file, m_messages);
    });
    // Gives the owner the right to write again, without which the temporary folder could not be
    // cleared away by an ordinary user.
    QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(error.contains(file), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Permission denied")), qPrintable(error));
    QCOMPARE(readFile(file), QByteArray("[Old]\r\nk=1\r\n"));
    // Hidden files are listed too, as a temporary file left behind could have a name with a
    // leading dot.
    QCOMPARE(QDir(path("ro")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Game.ini")});
}

void TestIniFileIo::saveOnFullDiskKeepsOldFile_data()
{
    QTest::addColumn<qsizetype>("lines");
    // The size limit needs no special rights, while the tmpfs has to be mounted. The two fail with
    // different system errors, hence the reason in each row.
    QTest::addColumn<qint64>("room"); // -1: a full tmpfs
    QTest::addColumn<QString>("reason");
    const QString tooLarge = QStringLiteral("File too large");
    const QString noSpace = QStringLiteral("No space left on device");
    // Each line is 20 bytes with its CR LF.
    QTest::newRow("11 B, no room") << qsizetype(0) << qint64(0) << tooLarge;
    QTest::newRow("9.6 KB, no room") << qsizetype(480) << qint64(0) << tooLarge;
    QTest::newRow("under 16 KiB, cut") << qsizetype(800) << qint64(10000) << tooLarge;
    QTest::newRow("over 16 KiB, cut") << qsizetype(1000) << qint64(16384) << tooLarge;
    QTest::newRow("1 MB, cut mid-line") << qsizetype(60000) << qint64(1 << 20) << tooLarge;
    QTest::newRow("full tmpfs, 11 B") << qsizetype(0) << qint64(-1) << noSpace;
    QTest::newRow("full tmpfs, 9.6 KB") << qsizetype(480) << qint64(-1) << noSpace;
}

void TestIniFileIo::saveOnFullDiskKeepsOldFile()
{
    QFETCH(qsizetype, lines);
    QFETCH(qint64, room);
    QFETCH(QString, reason);
    QByteArray content = "[Section]\r\n"; // 10 bytes with the line end
    // Counting from 100000 keeps all numbers at six digits, so all key lines have the same length.
    for (qsizetype i = 0; i < lines; ++i)
        content += "sKey" + QByteArray::number(100000 + i) + "=value\r\n";
    IniDocument doc;
    doc.setContent(QByteArray(content));

    std::unique_ptr<SmallTmpfs> disk;
    QString file = path("Game.ini");
    if (room < 0) {
        disk = std::make_unique<SmallTmpfs>(path("disk"), 64 * 1024);
        // The rows with a size limit still run where no tmpfs can be mounted.
        if (!disk->isMounted())
            QSKIP("mounting a tmpfs needs root");
        file = disk->folder() + QStringLiteral("/Game.ini");
    }
    // The old file has to be written before the space is used up or the limit is set; afterwards
    // only the save is to run short.
    writeFile(file, "[Old]\r\nkept=1\r\n");
    QString error;
    if (disk) {
        QVERIFY(disk->leaveFree(0));
        error = IniFileIo::save(doc, file, m_messages);
    } else {
        FileSizeLimit limit{rlim_t(room)};
        QVERIFY(limit.isSet());
        error = IniFileIo::save(doc, file, m_messages);
    }
    // The message names the file and closes with the system's reason, so the cause is not lost
    // between the failed write and the user.
    QVERIFY2(error.contains(file) && error.endsWith(reason), qPrintable(error));
    QCOMPARE(readFile(file), QByteArray("[Old]\r\nkept=1\r\n"));
    // No temporary file stays behind (the tmpfs filler is hidden).
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files),
             QStringList{QStringLiteral("Game.ini")});
}

void TestIniFileIo::writeErrorOfDevice()
{
    IniDocument doc;
    doc.setContent(QByteArray("[A]\r\nk=1\r\n"));
    FailingDevice device({}, true);
    // Unbuffered, so that each write goes to the device at once and its failure is seen by the
    // writer.
    QVERIFY(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QString error = IniFileIo::write(doc, device, QStringLiteral("game.ini"), m_messages);
    QVERIFY2(error.contains(QStringLiteral("game.ini")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("No space left")), qPrintable(error));
    // The same document is written again after the failure, which must have left it whole.
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QCOMPARE(IniFileIo::write(doc, buffer, QStringLiteral("game.ini"), m_messages), QString());
    QCOMPARE(buffer.data(), QByteArray("[A]\r\nk=1\r\n"));
}

void TestIniFileIo::savePath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("result");
    // Reads both names as UTF-8, which the row with Polish letters needs.
    auto row = [](const char *name, const char *chosen, const char *result) {
        QTest::newRow(name) << QString::fromUtf8(chosen) << QString::fromUtf8(result);
    };
    // The two known extensions are compared without regard to case and kept as typed, so a file is
    // not saved beside itself under another spelling.
    row("cfg kept", "/g/a.cfg", "/g/a.cfg");
    row("upper cfg kept", "/g/a.CFG", "/g/a.CFG");
    row("mixed cfg kept", "/g/a.Cfg", "/g/a.Cfg");
    // A foreign extension is replaced and not added to: a.txt becomes a.INI.
    row("txt", "/g/a.txt", "/g/a.INI");
    row("no extension", "/g/a", "/g/a.INI");
    row("lower ini kept", "/g/Oblivion.ini", "/g/Oblivion.ini");
    row("mixed ini kept", "/g/Oblivion.Ini", "/g/Oblivion.Ini");
    row("upper ini kept", "/g/Oblivion.INI", "/g/Oblivion.INI");
    // Only what follows the last dot counts, so .bak is replaced and the .ini before it stays as
    // part of the name.
    row("only last extension", "/g/a.ini.bak", "/g/a.ini.INI");
    // A dot in a folder's name starts no extension. Looking for the last dot in the whole path
    // would cut the path inside /g.d.
    row("dot in folder", "/g.d/a", "/g.d/a.INI");
    // A dot with nothing after it is an empty extension, and the result has a single dot.
    row("trailing dot", "/g/a.", "/g/a.INI");
    row("blanks trimmed", "  /g/a.cfg \t", "/g/a.cfg");
    row("inner blanks kept", " /my games/my file.ini ", "/my games/my file.ini");
    // The extension must match as a whole; one that only begins with ini is foreign.
    row("ini as longer extension", "/g/a.inix", "/g/a.INI");
    row("polish name", "/gry/Gra_zażółć.cfg", "/gry/Gra_zażółć.cfg");
    row("cfg as longer extension", "/g/a.cfgx", "/g/a.INI");
    // The backslash counts as a folder separator as well, so the dot in g.d is left alone here
    // too.
    row("backslash folder", "C:\\g.d\\a", "C:\\g.d\\a.INI");
    // Nothing but blanks gives an empty path and not a file named only .INI.
    row("empty", "   ", "");
}

void TestIniFileIo::savePath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    QCOMPARE(IniFileIo::savePath(chosen), result);
}

void TestIniFileIo::sampleFile()
{
    const QString sample = QStringLiteral(ZANTIX_SOURCE_DIR "/data/samples/Sample.ini");
    const QByteArray bytes = readFile(sample);
    IniDocument doc;
    QCOMPARE(IniFileIo::load(sample, doc, m_messages), QString());
    // The sample has to begin with lines outside any section, so that a real file covers that case
    // as well.
    QVERIFY(doc.first() && !doc.first()->line().isSection()); // lines before the first section
    int sections = 0;
    QSet<char> kinds;
    bool polish = false;
    for (const IniNode *n = doc.first(); n; n = doc.next(n)) {
        sections += n->line().isSection() ? 1 : 0;
        // Collects the first letter of each key's name, the sign of its kind. Disabled keys are
        // left out, so a kind counts only when a live key has it.
        if (n->line().isKey() && !n->line().isDisabledKey())
            kinds.insert(n->line().keyName().front());
        // 0xB3 is the letter ł in windows-1250, so at least one comment must have Polish text in
        // that encoding.
        polish = polish || (n->text().startsWith(';') && n->text().contains('\xB3'));
    }
    QVERIFY(sections >= 3);
    QCOMPARE(kinds, (QSet<char>{'b', 's', 'i', 'f'}));
    QVERIFY(polish);
    QVERIFY(bytes.contains("\r\n"));
    // Equal counts mean that no LF stands without its CR. The saved file can then differ from the
    // sample only by its empty lines.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(IniFileIo::save(doc, path("Sample.ini"), m_messages), QString());
    QByteArray withoutBlankLines = bytes;
    // One pass is not enough: three line ends in a row become two, since a replacement is not
    // searched again. The sample must also end with a line end and not begin with one, or the
    // comparison below would not hold.
    while (withoutBlankLines.contains("\r\n\r\n"))
        withoutBlankLines.replace("\r\n\r\n", "\r\n");
    QCOMPARE(readFile(path("Sample.ini")), withoutBlankLines);
}

QTEST_GUILESS_MAIN(TestIniFileIo)
#include "tst_inifileio.moc"
