/*
 * Checks the comparison of two INI texts on plain byte arrays, without files or a window. One
 * group of tests compares the complete list of display lines, built here by small helpers from the
 * same pieces the list is made of: rules, titles, dots and key lines. Another checks that key and
 * value can be taken back out of such a line, and the last reads the differences as records of
 * section, key and two values. Two large generated inputs make sure that the faster lookups give
 * the same answers as the small cases.
 */
#include "compare/IniComparison.h"
#include "compare/ProfileView.h"
#include "platform/CodePage.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Rule = QString(37, QLatin1Char('-'));
const QString Dots = QString(37, QLatin1Char('.'));
const QString Title1 = QStringLiteral("*   Plik 1 -> Plik 2    * ");
const QString Title2 = QStringLiteral("*   Plik 2 -> Plik 1    * ");
const QString Spacer = QString(26, QLatin1Char(' '));

// No closing rule is added because the last entry brings its own. When both blocks are present,
// that rule is followed directly by the first rule of block 2.
QStringList block1(const QStringList &lines)
{
    return QStringList{Rule, Title1, Rule} + lines;
}

// Unlike block 1, this header has a fourth line, the spacer, so the first entry stands four rows
// below the block's start.
QStringList block2(const QStringList &lines)
{
    return QStringList{Rule, Title2, Rule, Spacer} + lines;
}

// The value is left out for a key missing in file 1. "iOnly" then gives "iOnly;   * " with three
// blanks, two from the separator and one from the star's own text.
QStringList missing(const QString &key, const QString &value = {})
{
    return {key + QStringLiteral(";  ") + value + QStringLiteral(" * "), Dots, Rule};
}

QStringList differs(const QString &key, const QString &value1, const QString &value2)
{
    return {key + QStringLiteral(";  ") + value1, key + QStringLiteral(";  ") + value2, Rule};
}

// Each "|" becomes a line end, so a text cannot hold that character itself. Without a "|" at the
// end the last line stays unterminated, which the parser is thereby tested on too.
QByteArray ini(const char *text)
{
    return QByteArray(text).replace("|", "\r\n");
}

} // namespace

class TestIniComparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edgeCases_data();
    void edgeCases();
    void lineParts_data();
    void lineParts();
    void layoutOfTheLines();
    void manyKeysInLargeFiles();
    void manyKeysInOtherLetterCase();
    void differencesBySection_data();
    void differencesBySection();
};

void TestIniComparison::edgeCases_data()
{
    QTest::addColumn<QByteArray>("file1");
    QTest::addColumn<QByteArray>("file2");
    QTest::addColumn<QStringList>("lines");

    // Section names, keys and values all match without regard to letter case, and the blanks
    // around " iSize = 10 " do not count.
    QTest::newRow("identical files, values differing in case only")
        << ini("[General]|sName=Gracz|iSize=10|[Display]|bFull=TRUE")
        << ini("[general]|sname=GRACZ| iSize = 10 |[Display]|bFull=true") << QStringList();
    QTest::newRow("a key with 1 and 0")
        << ini("[S]|bOn=1") << ini("[S]|bOn=0") << block1(differs(u"bOn"_s, u"1"_s, u"0"_s));
    QTest::newRow("a key only in file 1")
        << ini("[S]|a=1|iOnly=5") << ini("[S]|a=1") << block1(missing(u"iOnly"_s, u"5"_s));
    QTest::newRow("a key only in file 2")
        << ini("[S]|a=1") << ini("[S]|a=1|iOnly=5") << block2(missing(u"iOnly"_s));
    QTest::newRow("a whole section only in file 2")
        << ini("[S]|a=1") << ini("[S]|a=1|[New]|x=1|y=2")
        << block2(missing(u"x"_s) + missing(u"y"_s));
    // The second pass writes file 2's key with file 1's value and looks for that line with letter
    // case counting. "iSize;  1" is listed but "ISIZE;  1" is not, so it is added, as a single
    // line without a rule. Written alike in both files, the key would appear in block 1 only.
    QTest::newRow("a key in other letter case, other value")
        << ini("[S]|iSize=1") << ini("[S]|ISIZE=2")
        << block1(differs(u"iSize"_s, u"1"_s, u"2"_s)) + block2({u"ISIZE;  1"_s});
    QTest::newRow("both blocks") << ini("[S]|a=1|b=2") << ini("[S]|a=9|c=3")
                                 << block1(differs(u"a"_s, u"1"_s, u"9"_s) +
                                           missing(u"b"_s, u"2"_s)) +
                                        block2(missing(u"c"_s));
    // A key with nothing after "=" is still a key: "j" is reported missing with an empty value.
    QTest::newRow("second file empty: every key of file 1 missing")
        << ini("[A]|k=1|[B]|j=") << QByteArray()
        << block1(missing(u"k"_s, u"1"_s) + missing(u"j"_s));
    QTest::newRow("sections without keys report nothing")
        << ini("[Empty1]|; note|[S]|a=1") << ini("[S]|a=1|[Empty2]|") << QStringList();
    QTest::newRow("Polish letters differing in case only")
        << CodePage::encode(u"[S]\r\nsText=Zażółć\r\n")
        << CodePage::encode(u"[S]\r\nsText=ZAŻÓŁĆ\r\n") << QStringList();
    QTest::newRow("Polish letters differing")
        << CodePage::encode(u"[S]\r\nsText=źle\r\n") << CodePage::encode(u"[S]\r\nsText=zle\r\n")
        << block1(differs(u"sText"_s, u"źle"_s, u"zle"_s));
    QTest::newRow("quotes and blanks are no difference")
        << ini("[S]|s=\"a b\"|t='x'") << ini("[S]|s = a b|t=x") << QStringList();
    // The ";" takes a key out of file 1, so file 2's "bOff" counts as missing there. The "//"
    // stays part of the name, so "//bOld" and "bOld" are two keys, each missing on the other side.
    QTest::newRow("disabled keys are no keys, // ones are keys of their own")
        << ini("[S]|;bOff=1|//bOld=1") << ini("[S]|bOff=1|bOld=1")
        << block1(missing(u"//bOld"_s, u"1"_s)) + block2(missing(u"bOff"_s) + missing(u"bOld"_s));
    // Both lines of file 1 are visited, but the value is looked up by name and the first one wins.
    // The entry thus appears twice with 1, and the 2 is not shown.
    QTest::newRow("a repeated key is listed each time with its first value")
        << ini("[S]|k=1|k=2") << ini("[S]|k=3")
        << block1(differs(u"k"_s, u"1"_s, u"3"_s) + differs(u"k"_s, u"1"_s, u"3"_s));
    // Pass 2 leaves out a line that any line of the list holds, not only an equal one.
    QTest::newRow("pass 2 line held inside a longer line")
        << ini("[S]|iSize=5|xISIZE=5") << ini("[S]|ISIZE=6|xISIZE=7")
        << block1(differs(u"iSize"_s, u"5"_s, u"6"_s) + differs(u"xISIZE"_s, u"5"_s, u"7"_s));
    // A block without entries leaves out its title and rules too, so the list begins with the
    // header of block 2.
    QTest::newRow("only block 2") << ini("[S]|iSize=5") << ini("[S]|iSize=5|[T]|a=1")
                                  << block2(missing(u"a"_s));
    // Sections are looked up without their first "[" and "]": file 1's section "[Odd]" is asked
    // for as "Odd" in both files, and file 1 has no such section.
    QTest::newRow("section name holding brackets")
        << ini("[[Odd]]|k=1") << ini("[Odd]|k=1")
        << block1(differs(u"k"_s, QString(), u"1"_s)) + block2(missing(u"k"_s));
    // Keys are found by section and name, so their position in the file makes no difference.
    QTest::newRow("keys and sections in another order")
        << ini("[A]|a=1|b=2|c=3|[B]|d=4") << ini("[B]|d=4|[A]|c=3|a=1|b=2") << QStringList();
    // Such a key belongs to no section. Its values 1 and 2 differ here, and still nothing is
    // reported.
    QTest::newRow("keys before the first section take no part")
        << ini("k=1|[S]|a=1") << ini("k=2|[S]|a=1") << QStringList();
}

void TestIniComparison::edgeCases()
{
    QFETCH(QByteArray, file1);
    QFETCH(QByteArray, file2);
    QFETCH(QStringList, lines);
    // The views are built from local byte arrays that live until the end of the test, longer than
    // the views themselves.
    const ProfileView view1(file1);
    const ProfileView view2(file2);
    QCOMPARE(IniComparison::CompareINI(view1, view2), lines);
}

void TestIniComparison::lineParts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("value line") << u"iSize;  5"_s << u"iSize"_s << u"5"_s;
    QTest::newRow("missing in file 2") << u"iSize;  5 * "_s << u"iSize"_s << u"5 *"_s;
    QTest::newRow("missing in file 1") << u"iSize;   * "_s << u"iSize"_s << u"*"_s;
    // The first ";" ends the key and later ones belong to the value, so "s;  a;  b" splits into
    // "s" and "a;  b".
    QTest::newRow("value holding ;") << u"s;  a;  b"_s << u"s"_s << u"a;  b"_s;
    // Without a ";" a line has neither key nor value. Callers can tell rules, titles and the
    // spacer from key lines by the empty key.
    QTest::newRow("rule") << Rule << QString() << QString();
    QTest::newRow("title") << Title1 << QString() << QString();
    QTest::newRow("spacer") << Spacer << QString() << QString();
}

void TestIniComparison::lineParts()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(IniComparison::keyOfLine(line), key);
    QCOMPARE(IniComparison::valueOfLine(line), value);
}

// Ties the constants used to build the list to the copies written out here, with their exact
// widths: 37 characters for rules and dots, 26 for titles and spacer. A changed constant then
// shows up by itself and not only inside long lists.
void TestIniComparison::layoutOfTheLines()
{
    QCOMPARE(Title1.size(), 26);
    QCOMPARE(Title2.size(), 26);
    QCOMPARE(QString::fromLatin1(IniComparison::Rule), Rule);
    QCOMPARE(QString::fromLatin1(IniComparison::Dots), Dots);
    QCOMPARE(QString::fromLatin1(IniComparison::Title1), Title1);
    QCOMPARE(QString::fromLatin1(IniComparison::Title2), Title2);
    QCOMPARE(QString::fromLatin1(IniComparison::Spacer), Spacer);
}

// Many sections and keys: the hash lookups must find every key of the other file, whatever its
// position, and the blocks must keep file order.
void TestIniComparison::manyKeysInLargeFiles()
{
    QByteArray file1;
    QByteArray file2;
    QStringList expected1;
    QStringList expected2;
    for (int s = 0; s < 200; ++s) {
        const QByteArray header = "[Section" + QByteArray::number(s) + "]\r\n";
        file1 += header;
        file2 += header;
        for (int k = 0; k < 50; ++k) {
            // The section number is part of the key, so a name occurs in one section only and a
            // match from the wrong section would be noticed.
            const QByteArray key = "iKey" + QByteArray::number(s) + "_" + QByteArray::number(k);
            file1 += key + "=" + QByteArray::number(k) + "\r\n";
            // Of the 10000 keys, key 7 gets another value in every tenth section, which makes 20
            // differences.
            if (k == 7 && s % 10 == 0) {
                expected1 += differs(QString::fromLatin1(key), QString::number(k), u"x"_s);
                file2 += key + "=x\r\n";
            } else if (k == 9 && s % 25 == 0) {
                // Key 9 is left out of file 2 in every 25th section, which makes 8 missing keys.
                // Nothing is added to file 2 in this branch.
                expected1 += missing(QString::fromLatin1(key), QString::number(k));
            } else {
                file2 += key + "=" + QByteArray::number(k) + "\r\n";
            }
        }
        // Five sections, 0, 40, 80, 120 and 160, get a key that only file 2 has. They go to the
        // second list, as block 2 follows after the whole of block 1.
        if (s % 40 == 0) {
            file2 += "sExtra" + QByteArray::number(s) + "=1\r\n";
            expected2 += missing(u"sExtra"_s + QString::number(s));
        }
    }
    const ProfileView view1(file1);
    const ProfileView view2(file2);
    QCOMPARE(IniComparison::CompareINI(view1, view2), block1(expected1) + block2(expected2));
}

// Past the first few, pass 2 answers "held in part by a listed line" from an index of the list;
// the answers must stay those of a search through the whole text.
void TestIniComparison::manyKeysInOtherLetterCase()
{
    QByteArray file1 = "[S]\r\n";
    QByteArray file2 = "[S]\r\n";
    QStringList expected1;
    QStringList expected2;
    QStringList extra2;
    for (int n = 0; n < 100; ++n) {
        const QString number = QString::number(n);
        const QString key = u"kSetting"_s + number;
        const QString value = u"v"_s + number;
        file1 += key.toLatin1() + "=" + value.toLatin1() + "\r\n";
        file2 += key.toUpper().toLatin1() + "=w" + number.toLatin1() + "\r\n";
        // For n = 1 block 1 gets "kSetting1;  v1" and "kSetting1;  w1". The second pass then asks
        // for "KSETTING1;  v1", which no listed line holds.
        expected1 += differs(key, value, u"w"_s + number);
        // For even n a longer key of file 1 holds file 2's line in part.
        if (n % 2 == 0) {
            // For n = 2 the list also gets "xKSETTING2;  v2". It contains "KSETTING2;  v2", so the
            // second pass leaves that line out, although it belongs to another key.
            file1 += "x" + key.toUpper().toLatin1() + "=" + value.toLatin1() + "\r\n";
            file2 += "x" + key.toUpper().toLatin1() + "=z\r\n";
            expected1 += differs(u"x"_s + key.toUpper(), value, u"z"_s);
        } else {
            // Only odd numbers get here, 50 lines in all. As with a single key in other letter
            // case, no rule follows them.
            extra2 += key.toUpper() + u";  "_s + value;
        }
    }
    // Lines in the order of file 2: the odd keys of the list, none of the longer keys.
    expected2 = extra2;
    const ProfileView view1(file1);
    const ProfileView view2(file2);
    QCOMPARE(IniComparison::CompareINI(view1, view2), block1(expected1) + block2(expected2));
}

void TestIniComparison::differencesBySection_data()
{
    // Each difference as "section|key|value1|value2", "-" for a side without the key.
    QTest::addColumn<QByteArray>("file1");
    QTest::addColumn<QByteArray>("file2");
    QTest::addColumn<QStringList>("expected");

    // Here too, section, key and value are compared without regard to letter case.
    QTest::newRow("equal but for letter case")
        << ini("[A]|k=Yes|") << ini("[a]|K=yes|") << QStringList();
    // File 1's keys come first in their own order, whether changed or missing in file 2, and the
    // keys only file 2 has follow.
    QTest::newRow("each side's own keys, with their sections")
        << ini("[A]|k=1|[B]|x=1|") << ini("[B]|x=2|[C]|y=1|")
        << QStringList{u"A|k|1|-"_s, u"B|x|1|2"_s, u"C|y|-|1"_s};
    // The second copy "k=2" gives no entry of its own, unlike in the list of display lines, and
    // the key is spelled as in file 1.
    QTest::newRow("a key written twice counts once, as the first copy reads")
        << ini("[A]|k=1|k=2|") << ini("[A]|K=3|") << QStringList{u"A|k|1|3"_s};
    // File 1's second section "[a]" is the same section as "[A]" and is passed over. Its "j=2"
    // does not count, so "j" is absent on that side even though file 2 holds the same value.
    QTest::newRow("a repeated section reads as its first copy")
        << ini("[A]|k=1|[B]|[a]|j=2|") << ini("[A]|k=1|j=2|") << QStringList{u"A|j|-|2"_s};
}

void TestIniComparison::differencesBySection()
{
    QFETCH(QByteArray, file1);
    QFETCH(QByteArray, file2);
    QFETCH(QStringList, expected);
    const ProfileView view1(file1);
    const ProfileView view2(file2);
    QStringList actual;
    // A side without the key has no value at all, which differs from an empty value: the first
    // becomes "-" and the second would leave nothing between the bars. The test data therefore
    // uses "-" for no real value.
    for (const IniComparison::Difference &d : IniComparison::differences(view1, view2))
        actual.append(QString::fromLatin1(d.section + '|' + d.key + '|' + d.value1.value_or("-") +
                                          '|' + d.value2.value_or("-")));
    QCOMPARE(actual, expected);
}

// No widget is used, so the test runs without a graphical application object.
QTEST_GUILESS_MAIN(TestIniComparison)
#include "tst_inicomparison.moc"
