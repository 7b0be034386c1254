/*
 * Checks what follows from a key's name: its kind, which values suit that kind, and the text under
 * which a line is looked up. The kind comes from the first letter and then selects the value
 * check, which answers 0 for no complaint or a message number: 14 for logical, 15 for whole and 16
 * for real values. The lookup text is made from a complete line. Most cases are table rows; very
 * long values have a test of their own.
 */
#include "document/IniLine.h"
#include "document/KeyKind.h"

#include <QTest>

// Lets KeyKind be a column of test data, which Qt passes around by metatype. It has to stand at
// global scope, ahead of its first use.
Q_DECLARE_METATYPE(KeyKind)

class TestKeyKind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindOfFirstLetter_data();
    void kindOfFirstLetter();
    void valueCheck_data();
    void valueCheck();
    void longValuesDoNotBreakChecks();
    void lookupKey_data();
    void lookupKey();
};

void TestKeyKind::kindOfFirstLetter_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<KeyKind>("kind");
    QTest::newRow("b") << QByteArray("bFull Screen") << KeyKind::Logical;
    QTest::newRow("s") << QByteArray("sLanguage") << KeyKind::Text;
    QTest::newRow("i") << QByteArray("iSize W") << KeyKind::Whole;
    QTest::newRow("f") << QByteArray("fGamma") << KeyKind::Real;
    QTest::newRow("upper-case S is no kind") << QByteArray("SLanguage") << KeyKind::None;
    QTest::newRow("other letter") << QByteArray("uGridsToLoad") << KeyKind::None;
    QTest::newRow("blank first") << QByteArray(" bX") << KeyKind::None;
    // The first character alone decides, so a disabled key has no kind while its marker is still
    // in front.
    QTest::newRow("disabled key") << QByteArray(";bX") << KeyKind::None;
    QTest::newRow("empty") << QByteArray() << KeyKind::None;
    QTest::newRow("high byte") << QByteArray("\xe2x") << KeyKind::None;
}

void TestKeyKind::kindOfFirstLetter()
{
    QFETCH(QByteArray, key);
    QFETCH(KeyKind, kind);
    QCOMPARE(keyKindOf(QByteArrayView(key)), kind);
    // Latin-1 gives each byte the character of the same number, so the byte and the string
    // overload see the same first letter, even for the high byte.
    QCOMPARE(keyKindOf(QStringView(QString::fromLatin1(key))), kind);
}

void TestKeyKind::valueCheck_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("message");

    const auto row = [](const char *name, const char *key, const char *value, int message) {
        QTest::newRow(name) << QString::fromLatin1(key) << QString::fromLatin1(value) << message;
    };
    row("b 0", "bX", "0", 0);
    row("b 1", "bX", "1", 0);
    // "01" passes and "10" does not: leading zeros are harmless, but the number must be 0 or 1.
    row("b 01", "bX", "01", 0);
    row("b 2", "bX", "2", 14);
    row("b 10", "bX", "10", 14);
    row("b blank", "bX", " 1", 14);
    // An empty value draws no message although it is not a number.
    row("b empty is not checked", "bX", "", 0);

    row("i 1024", "iX", "1024", 0);
    row("i signed", "iX", "-5", 0);
    row("i plus", "iX", "+5", 0);
    row("i leading zeros", "iX", "0007", 0);
    // The limits are those of a signed 32-bit integer, and one step beyond either end is refused.
    // The number of digits is no measure, as the row with many leading zeros shows.
    row("i max", "iX", "2147483647", 0);
    row("i min", "iX", "-2147483648", 0);
    row("i above max", "iX", "2147483648", 15);
    row("i below min", "iX", "-2147483649", 15);
    row("i long zeros", "iX", "00000000000000000000001", 0);
    row("i fraction", "iX", "1.5", 15);
    row("i lone sign", "iX", "-", 15);
    row("i hex", "iX", "0x10", 15);
    row("i dollar hex", "iX", "$10", 15);
    row("i blank", "iX", "1 ", 15);
    row("i exponent", "iX", "1e3", 15);

    row("f 75.0", "fX", "75.0", 0);
    row("f comma", "fX", "75,0", 16);
    row("f integer", "fX", "75", 0);
    row("f signed", "fX", "-0.5", 0);
    row("f leading dot", "fX", ".5", 0);
    row("f trailing dot", "fX", "5.", 0);
    row("f exponent", "fX", "1.5e-3", 0);
    row("f exponent upper signed", "fX", "+2E+10", 0);
    row("f exponent without digits", "fX", "1e", 16);
    row("f dot alone", "fX", ".", 16);
    row("f lone sign", "fX", "-", 16);
    row("f two dots", "fX", "1.2.3", 16);
    // Too large and too small are treated differently: 1e999 exceeds the largest double, about
    // 1.8e308, and is refused, while 1e-400 lies below the smallest and counts as zero.
    row("f overflow", "fX", "1e999", 16);
    row("f underflow is zero", "fX", "1e-400", 0);
    // Some number parsers accept the words inf and nan, so they have rows of their own.
    row("f inf", "fX", "inf", 16);
    row("f nan", "fX", "nan", 16);
    row("f blank", "fX", " 1.0", 16);

    row("s anything", "sX", "1,5 abc", 0);
    row("upper-case S unchecked", "SX", "abc", 0);
    row("no kind", "X", "abc", 0);
}

void TestKeyKind::valueCheck()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, message);
    QCOMPARE(valueCheckMessage(keyKindOf(QStringView(key)), value), message);
}

void TestKeyKind::longValuesDoNotBreakChecks()
{
    const QString digits(10000, u'9');
    QCOMPARE(valueCheckMessage(KeyKind::Whole, digits), 15);
    QCOMPARE(valueCheckMessage(KeyKind::Whole, QString(10000, u'0') + u'1'), 0);
    QCOMPARE(valueCheckMessage(KeyKind::Real, digits), 16); // beyond any double
    // Ten thousand decimals are fine, because the value stays close to 1; only size overflows a
    // double, not precision.
    QCOMPARE(valueCheckMessage(KeyKind::Real, QStringLiteral("0.") + digits), 0);
    QCOMPARE(valueCheckMessage(KeyKind::Logical, digits), 14);
}

void TestKeyKind::lookupKey_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("key");

    QTest::newRow("key line") << QByteArray("sLanguage=ENGLISH")
                              << QByteArray("SLANGUAGE").leftJustified(48, ' ');
    // The tab, the blanks and the control byte around the name are dropped, the blank inside it
    // stays. "ISIZE W" has 7 characters, so 41 blanks fill it up to 48.
    QTest::newRow("blanks around key name")
        << QByteArray("\t iSize W \x01= 1024") << QByteArray("ISIZE W").leftJustified(48, ' ');
    // Bytes above 127 stay as they are, so the result does not depend on a code page.
    QTest::newRow("only a-z upper-cased")
        << QByteArray("s\xb9\xe6x=1") << QByteArray("S\xb9\xe6X").leftJustified(48, ' ');
    // 48 is a minimum width, not a limit: a name of 60 characters is neither padded nor cut.
    QTest::newRow("long key not cut") << QByteArray(60, 'a') + "=1" << QByteArray(60, 'A');
    // Lines that are not keys come back unchanged, with their case and outer blanks, and without
    // padding.
    QTest::newRow("section line whole") << QByteArray("[General] ") << QByteArray("[General] ");
    QTest::newRow("comment whole") << QByteArray("  ; note") << QByteArray("  ; note");
    // An = in first place still makes a key, one with an empty name, so 48 blanks remain.
    QTest::newRow("empty key name") << QByteArray("=x") << QByteArray(48, ' ');
    QTest::newRow("bytes kept") << QByteArray("\x81\x98\0", 3) << QByteArray("\x81\x98\0", 3);
}

void TestKeyKind::lookupKey()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, key);
    QCOMPARE(LookupKey(IniLine(line)), key);
}

QTEST_GUILESS_MAIN(TestKeyKind)
#include "tst_keykind.moc"
