/*
 * Checks the text search of an INI document, first on single lines through LineMatcher, then over
 * whole documents through TreeSearch. findForward and findBackward take a start node and a matcher
 * and return the nearest matching node, or null. The start node is not part of its own search, and
 * neither direction wraps around. The last test edits a large document and takes its expected
 * results from a plain walk over the nodes, so the search has to agree with what the lines hold
 * now, not with the bytes that were loaded.
 */
#include "document/IniDocument.h"
#include "document/TreeSearch.h"

#include <QTest>

class TestTreeSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineMatch_data();
    void lineMatch();
    void walk_data();
    void walk();
    void emptyLineMatchesOnlyAnEmptyPattern();
    void noStartNodeFindsNothing();
    void badInputNeitherCrashesNorHangs();
    void editedDocumentFindsWhatEachLineHolds_data();
    void editedDocumentFindsWhatEachLineHolds();
};

void TestTreeSearch::lineMatch_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeLine");
    QTest::addColumn<bool>("matches");

    const auto row = [](const char *name, const QByteArray &line, const QByteArray &text,
                        bool caseSensitive, bool wholeLine, bool matches) {
        QTest::newRow(name) << line << text << caseSensitive << wholeLine << matches;
    };
    row("substring, case ignored", "iSize W=1024", "size", false, false, true);
    row("substring, case counts", "iSize W=1024", "size", true, false, false);
    row("substring exact case", "iSize W=1024", "Size", true, false, true);
    row("substring at the end", "iSize W=1024", "1024", true, false, true);
    row("substring at the start", "iSize W=1024", "iS", true, false, true);
    row("substring longer than line", "abc", "abcd", false, false, false);
    row("substring whole line", "abc", "ABC", false, false, true);
    row("substring repeated prefix", "aaab", "aab", true, false, true);
    row("search text not trimmed", "a=b", " a", false, false, false);
    row("empty text finds nothing", "abc", "", false, false, false);
    // Ignoring case folds ASCII letters alone: 0xA5 and 0xB9 are the two cases of one letter, yet
    // they do not match, while x and X beside an equal 0xB9 do.
    row("small ogonek does not match capital", "\xa5rednia", "\xb9", false, false, false);
    row("capital ogonek does not match small", "\xb9rednia", "\xa5", false, false, false);
    row("ogonek matches itself", "x\xb9z", "X\xb9Z", false, false, true);
    // The lengths are given because a NUL would end a plain literal. The NUL has to match like
    // another byte.
    row("bytes beyond ASCII", QByteArray("k=\x81\x98\0z", 6), QByteArray("\x98\0Z", 3), false,
        false, true);
    // In whole-line mode the text must account for the entire line, and a star stands for what
    // lies before or after the rest of the text.
    row("whole line plain", "sLanguage=ENGLISH", "sLanguage", false, true, false);
    row("whole line prefix", "sLanguage=ENGLISH", "sLanguage*", false, true, true);
    row("whole line prefix, case ignored", "sLanguage=ENGLISH", "SLANGUAGE*", false, true, true);
    row("whole line prefix, case counts", "sLanguage=ENGLISH", "SLANGUAGE*", true, true, false);
    // The star stops at the first place where XXX fits. Here that is offset 0, which leaves aXXX
    // uncovered, so there is no match although the line also ends in XXX.
    row("whole line first occurrence", "XXXaXXX", "*XXX", false, true, false);
    row("whole line anywhere", "aXXXb", "*xxx*", false, true, true);
    row("whole line equal", "[General]", "[general]", false, true, true);
}

void TestTreeSearch::lineMatch()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeLine);
    QFETCH(bool, matches);
    QCOMPARE(LineMatcher(text, caseSensitive, wholeLine).matches(line), matches);
}

namespace {

// Positions count from 0 in file order, section lines included: [General] is 0 and iSize is 2. In
// kTwoSections the comment line is 0, [B] is 4 and k3=x is 5.
const QByteArray kThreeLines = "[General]\r\nsLanguage=ENGLISH\r\niSize W=1024\r\n";
const QByteArray kTwoSections = "; top\r\n[A]\r\nk1=x\r\nk2=y\r\n[B]\r\nk3=x\r\n";

} // namespace

void TestTreeSearch::walk_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("from");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("found");

    QTest::newRow("selected node skipped")
        << kThreeLines << 0 << QByteArray("GENERAL") << true << -1;
    QTest::newRow("finds below") << kThreeLines << 0 << QByteArray("size") << true << 2;
    QTest::newRow("no wrap forward") << kThreeLines << 2 << QByteArray("General") << true << -1;
    QTest::newRow("from the last node") << kThreeLines << 2 << QByteArray("=") << true << -1;
    QTest::newRow("backward from first") << kThreeLines << 0 << QByteArray("=") << false << -1;
    QTest::newRow("backward finds above")
        << kThreeLines << 2 << QByteArray("general") << false << 0;
    QTest::newRow("backward skips itself") << kThreeLines << 2 << QByteArray("size") << false << -1;
    QTest::newRow("into the next section") << kTwoSections << 2 << QByteArray("=x") << true << 5;
    QTest::newRow("backward across sections")
        << kTwoSections << 5 << QByteArray("=x") << false << 2;
    QTest::newRow("backward to top line") << kTwoSections << 4 << QByteArray("top") << false << 0;
    QTest::newRow("nearest first") << kTwoSections << 0 << QByteArray("k") << true << 2;
}

void TestTreeSearch::walk()
{
    QFETCH(QByteArray, file);
    QFETCH(int, from);
    QFETCH(QByteArray, text);
    QFETCH(bool, forward);
    QFETCH(int, found);

    IniDocument document;
    document.setContent(file);
    const LineMatcher matcher(text, false, false);
    const IniNode *start = document.nodeAt(from);
    // Stops on a wrong start position. A null start finds nothing, so rows that expect -1 would
    // pass without searching.
    QVERIFY(start);
    IniNode *hit = forward ? TreeSearch::findForward(document, start, matcher)
                           : TreeSearch::findBackward(document, start, matcher);
    QCOMPARE(hit ? document.position(hit) : -1, found);
}

void TestTreeSearch::emptyLineMatchesOnlyAnEmptyPattern()
{
    IniDocument document;
    document.setContent("[A]\r\nx=1\r\ny=2\r\n");
    // Loading drops blank lines, so the empty line has to come from an edit.
    document.setText(document.nodeAt(2), QByteArray());
    // As a whole line, the empty text passes over x=1 and finds the emptied line. As a substring
    // it matches no line, not even the empty one.
    const LineMatcher whole(QByteArray(), false, true);
    QCOMPARE(TreeSearch::findForward(document, document.first(), whole), document.nodeAt(2));
    const LineMatcher part(QByteArray(), false, false);
    QCOMPARE(TreeSearch::findForward(document, document.first(), part), nullptr);
}

void TestTreeSearch::noStartNodeFindsNothing()
{
    IniDocument document;
    const LineMatcher matcher("a", false, false);
    QCOMPARE(TreeSearch::findForward(document, nullptr, matcher), nullptr);
    QCOMPARE(TreeSearch::findBackward(document, nullptr, matcher), nullptr);
}

void TestTreeSearch::badInputNeitherCrashesNorHangs()
{
    QByteArray file = "[A]\r\n";
    file += "k=" + QByteArray(10000, 'v') + "\r\n";
    file += QByteArray("n=\x81\x98\0\0\xff", 7) + "\r\n";
    file += QByteArray(10000, '*') + "\r\n";
    IniDocument document;
    document.setContent(file);
    // The NUL bytes and the very long lines neither split a node nor drop one; the expected nodes
    // below rely on positions 0 to 3.
    QCOMPARE(document.count(), 4);

    for (bool caseSensitive : {false, true}) {
        for (bool wholeLine : {false, true}) {
            const LineMatcher longText(QByteArray(10000, 'v'), caseSensitive, wholeLine);
            const IniNode *hit = TreeSearch::findForward(document, document.first(), longText);
            QCOMPARE(hit, wholeLine ? nullptr : document.nodeAt(1));
            // As plain bytes the stars are found in node 3. In whole-line mode they are wildcards,
            // so the first node below the start already matches, and 10000 of them in a row must
            // not make the search hang.
            const LineMatcher stars(QByteArray(10000, '*'), caseSensitive, wholeLine);
            QCOMPARE(TreeSearch::findForward(document, document.first(), stars),
                     wholeLine ? document.nodeAt(1) : document.nodeAt(3));
            const LineMatcher nul(QByteArray("\0\0", 2), caseSensitive, wholeLine);
            QCOMPARE(TreeSearch::findBackward(document, document.last(), nul),
                     wholeLine ? nullptr : document.nodeAt(2));
        }
    }
}

namespace {

// The match a walk line by line finds: what a search over the file's bytes must agree with.
IniNode *lineByLine(const IniDocument &document, const IniNode *from, const LineMatcher &matcher,
                    bool forward)
{
    // Starts beside from, not on it, as TreeSearch does. Going from node to node shows moved,
    // removed and edited lines as they are now.
    for (IniNode *n = forward ? document.next(from) : document.previous(from); n;
         n = forward ? document.next(n) : document.previous(n)) {
        if (matcher.matches(n->text()))
            return n;
    }
    return nullptr;
}

} // namespace

void TestTreeSearch::editedDocumentFindsWhatEachLineHolds_data()
{
    // There is no column for the expected position: lineByLine supplies it for each start node.
    // The texts are picked by what loading and editing do to the file's bytes: gone is in them
    // although its node is removed, and a=1b fits only if two lines are joined without their line
    // end.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("caseSensitive");

    QTest::newRow("in a removed line") << QByteArray("gone") << false;
    QTest::newRow("in a moved line") << QByteArray("moved=") << true;
    QTest::newRow("under a line of a section as loaded") << QByteArray("b=2") << true;
    QTest::newRow("across a line end") << QByteArray("a=1b") << false;
    QTest::newRow("where a CR was dropped") << QByteArray("crlost") << false;
    QTest::newRow("in an edited line, case ignored") << QByteArray("EDITED") << false;
    QTest::newRow("in an edited line, case counts") << QByteArray("EDITED") << true;
    QTest::newRow("in a line edited since") << QByteArray("e2=2") << true;
    QTest::newRow("one letter") << QByteArray("q") << false;
    QTest::newRow("longer than sixteen") << QByteArray("key_number_seventeen_and_more") << false;
    QTest::newRow("at the end of the file") << QByteArray("tail") << false;
    QTest::newRow("far from the start") << QByteArray("filler_2999") << false;
    QTest::newRow("where a CR was dropped, section as loaded") << QByteArray("faraway") << false;
}

void TestTreeSearch::editedDocumentFindsWhatEachLineHolds()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, caseSensitive);

    QByteArray file =
        "top=q\r\n\r\n[A]\r\na=1\r\nb=2\r\ngone=1\r\nKey_Number_Seventeen_And_More=1\r\n";
    file += "cr\rlost=1\r\nmoved=1\r\nedit=me\r\n\r\n\r\n[B]\r\n";
    // Past the size searched in one go, so the search goes on in later stretches.
    for (int i = 0; i < 3000; ++i)
        file += "filler_" + QByteArray::number(i) + "=Q\r\n";
    file += "far_away=1\r\n[D]\r\nd=1\r\nfar\raway=1\r\nd=2\r\n[E]\r\ne1=1\r\ne2=2\r\ne3=3\r\n[C]"
            "\r\nx=1\r\nlast=tail";

    IniDocument document;
    document.setContent(file);
    // The blank line above [A] makes no node, so [A] comes right after top=q.
    IniNode *a = document.nodeAt(1);
    QCOMPARE(a->text(), "[A]");
    // Each index counts on the edits before it. With gone=1 removed, moved=1 slides from 5 to 4;
    // once that has left for [C], edit=me slides to 4 in turn.
    document.remove(a->child(2));                              // gone=1
    document.move(a->child(4), document.child(nullptr, 5), 1); // moved=1 into [C]
    document.setText(a->child(4), "edit=edited");
    document.insert(a, 0, IniLine(QByteArray("inserted=q")));
    document.move(document.child(nullptr, 5), nullptr, 0); // [C] first
    // With [C] in front the top level reads [C], top=q, [A], [B], [D], [E], so [B] is 3 and [E] is
    // 5.
    IniNode *b = document.child(nullptr, 3);
    QCOMPARE(b->text(), "[B]");
    document.move(a->child(2), b->child(1), 0); // b=2 under a filler
    document.setText(document.child(nullptr, 5)->child(1), "e2=edited");

    for (const LineMatcher &matcher : {LineMatcher(text, caseSensitive, false),
                                       LineMatcher(text.toUpper(), caseSensitive, false)}) {
        // Every line around the edits, then a few of the fillers.
        for (int at = 0; at < document.count(); at += at < 20 ? 1 : 700) {
            const IniNode *from = document.nodeAt(at);
            QCOMPARE(TreeSearch::findForward(document, from, matcher),
                     lineByLine(document, from, matcher, true));
            QCOMPARE(TreeSearch::findBackward(document, from, matcher),
                     lineByLine(document, from, matcher, false));
        }
        // The last node is not among the starts above. From here the backward search meets [E] and
        // [D] first, then the long [B].
        QCOMPARE(TreeSearch::findBackward(document, document.last(), matcher),
                 lineByLine(document, document.last(), matcher, false));
    }
}

QTEST_GUILESS_MAIN(TestTreeSearch)
#include "tst_treesearch.moc"
