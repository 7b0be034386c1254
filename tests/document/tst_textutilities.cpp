/*
 * Table-driven checks of helpers that work on raw bytes rather than on Unicode strings. Each
 * function ending in _data fills the rows, and the slot of the same name fetches one row and makes
 * a single comparison. Many rows sit at the limits of a rule: empty input, NUL bytes, and bytes
 * above 127, which are negative where char is signed. The wildcard matcher gets a further test
 * with very long patterns.
 */
#include "document/TextUtilities.h"

#include <QTest>

class TestTextUtilities : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void padToWidth_data();
    void padToWidth();
    void removeSpaces_data();
    void removeSpaces();
    void stripLowCharacters_data();
    void stripLowCharacters();
    void findCharFrom_data();
    void findCharFrom();
    void matchWildcard_data();
    void matchWildcard();
    void matchWildcardStaysLinearOnManyStars();
    void upperAZChangesOnlyAsciiLetters();
};

void TestTextUtilities::padToWidth_data()
{
    // The values streamed into a row must follow the order and types of these columns, and QFETCH
    // finds them by these names.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected");

    // Trimming comes before padding: "  abc " becomes "abc", and three blanks bring it to 6.
    QTest::newRow("trimmed and padded") << QByteArray("  abc ") << 6 << QByteArray("abc   ");
    QTest::newRow("longer text not cut") << QByteArray(50, 'x') << 48 << QByteArray(50, 'x');
    // Trimming takes control bytes as well as blanks at both ends. That leaves "key", which gets
    // two blanks to reach 5.
    QTest::newRow("control characters trimmed")
        << QByteArray("\t\x01key\r\n", 7) << 5 << QByteArray("key  ");
    QTest::newRow("inner blanks stay") << QByteArray(" a b ") << 4 << QByteArray("a b ");
    QTest::newRow("only blanks") << QByteArray("   ") << 2 << QByteArray("  ");
    QTest::newRow("empty") << QByteArray() << 0 << QByteArray();
    // As signed chars these bytes are below ' ', so a plain signed comparison would trim them
    // away.
    QTest::newRow("bytes above 127 are not blanks")
        << QByteArray("\x81\xa0") << 3 << QByteArray("\x81\xa0 ");
    // The length is given because a literal would otherwise end at the NUL.
    QTest::newRow("NUL inside stays") << QByteArray("a\0b", 3) << 4 << QByteArray("a\0b ", 4);
}

void TestTextUtilities::padToWidth()
{
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    QCOMPARE(PadToWidth(text, width), expected);
}

void TestTextUtilities::removeSpaces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("blanks go") << QByteArray(" C:\\Program Files\\ ")
                               << QByteArray("C:\\ProgramFiles\\");
    // A blank is the byte 32 and nothing else, so the tab survives while the blank after "b" goes.
    QTest::newRow("tabs stay") << QByteArray("a\tb c") << QByteArray("a\tbc");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestTextUtilities::removeSpaces()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(RemoveSpaces(text), expected);
}

void TestTextUtilities::stripLowCharacters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // The blank (32) and "!" (33) are dropped, while "(" is 40 and is the first code kept.
    QTest::newRow("example") << QByteArray("a b!c(d") << QByteArray("abc(d");
    QTest::newRow("codes 0 to 39 go") << QByteArray("\0\r\n\"#$%&'x", 10) << QByteArray("x");
    // The bytes must be compared as unsigned values. As signed ones, 0x80 and 0xFF would be below
    // 40 and vanish.
    QTest::newRow("40 and above stay, high bytes too")
        << QByteArray("()*\x80\xff") << QByteArray("()*\x80\xff");
}

void TestTextUtilities::stripLowCharacters()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(StripLowCharacters(text), expected);
}

void TestTextUtilities::findCharFrom_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    // Positions count from 1, and the start itself is searched: the stars of "a*b*" are at 2 and
    // 4, so starts 1 and 2 both give 2, and start 3 gives 4.
    QTest::newRow("first") << QByteArray("a*b*") << 1 << 2;
    QTest::newRow("from the match itself") << QByteArray("a*b*") << 2 << 2;
    QTest::newRow("after the first") << QByteArray("a*b*") << 3 << 4;
    // 0 means not found, which cannot be mistaken for a position counted from 1.
    QTest::newRow("none after start") << QByteArray("a*b") << 3 << 0;
    QTest::newRow("start beyond end") << QByteArray("a*") << 3 << 0;
    QTest::newRow("empty text") << QByteArray() << 1 << 0;
}

void TestTextUtilities::findCharFrom()
{
    QFETCH(QByteArray, text);
    QFETCH(int, start);
    QFETCH(int, expected);
    QCOMPARE(FindCharFrom(text, '*', start), qsizetype(expected));
}

// The pattern must cover the whole text. The part before the first star has to stand at the
// beginning, and a piece after a star is taken at its first occurrence, with no later one tried.
// This makes some answers differ from those of usual wildcards.
void TestTextUtilities::matchWildcard_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("plain equal") << QByteArray("XXX") << QByteArray("XXX") << true;
    QTest::newRow("plain is whole line")
        << QByteArray("sLanguage=ENGLISH") << QByteArray("sLanguage") << false;
    QTest::newRow("prefix") << QByteArray("sLanguage=ENGLISH") << QByteArray("sLanguage*") << true;
    QTest::newRow("prefix differs") << QByteArray("sLang") << QByteArray("sLanguage*") << false;
    QTest::newRow("suffix") << QByteArray("aaXXX") << QByteArray("*XXX") << true;
    // The first "XXX" is at the very start, which leaves "aXXX" uncovered, so the match fails
    // although the text ends in "XXX".
    QTest::newRow("suffix at first occurrence only")
        << QByteArray("XXXaXXX") << QByteArray("*XXX") << false;
    QTest::newRow("anywhere") << QByteArray("aXXXb") << QByteArray("*XXX*") << true;
    QTest::newRow("anywhere missing") << QByteArray("aXXb") << QByteArray("*XXX*") << false;
    QTest::newRow("star alone") << QByteArray("anything") << QByteArray("*") << true;
    QTest::newRow("star alone on empty") << QByteArray() << QByteArray("*") << true;
    QTest::newRow("A*B ends at first B") << QByteArray("AxxB") << QByteArray("A*B") << true;
    // "B" is taken at the third byte of "AxBxB", and the remaining "xB" has no star to cover it.
    QTest::newRow("A*B with later B") << QByteArray("AxBxB") << QByteArray("A*B") << false;
    QTest::newRow("A*B not starting with A") << QByteArray("xAB") << QByteArray("A*B") << false;
    QTest::newRow("empty pattern on empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("empty pattern on text") << QByteArray("a") << QByteArray() << false;
    // The piece between the two stars is empty and uses up nothing, so "**" acts like one star.
    QTest::newRow("double star") << QByteArray("abc") << QByteArray("a**c") << true;
    QTest::newRow("three pieces") << QByteArray("a1b2c") << QByteArray("a*b*c") << true;
    QTest::newRow("text shorter than head") << QByteArray("a") << QByteArray("abc*") << false;
    QTest::newRow("case counts") << QByteArray("abc") << QByteArray("ABC*") << false;
    QTest::newRow("high bytes") << QByteArray("\xb9\x81z") << QByteArray("*\x81*") << true;
}

void TestTextUtilities::matchWildcard()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, matches);
    QCOMPARE(MatchWildcard(text, pattern), matches);
}

void TestTextUtilities::matchWildcardStaysLinearOnManyStars()
{
    // A recursive or backtracking matcher overflows its stack or takes ages on these.
    const QByteArray stars(100000, '*');
    const QByteArray text(10000, 'a');
    QVERIFY(MatchWildcard(text, stars));
    QVERIFY(!MatchWildcard(text, stars + "a")); // the first "a" is not the last character
    // The one "a" is the last byte, so its first occurrence ends the text and the pattern matches.
    QVERIFY(MatchWildcard(QByteArray(9999, 'b') + 'a', stars + "a"));
    QVERIFY(!MatchWildcard(text, stars + "b"));
    QByteArray alternating;
    for (int i = 0; i < 5000; ++i)
        alternating += "*a";
    // The last piece is "ab", which the text does not contain. The pieces before it use up fewer
    // than 5000 of the 10000 bytes.
    QVERIFY(!MatchWildcard(text, alternating + "b"));
    // The 5000 pieces take one byte each, and the closing star covers the other 5000.
    QVERIFY(MatchWildcard(text, alternating + "*"));
    // The part before the star uses up the whole text, so nothing is left in which to find "x".
    QVERIFY(!MatchWildcard(QByteArray(10000, 'b'), QByteArray(10000, 'b') + "*x"));
}

// "`" and "{" are the neighbours of the range a to z, so they show a limit that is off by one. An
// upper-casing that follows the locale could change 0xB9, which must stay. The explicit length of
// 9 keeps the closing NUL in the comparison.
void TestTextUtilities::upperAZChangesOnlyAsciiLetters()
{
    // Windows-1250: 0xB9 is a small a with ogonek, 0xA5 its capital.
    QCOMPARE(UpperAZ(QByteArrayView("az{`@\xb9\xe6\x81\0", 9)),
             QByteArray("AZ{`@\xb9\xe6\x81\0", 9));
}

QTEST_GUILESS_MAIN(TestTextUtilities)
#include "tst_textutilities.moc"
