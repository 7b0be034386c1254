/*
 * Checks how a single INI line is classified and split, and who owns its bytes. A table of sample
 * lines goes through one shared comparison of flags, key name, value and raw bytes. Two further
 * tests copy, move and reassign lines while the source buffer is changed or freed, then read the
 * bytes back. A line either points into memory held elsewhere or keeps bytes of its own, and
 * isSpan() tells which.
 */
#include "document/IniLine.h"

#include <QTest>

class TestIniLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two by the _data suffix and calls kinds() once for each row, so rename
    // them together.
    void kinds_data();
    void kinds();
    void copyOfSpanOwnsItsBytes();
    void ownedBytesBelongToTheLine();
};

void TestIniLine::kinds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("section");
    QTest::addColumn<bool>("key");
    QTest::addColumn<QByteArray>("keyName");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("disabled");

    QTest::newRow("section") << QByteArray("[General]") << true << false << QByteArray("[General]")
                             << QByteArray() << false;
    QTest::newRow("bracket anywhere after") << QByteArray("[Display ; x]") << true << false
                                            << QByteArray("[Display ; x]") << QByteArray() << false;
    // Without an = the key name is the whole line and the value is empty, so a non-empty keyName()
    // does not prove that the line is a key.
    QTest::newRow("no closing bracket") << QByteArray("[General") << false << false
                                        << QByteArray("[General") << QByteArray() << false;
    QTest::newRow("blank before bracket") << QByteArray(" [General]") << false << false
                                          << QByteArray(" [General]") << QByteArray() << false;
    QTest::newRow("lone bracket") << QByteArray("[") << false << false << QByteArray("[")
                                  << QByteArray() << false;
    // The two flags do not exclude each other: the brackets make this a section, and the first =
    // still splits it into "[a" and "b]". Code that must tell sections from keys has to look at
    // both.
    QTest::newRow("section holding =")
        << QByteArray("[a=b]") << true << true << QByteArray("[a") << QByteArray("b]") << false;
    QTest::newRow("key") << QByteArray("iSize W=1024") << false << true << QByteArray("iSize W")
                         << QByteArray("1024") << false;
    QTest::newRow("blanks kept") << QByteArray(" sKey = v ") << false << true
                                 << QByteArray(" sKey ") << QByteArray(" v ") << false;
    QTest::newRow("first = splits")
        << QByteArray("a=b=c") << false << true << QByteArray("a") << QByteArray("b=c") << false;
    QTest::newRow("empty value") << QByteArray("bFlag=") << false << true << QByteArray("bFlag")
                                 << QByteArray() << false;
    // The marker stays in the key name, so ";bFlag" and "bFlag" are different names although both
    // lines are keys.
    QTest::newRow("semicolon key") << QByteArray(";bFlag=1") << false << true
                                   << QByteArray(";bFlag") << QByteArray("1") << true;
    QTest::newRow("slashes key") << QByteArray("//bFlag=1") << false << true
                                 << QByteArray("//bFlag") << QByteArray("1") << true;
    QTest::newRow("one slash") << QByteArray("/bFlag=1") << false << true << QByteArray("/bFlag")
                               << QByteArray("1") << false;
    QTest::newRow("comment without =") << QByteArray("; a comment") << false << false
                                       << QByteArray("; a comment") << QByteArray() << false;
    QTest::newRow("blank line") << QByteArray("   ") << false << false << QByteArray("   ")
                                << QByteArray() << false;
    // The text holds a zero byte, so its length is passed: 7 bytes up to and including the =, plus
    // 4, makes 11. Without it the array would end at the zero.
    QTest::newRow("8-bit bytes") << QByteArray("sNazwa=\xB9\xE6\x00\x81", 11) << false << true
                                 << QByteArray("sNazwa") << QByteArray("\xB9\xE6\x00\x81", 4)
                                 << false;
    // With 70,000 bytes on each side of the =, both the position of the = and the length of the
    // value exceed 65,535, so a 16-bit field could hold neither.
    const QByteArray longKey(70000, 'k');
    const QByteArray longValue(70000, 'v');
    QTest::newRow("long line") << QByteArray(longKey + '=' + longValue) << false << true << longKey
                               << longValue << false;
}

void TestIniLine::kinds()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, section);
    QFETCH(bool, key);
    QFETCH(QByteArray, keyName);
    QFETCH(QByteArray, value);
    QFETCH(bool, disabled);
    const IniLine line(text);
    QCOMPARE(line.isSection(), section);
    QCOMPARE(line.isKey(), key);
    QCOMPARE(line.keyName().toByteArray(), keyName);
    QCOMPARE(line.value().toByteArray(), value);
    QCOMPARE(line.isDisabledKey(), disabled);
    QCOMPARE(line.bytes().toByteArray(), text);
}

void TestIniLine::copyOfSpanOwnsItsBytes()
{
    auto *buffer = new QByteArray("[A]k=1");
    // Offset 3 skips "[A]" and length 3 covers "k=1". The buffer is on the heap so that it can be
    // freed while the copies are still in use.
    const IniLine span = IniLine::fromSpan(buffer->constData() + 3, 3);
    QVERIFY(span.isSpan());
    IniLine copy = span;
    IniLine assigned;
    assigned = span;
    const QByteArray bytes = span.toByteArray();
    QVERIFY(!copy.isSpan());
    delete buffer; // the span dies with its buffer; the copies must not
    QCOMPARE(copy.bytes(), "k=1");
    QCOMPARE(assigned.bytes(), "k=1");
    QCOMPARE(bytes, "k=1");
    QVERIFY(!IniLine(QByteArray("x")).isSpan());
}

void TestIniLine::ownedBytesBelongToTheLine()
{
    // QByteArray shares its data implicitly, so text and line may hold one allocation. The write
    // through text[0] must detach text and leave the line as it was.
    QByteArray text("sKey=value");
    IniLine line(text);
    text[0] = 'X';
    text.clear();
    QCOMPARE(line.bytes(), "sKey=value");
    QVERIFY(!line.isSpan());

    IniLine moved = std::move(line);
    QCOMPARE(moved.bytes(), "sKey=value");
    IniLine other(QByteArray("j=2"));
    other = std::move(moved); // the bytes of "j=2" are freed
    QCOMPARE(other.bytes(), "sKey=value");
    // This is a self-assignment through a second name: releasing the old bytes before taking the
    // new ones would lose them.
    const IniLine &same = other;
    other = same;
    QCOMPARE(other.bytes(), "sKey=value");
    const IniLine copy = other;
    // Emptying the source must leave the earlier copy intact.
    other = IniLine();
    QCOMPARE(copy.bytes(), "sKey=value");
    QVERIFY(other.isEmpty());

    // Bytes without an allocation of their own (raw data, literals) are not copied.
    static const char raw[] = "[Display]";
    // fromRawData() does not copy, so raw has to outlive the line; 9 is the length without the
    // closing zero.
    const IniLine rawLine(QByteArray::fromRawData(raw, 9));
    QVERIFY(rawLine.isSpan());
    QCOMPARE(rawLine.bytes().data(), raw);
    QVERIFY(!IniLine(QByteArray()).isSpan());
    QVERIFY(IniLine(QByteArray("")).isEmpty());
}

QTEST_GUILESS_MAIN(TestIniLine)
#include "tst_iniline.moc"
