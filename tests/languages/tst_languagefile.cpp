/*
 * Feeds small hand-written XML documents to LanguageFile and checks the element tree, the error
 * state and the texts that come out. Most tests pass bytes straight to parse(); those that need a
 * file on disk go through read(), which also logs a warning naming the file when reading fails. A
 * failed read still yields a usable object, so the tests look at both isComplete() and what the
 * tree kept. The last tests cover the two ways a backslash followed by n becomes a line break, and
 * the splitting of one long text into message entries.
 */
#include "TestFiles.h"
#include "languages/LanguageFile.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The letters ą, ś and ź have different byte values in windows-1250 and ISO-8859-2, so decoding
// with the wrong one of the two changes this text and the comparison fails.
const QString kPolish = QStringLiteral("Zażółć gęślą jaźń");

QByteArray encoded(const char *encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    // encode() returns a proxy that still refers to the encoder; the conversion to QByteArray in
    // this return does the work while the encoder is alive.
    return encoder.encode(text);
}

} // namespace

// Qt Test calls the private slots as tests. A slot whose name ends in _data fills a table for the
// slot of the same name without that ending, which then runs once for each row.
class TestLanguageFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodings_data();
    void encodings();
    void namesIgnoreLetterCase();
    void firstCdataChildIsKept();
    void brokenFileKeepsWhatCameBefore();
    void entityExpansionIsBounded();
    void oversizedFileIsRefused();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();
    void missingFileReadsEmpty();
    void storeTextTurnsEveryBackslashN();
    void propertyTextTurnsOnlyTheFirst_data();
    void propertyTextTurnsOnlyTheFirst();
    void messageEntries_data();
    void messageEntries();
};

void TestLanguageFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");

    // The body carries no declaration, so the prefix and the byte encoding of each row alone
    // decide what the parser has to detect.
    const QString body = QStringLiteral("<t><FOblivionMain Caption=\"%1\"/></t>").arg(kPolish);
    QTest::newRow("declared UTF-8")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + body.toUtf8()
        << QStringLiteral("UTF-8");
    QTest::newRow("declared windows-1250")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?>") +
               encoded("windows-1250", body)
        << QStringLiteral("windows-1250");
    QTest::newRow("declared ISO-8859-2")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-2'?>") + encoded("ISO-8859-2", body)
        << QStringLiteral("ISO-8859-2");
    QTest::newRow("undeclared UTF-8") << body.toUtf8() << QStringLiteral("UTF-8");
    // Without a declaration the bytes must settle it. Here "Za" is followed by 0xBF for ż, a UTF-8
    // continuation byte with no lead byte before it, so the data cannot be UTF-8 and windows-1250
    // is expected.
    QTest::newRow("undeclared 8-bit")
        << encoded("windows-1250", body) << QStringLiteral("windows-1250");
    // A declaration that names no encoding must lead to the same detection as no declaration.
    QTest::newRow("declaration without encoding, 8-bit")
        << QByteArray("<?xml version=\"1.0\"?>\n") + encoded("windows-1250", body)
        << QStringLiteral("windows-1250");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + body.toUtf8()
                                << QStringLiteral("UTF-8");
}

void TestLanguageFile::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    const LanguageFile file = LanguageFile::parse(bytes);
    QVERIFY2(file.isComplete(), qPrintable(file.errorString()));
    QCOMPARE(file.encoding(), encoding);
    const LanguageElement *window = file.window(u"FOblivionMain");
    QVERIFY(window);
    // The caption may be absent; value_or() turns that into an empty string, so the comparison
    // fails with a readable message.
    QCOMPARE(window->attribute(u"Caption").value_or(QString()), kPolish);
}

void TestLanguageFile::namesIgnoreLetterCase()
{
    // Case is ignored in element names, in attribute names and in the Name value that storeText()
    // looks up: "xxx" finds "XXX". The returned values keep their case.
    const LanguageFile file = LanguageFile::parse(
        "<x><foblivionmain><GRA1 caption=\"Game\"/><opisydialog><i name=\"XXX\" "
        "value=\"a\"/></opisydialog></foblivionmain></x>");
    const LanguageElement *window = file.window(u"FOblivionMain");
    QVERIFY(window);
    QVERIFY(window->child(u"Gra1"));
    QCOMPARE(window->child(u"Gra1")->attribute(u"Caption"), QStringLiteral("Game"));
    QCOMPARE(file.storeText(u"FOblivionMain", u"OpisyDialog", u"xxx"), QStringLiteral("a"));
    QVERIFY(!window->child(u"Gra2"));
}

void TestLanguageFile::firstCdataChildIsKept()
{
    // The line break and blanks before the first CDATA section do not count as content, and its &
    // and < arrive unescaped.
    const LanguageFile file = LanguageFile::parse(
        "<x><W><Memo><Lines>\n  <![CDATA[one\ntwo & <three>]]></Lines></Memo>"
        "<Other><Lines><Item Index=\"0\"/><![CDATA[late]]></Lines></Other></W></x>");
    QVERIFY(file.isComplete());
    const LanguageElement *lines = file.window(u"W")->child(u"Memo")->child(u"Lines");
    QCOMPARE(lines->cdata, QStringLiteral("one\ntwo & <three>"));
    // Only a CDATA section that comes before any element replaces the whole text.
    QVERIFY(!file.window(u"W")->child(u"Other")->child(u"Lines")->cdata);
}

void TestLanguageFile::brokenFileKeepsWhatCameBefore()
{
    const QByteArray bytes = "<x>\n<W Caption=\"Window\">\n<A Caption=\"first\"/>\n"
                             "<B Caption=\"second\">\n<C Caption=\"bad\"\n</B>\n<D/></W></x>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.xml"));
    makeFile(path, bytes);
    // ignoreMessage() also demands the message: the test fails if no matching warning appears, so
    // this must be set up before read().
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("broken.xml: .* \\(line 6\\)")));
    const LanguageFile file = LanguageFile::read(path);
    QVERIFY(!file.isComplete());
    QCOMPARE(file.errorLine(), 6);
    const LanguageElement *window = file.window(u"W");
    QVERIFY(window);
    QCOMPARE(window->attribute(u"Caption"), QStringLiteral("Window"));
    QVERIFY(window->child(u"A"));
    QCOMPARE(window->child(u"B")->attribute(u"Caption"), QStringLiteral("second"));
    QVERIFY(!window->child(u"D"));
}

void TestLanguageFile::entityExpansionIsBounded()
{
    QByteArray bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE x [\n<!ENTITY l0 \"lol\">\n";
    // Each entity refers ten times to the one before it, so l9 stands for 10^9 copies of "lol",
    // three billion characters. A single arg() call replaces all ten %2 markers.
    for (int i = 1; i <= 9; ++i)
        bytes += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;"
                                "&l%2;\">\n")
                     .arg(i)
                     .arg(i - 1)
                     .toLatin1();
    bytes += "]>\n<x><W Caption=\"&l9;\"/></x>";
    QElapsedTimer timer;
    timer.start();
    const LanguageFile file = LanguageFile::parse(bytes);
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(!file.isComplete());
    const LanguageElement *window = file.window(u"W");
    // Both outcomes are accepted: the window was dropped, or it stayed with a caption far below
    // the full expansion.
    QVERIFY(!window || window->attribute(u"Caption").value_or(QString()).size() < 100000);
}

void TestLanguageFile::oversizedFileIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xml"));
    QByteArray bytes = "<x><W Caption=\"big\"/>";
    // The padding alone reaches MaxSize and the tags push the file over it. The XML is well
    // formed, so only its size can cause the refusal, and unlike a broken file it leaves no window
    // behind.
    bytes += QByteArray(LanguageFile::MaxSize, ' ');
    bytes += "</x>";
    makeFile(path, bytes);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("big.xml: .*larger")));
    const LanguageFile file = LanguageFile::read(path);
    QVERIFY(!file.isComplete());
    QVERIFY(!file.window(u"W"));
}

void TestLanguageFile::deepNestingIsRefused_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("one level too deep") << LanguageFile::MaxDepth + 1;
    // Deep enough to overflow the stack of any walk that recurses, and of the release.
    QTest::newRow("29,000 levels") << 29'000;
    QTest::newRow("600,000 levels") << 600'000;
}

void TestLanguageFile::deepNestingIsRefused()
{
    QFETCH(int, depth);
    const QByteArray open = "<FOblivionMain Caption=\"W\"><Gra1 Caption=\"G\"/>";
    QByteArray bytes = "<a>" + open;
    // <a> is level 1 and FOblivionMain, left open, is level 2, so the loop adds depth - 2 more: a
    // depth of 5 gives three <b>. Gra1 closes itself and adds nothing to the chain.
    for (int i = 2; i < depth; ++i)
        bytes += "<b>";
    auto file = std::make_unique<LanguageFile>(LanguageFile::parse(bytes));
    QVERIFY(!file->isComplete());
    // The document is also unfinished, so the limit in the message shows that depth stopped the
    // parser and not the missing end tags.
    QVERIFY(file->errorString().contains(QString::number(LanguageFile::MaxDepth)));
    // What came before the deep part stays, so it can still be applied.
    QCOMPARE(file->window(u"FOblivionMain")->child(u"Gra1")->attribute(u"Caption"), u"G"_qs);
    // Follows the last child down with a loop, not recursion. Gra1 comes before the first <b>, so
    // the last child is the deep branch.
    int levels = 0;
    for (const LanguageElement *element = &file->root(); element;
         element = element->children.isEmpty() ? nullptr : &element->children.last())
        ++levels;
    QCOMPARE(levels, LanguageFile::MaxDepth);
    const LanguageFile copy = *file;
    // The original goes first, while the copy is still in use, so the copy must not depend on it.
    file.reset();
    QCOMPARE(copy.root().children.size(), 1);
}

void TestLanguageFile::missingFileReadsEmpty()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nowhere.xml")));
    const LanguageFile file = LanguageFile::read(QStringLiteral("/nonexistent/nowhere.xml"));
    QVERIFY(!file.isComplete());
    // root() can be called even when nothing was read; it then has no children.
    QVERIFY(file.root().children.isEmpty());
}

void TestLanguageFile::storeTextTurnsEveryBackslashN()
{
    // In the XML each \\n is a backslash and an n, and storeText() turns both into CR LF. The
    // entry is found by its Name, not its position, and only within the given window and store.
    const LanguageFile file = LanguageFile::parse(
        "<x><FOblivionMain><OpisyDialog><Item Name=\"other\" Value=\"no\"/>"
        "<Item Name=\"xxx\" Value=\"a\\nb\\nc\"/></OpisyDialog></FOblivionMain>"
        "<AboutBox><OpisyDialog><Item Name=\"yyy\" Value=\"v\"/></OpisyDialog></AboutBox></x>");
    QCOMPARE(file.storeText(u"FOblivionMain", u"OpisyDialog", u"xxx"),
             QStringLiteral("a\r\nb\r\nc"));
    QVERIFY(!file.storeText(u"FOblivionMain", u"OpisyDialog", u"missing"));
    QVERIFY(!file.storeText(u"AboutBox", u"OpisyDialog", u"xxx"));
    QVERIFY(!LanguageFile::parse("<x><FOblivionMain/></x>")
                 .storeText(u"FOblivionMain", u"OpisyDialog", u"xxx"));
}

void TestLanguageFile::propertyTextTurnsOnlyTheFirst_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringLiteral("plain") << QStringLiteral("plain");
    QTest::newRow("one") << QStringLiteral("a\\nb") << QStringLiteral("a\nb");
    // The second backslash and n stay as two characters, and the break is a lone LF, in contrast
    // to storeText().
    QTest::newRow("two") << QStringLiteral("a\\nb\\nc") << QStringLiteral("a\nb\\nc");
    QTest::newRow("at the start") << QStringLiteral("\\n") << QStringLiteral("\n");
}

void TestLanguageFile::propertyTextTurnsOnlyTheFirst()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(propertyText(value), text);
}

void TestLanguageFile::messageEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("three, last long")
        << QStringLiteral("one\r\ntwo\r\nthree") << QStringList{u"one"_qs, u"two"_qs, u"three"_qs};
    // A last entry of a single character is dropped, while the "a" that opens a later row is kept
    // because it is not last.
    QTest::newRow("three, last one character")
        << QStringLiteral("one\r\ntwo\r\n?") << QStringList{u"one"_qs, u"two"_qs};
    QTest::newRow("trailing CR LF")
        << QStringLiteral("one\r\ntwo\r\n") << QStringList{u"one"_qs, u"two"_qs};
    // Blanks go only at the two ends of the whole text, which leaves "one \r\n two"; the split
    // then keeps the blank after "one" and the one before "two".
    QTest::newRow("ends trimmed, inner blanks kept")
        << QStringLiteral("\t  one \r\n two \r\n\r\n  ") << QStringList{u"one "_qs, u" two"_qs};
    QTest::newRow("empty inner entry kept")
        << QStringLiteral("a\r\n\r\nbb") << QStringList{u"a"_qs, QString(), u"bb"_qs};
    QTest::newRow("lone LF is no separator")
        << QStringLiteral("a\nb\r\ncc") << QStringList{u"a\nb"_qs, u"cc"_qs};
    QTest::newRow("blank") << QStringLiteral(" \r\n ") << QStringList{};
}

void TestLanguageFile::messageEntries()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QCOMPARE(messageEntriesFromText(text), entries);
}

// Starts only a QCoreApplication, as nothing here creates a widget.
QTEST_GUILESS_MAIN(TestLanguageFile)
#include "tst_languagefile.moc"
