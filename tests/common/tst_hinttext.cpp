/*
 * Checks how a hint string is cut at its first bar into a short and a long part, and how the part
 * to be shown turns its bracket codes into HTML. Each test takes its input and expected text from
 * a table: the _data method adds the rows and the method of the same name runs once per row. A new
 * case therefore needs only a new row.
 */
#include "common/HintText.h"

#include <QTest>

class TestHintText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void formatting_data();
    void formatting();
};

void TestHintText::split_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shortHint");
    QTest::addColumn<QString>("longHint");
    QTest::newRow("both") << QStringLiteral("Szukaj|Szukaj w dół") << QStringLiteral("Szukaj")
                          << QStringLiteral("Szukaj w dół");
    QTest::newRow("short only") << QStringLiteral("Zmień język") << QStringLiteral("Zmień język")
                                << QString();
    QTest::newRow("long only") << QStringLiteral("|Klucz b") << QString()
                               << QStringLiteral("Klucz b");
    // Only the first bar separates, so "a|b|c" gives "a" and "b|c".
    QTest::newRow("second bar stays in the long hint")
        << QStringLiteral("a|b|c") << QStringLiteral("a") << QStringLiteral("b|c");
}

void TestHintText::split()
{
    QFETCH(QString, hint);
    const HintText parts = HintText::parse(hint);
    QTEST(parts.shortHint, "shortHint");
    QTEST(parts.longHint, "longHint");
}

void TestHintText::formatting_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("html");
    QTest::newRow("bold ended by []")
        << QStringLiteral("s|[B]X[] y")
        << QStringLiteral("<span style=\"font-weight:bold\">X</span> y");
    // Letters inside one bracket pair share a single span; separate brackets, as in the next row,
    // open one span inside the other.
    QTest::newRow("BU is not B followed by U")
        << QStringLiteral("s|[BU]X")
        << QStringLiteral("<span style=\"font-weight:bold; text-decoration:underline\">X</span>");
    QTest::newRow("nested codes closed by one []")
        << QStringLiteral("s|[B][RED]X[]Y")
        << QStringLiteral("<span style=\"font-weight:bold\"><span style=\"color:#ff0000\">X"
                          "</span></span>Y");
    // The span for "b" has no [] after it: the end of the text closes it, which keeps the HTML
    // balanced.
    QTest::newRow("colours") << QStringLiteral("s|[NAVY]a[][BLACK]b")
                             << QStringLiteral("<span style=\"color:#000080\">a</span>"
                                               "<span style=\"color:#000000\">b</span>");
    // CR LF counts as one line break, as a lone LF does.
    QTest::newRow("line breaks and markup escaped")
        << QStringLiteral("s|a\r\n<b>&\nc") << QStringLiteral("a<br>&lt;b&gt;&amp;<br>c");
    // With no code open, [] closes nothing and leaves no trace in the output.
    QTest::newRow("leading [] is plain text mark")
        << QStringLiteral("Nowa gra|[]Dodawanie") << QStringLiteral("Dodawanie");
    QTest::newRow("short hint when no long one")
        << QStringLiteral("Zmień język") << QStringLiteral("Zmień język");
}

void TestHintText::formatting()
{
    QFETCH(QString, hint);
    QTEST(HintText::parse(hint).whatsThisHtml(), "html");
}

QTEST_GUILESS_MAIN(TestHintText)
#include "tst_hinttext.moc"
