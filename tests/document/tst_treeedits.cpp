/*
 * Checks the edits that TreeEdits makes to an IniDocument: adding, duplicating, deleting and
 * moving lines, and finding the visible line above another. Trees are written as short strings.
 * build turns one into a document, an edit runs on the node at a given position, and dump turns
 * the result back into a string to compare. Positions count lines from 0 in tree order, including
 * lines hidden under a collapsed one. Moves also take a predicate saying which nodes are expanded,
 * so the same tree can give different results.
 */
#include "common/MessageTable.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/TreeEdits.h"

#include <QBuffer>
#include <QSet>
#include <QTest>

namespace {

// A tree written as lines joined by "|", each line's depth given by leading ">" signs.
void build(IniDocument &document, const QString &tree)
{
    document.clear();
    // Holds the chain of ancestors of the line being added, with the top level at index 0. An
    // entry may be at most one level deeper than the one before it, because the parent is taken
    // from the end of this chain.
    std::vector<IniNode *> parents;
    // Splitting an empty string still yields one empty entry, which would add a blank line instead
    // of leaving the document empty.
    if (tree.isEmpty())
        return;
    for (const QString &entry : tree.split(u'|')) {
        qsizetype depth = 0;
        while (depth < entry.size() && entry.at(depth) == u'>')
            ++depth;
        // Cuts the chain back to the ancestors of this line. In "[A]|>k1|>>x|>k2" the chain is
        // [A], k1, x when k2 arrives with depth 1, so it shrinks to [A] and k2 becomes a sibling
        // of k1.
        parents.resize(std::size_t(depth));
        IniNode *parent = depth == 0 ? nullptr : parents.back();
        parents.push_back(document.append(parent, IniLine(entry.mid(depth).toLatin1())));
    }
}

// Walks the nodes in document order and writes them in the notation build reads, so one string
// comparison checks text, order and depth together.
QString dump(const IniDocument &document)
{
    QStringList lines;
    for (const IniNode *n = document.first(); n; n = document.next(n))
        lines << QString(n->depth(), u'>') + QString::fromLatin1(n->text());
    return lines.join(u'|');
}

// Every node expanded except those at the given positions (joined by ",").
TreeEdits::IsExpanded expandedExcept(const IniDocument &document, const QString &collapsed)
{
    QSet<const IniNode *> closed;
    // Empty parts must be skipped, because toInt gives 0 for a part without a number and would
    // mark the first line as collapsed.
    for (const QString &p : collapsed.split(u',', Qt::SkipEmptyParts))
        closed.insert(document.nodeAt(p.toInt()));
    // The set is captured by value since the predicate outlives this function. It holds node
    // pointers rather than positions, so a collapsed line stays collapsed while lines move around
    // it.
    return [closed](const IniNode *n) {
        return !closed.contains(n);
    };
}

} // namespace

class TestTreeEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edit_data();
    void edit();
    void lineAddedAfterLastKeyBelongsToItsSectionOnceSaved();
    void visibleLineAbove_data();
    void visibleLineAbove();
    void emptyTreeAndStaleNodes();
    void longAndOddLines();
};

void TestTreeEdits::edit_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("collapsed"); // positions joined by ","; the rest is expanded
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("changed");

    // Rows give only what differs from the common case: one run, everything expanded, and a change
    // expected. A position of -1 means that no line is selected.
    const auto row = [](const char *name, const char *tree, const char *command, int position,
                        const char *expected, bool changed = true, int times = 1,
                        const char *collapsed = "") {
        QTest::newRow(name) << QString::fromLatin1(tree) << QString::fromLatin1(command) << position
                            << QString::fromLatin1(collapsed) << times
                            << QString::fromLatin1(expected) << changed;
    };

    // Adding a line.
    row("add on a section followed by another", "[A]|>a1|>a2|[B]|>b1", "add", 0,
        "[A]|>a1|>a2|NEW|[B]|>b1");
    // On a section the new line goes after the whole block, at top level. On other lines it goes
    // directly below, at the depth of the line that follows: beside a2 when added on a1, but at
    // top level after the last key, where a section or nothing follows.
    row("add on the last section with keys", "[A]|>a1|[B]|>b1", "add", 2, "[A]|>a1|[B]|>b1|NEW");
    row("add on the last key of a section", "[A]|>a1|>a2|[B]", "add", 2, "[A]|>a1|>a2|NEW|[B]");
    row("add on the very last line", "[A]|>a1", "add", 1, "[A]|>a1|NEW");
    row("add on a key in the middle", "[A]|>a1|>a2", "add", 1, "[A]|>a1|>NEW|>a2");
    row("add on a line before the first section", ";c|[A]|>a1", "add", 0, ";c|NEW|[A]|>a1");
    row("add on a key with lines under it", "[A]|>k|>>s", "add", 1, "[A]|>k|>>NEW|>>s");
    row("add on a lone section", "[A]", "add", 0, "[A]|NEW");

    // Adding a sub-line.
    row("sub-line under a section", "[A]|>a1|[B]", "sub", 0, "[A]|>a1|>Nowy|[B]");
    // A sub-line becomes the last child of the selected line, even if that line had no children;
    // without a selection it goes to the end of the top level.
    row("sub-line under a key", "[A]|>a1|>a2", "sub", 1, "[A]|>a1|>>Nowy|>a2");
    row("sub-line without a selection", "[A]|>a1", "sub", -1, "[A]|>a1|Nowy");

    // Duplicating.
    row("duplicate a section line", "[A]|>a1|>a2|[B]", "dup", 0, "[A]|>a1|>a2|;[A]|[B]");
    // The copy gets a leading ";" and lands where an added line would. A section is copied without
    // its keys, and a line already starting with ";" gets a second one.
    row("duplicate a key", "[A]|>a1|>a2", "dup", 1, "[A]|>a1|>;a1|>a2");
    row("duplicate the last line", "[A]|>a1", "dup", 1, "[A]|>a1|;a1");
    row("duplicate a disabled key", "[A]|>;a=1", "dup", 1, "[A]|>;a=1|;;a=1");

    // Deleting.
    row("delete a section removes its keys", "[A]|>a1|[B]|>b1", "del", 0, "[B]|>b1");
    row("delete a key", "[A]|>a1|>a2", "del", 1, "[A]|>a2");
    row("delete the only line", "[A]", "del", 0, "");

    // Moving up.
    row("up: second key swaps", "[A]|>k1|>k2|>k3", "up", 2, "[A]|>k2|>k1|>k3");
    // The visible line above the first key is its own section header, and a key does not move out
    // over it, so nothing changes.
    row("up: first key stays", "[A]|>k1|>k2", "up", 1, "[A]|>k1|>k2", false);
    row("up: section before an expanded section", "[A]|>a1|[B]|>b1", "up", 2, "[B]|>b1|[A]|>a1");
    row("up: section before a collapsed section", "[A]|>a1|[B]|>b1", "up", 2, "[B]|>b1|[A]|>a1",
        true, 1, "0");
    row("up: first line of the tree stays", "[A]|>a1|[B]", "up", 0, "[A]|>a1|[B]", false);
    row("up: section over a top-level comment", ";c|[A]|>a1|[B]", "up", 1, "[A]|>a1|;c|[B]");
    // A key moving up takes the place and depth of the visible line above it. With k1 expanded
    // that line is x, so k2 ends up under k1; with k1 collapsed it is k1 itself, and k2 stays at
    // depth 1.
    row("up: key under a key with expanded lines", "[A]|>k1|>>x|>k2", "up", 3, "[A]|>k1|>>k2|>>x");
    row("up: key under a key with collapsed lines", "[A]|>k1|>>x|>k2", "up", 3, "[A]|>k2|>k1|>>x",
        true, 1, "1");
    row("up: first line under a key goes before that key", "[A]|>k1|>>x", "up", 2, "[A]|>x|>k1");
    row("up: twice", "[A]|>k1|>k2|>k3", "up", 3, "[A]|>k3|>k1|>k2", true, 2);

    // Moving down.
    row("down: second of three keys, once", "[A]|>k1|>k2|>k3|[B]", "down", 2,
        "[A]|>k1|>k3|>k2|[B]");
    // The first move already makes k2 the last key of [A], so the second finds nowhere to go. The
    // row still counts as changed because only the first move is judged.
    row("down: second of three keys, twice", "[A]|>k1|>k2|>k3|[B]", "down", 2,
        "[A]|>k1|>k3|>k2|[B]", true, 2);
    row("down: first key", "[A]|>k1|>k2|>k3", "down", 1, "[A]|>k2|>k1|>k3");
    row("down: last key stays", "[A]|>k1|>k2|[B]", "down", 2, "[A]|>k1|>k2|[B]", false);
    row("down: next-to-last key of the last section", "[A]|>k1|>k2", "down", 1, "[A]|>k2|>k1");
    row("down: next-to-last section, last without keys", "[A]|>a1|[B]|>b1|[C]", "down", 2,
        "[A]|>a1|[C]|[B]|>b1");
    row("down: section swaps with the next block", "[A]|>a1|[B]|>b1|[C]|>c1", "down", 0,
        "[B]|>b1|[A]|>a1|[C]|>c1");
    row("down: next-to-last section, last with keys", "[A]|>a1|[B]|>b1", "down", 0,
        "[B]|>b1|[A]|>a1");
    row("down: last section stays", "[A]|>a1|[B]|>b1", "down", 2, "[A]|>a1|[B]|>b1", false);
    row("down: top-level comment", ";c|[A]|>a1", "down", 0, "[A]|>a1|;c");
    // k1 has a line of its own and k2 follows at the same depth, yet the move is refused and the
    // tree must come out untouched.
    row("down: block not two-level at its end stays", "[A]|>k1|>>x|>k2|[B]", "down", 1,
        "[A]|>k1|>>x|>k2|[B]", false);
    // Moving down past an expanded key that has lines puts k1 in as the first of those lines, one
    // level deeper than before.
    row("down: key before a key with lines", "[A]|>k1|>k2|>>x|>k3", "down", 1,
        "[A]|>k2|>>k1|>>x|>k3");
}

void TestTreeEdits::edit()
{
    QFETCH(QString, tree);
    QFETCH(QString, command);
    QFETCH(int, position);
    QFETCH(QString, collapsed);
    QFETCH(int, times);
    QFETCH(QString, expected);
    QFETCH(bool, changed);

    IniDocument document;
    build(document, tree);
    const TreeEdits::IsExpanded isExpanded = expandedExcept(document, collapsed);

    // Fetched once before the loop, so repeated moves follow the same node and not whatever line
    // now stands at that position.
    IniNode *selected = document.nodeAt(position);
    bool anyChange = false;
    for (int i = 0; i < times; ++i) {
        if (command == u"add") {
            anyChange = TreeEdits::addLine(document, selected, "NEW") != nullptr;
        } else if (command == u"sub") {
            anyChange = TreeEdits::addSubLine(document, selected, "Nowy") != nullptr;
        } else if (command == u"dup") {
            anyChange = TreeEdits::duplicateLine(document, selected) != nullptr;
        } else if (command == u"del") {
            anyChange = TreeEdits::deleteLine(document, selected);
        } else {
            const TreeEdits::MoveResult result =
                command == u"up" ? TreeEdits::moveUp(document, selected, isExpanded)
                                 : TreeEdits::moveDown(document, selected, isExpanded);
            // Repeats act on the selected line, as the tree's click makes it current again.
            if (i == 0)
                anyChange = result.moved != nullptr;
            // A refused move reports no moved node but must still name a current line, so the
            // selection is not lost.
            QVERIFY(result.current != nullptr);
        }
    }
    QCOMPARE(dump(document), expected);
    QCOMPARE(anyChange, changed);
}

void TestTreeEdits::lineAddedAfterLastKeyBelongsToItsSectionOnceSaved()
{
    IniDocument document;
    document.setContent("[A]\r\na1=1\r\na2=2\r\n[B]\r\nb=1\r\n");
    // Position 2 is a2=2, the last key of [A], so the new line is top level in the tree although
    // it stands between a2 and [B]. The file has no depth, only order, so reading it back puts the
    // line under [A].
    IniNode *added = TreeEdits::addLine(document, document.nodeAt(2), "new=1");
    QVERIFY(added && added->isTopLevel());

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(IniFileIo::write(document, buffer, QStringLiteral("x.ini"), MessageTable()),
             QString());
    QCOMPARE(buffer.data(), QByteArray("[A]\r\na1=1\r\na2=2\r\nnew=1\r\n[B]\r\nb=1\r\n"));
    IniDocument reloaded;
    reloaded.setContent(buffer.data());
    QCOMPARE(dump(reloaded), QStringLiteral("[A]|>a1=1|>a2=2|>new=1|[B]|>b=1"));
}

void TestTreeEdits::visibleLineAbove_data()
{
    QTest::addColumn<QString>("collapsed");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("above");

    // Tree: [A] | >k1 | >>x | >>>y | >k2 | [B]
    QTest::newRow("all expanded, deepest line") << "" << 4 << 3;
    // Collapsing k1 hides positions 2 and 3, so the line visible above k2 is k1 at position 1.
    QTest::newRow("collapsed key") << "1" << 4 << 1;
    QTest::newRow("collapsed middle level") << "2" << 4 << 2;
    QTest::newRow("collapsed section, next section") << "0" << 5 << 0;
    QTest::newRow("hidden line shows its highest collapsed ancestor") << "0,1" << 4 << 0;
    QTest::newRow("first child: its parent") << "" << 1 << 0;
    QTest::newRow("first line: none") << "" << 0 << -1;
}

void TestTreeEdits::visibleLineAbove()
{
    QFETCH(QString, collapsed);
    QFETCH(int, position);
    QFETCH(int, above);
    IniDocument document;
    build(document, QStringLiteral("[A]|>k1|>>x|>>>y|>k2|[B]"));
    const IniNode *found = TreeEdits::visibleLineAbove(document, document.nodeAt(position),
                                                       expandedExcept(document, collapsed));
    // Maps a null result to -1, the value the table uses for no line above.
    QCOMPARE(found ? document.position(found) : -1, above);
}

void TestTreeEdits::emptyTreeAndStaleNodes()
{
    IniDocument document;
    const auto expanded = [](const IniNode *) {
        return true;
    };
    // Without a selection, every edit except adding a sub-line must refuse and leave the document
    // empty.
    QCOMPARE(TreeEdits::addLine(document, nullptr, "x"), nullptr);
    QCOMPARE(TreeEdits::duplicateLine(document, nullptr), nullptr);
    QVERIFY(!TreeEdits::deleteLine(document, nullptr));
    QCOMPARE(TreeEdits::moveUp(document, nullptr, expanded).moved, nullptr);
    QCOMPARE(TreeEdits::moveDown(document, nullptr, expanded).moved, nullptr);
    QCOMPARE(document.count(), 0);
    // A sub-line without a selection starts an empty tree.
    QVERIFY(TreeEdits::addSubLine(document, nullptr, "Nowy_klucz=1"));
    QCOMPARE(dump(document), QStringLiteral("Nowy_klucz=1"));

    build(document, QStringLiteral("[A]|>k1|>k2"));
    // The pointer is kept after its node has left the document. Each edit must recognise that it
    // no longer belongs there and report failure; the final dump shows that k2 was left alone.
    IniNode *removed = document.nodeAt(1);
    document.remove(removed);
    QCOMPARE(TreeEdits::addLine(document, removed, "x"), nullptr);
    QCOMPARE(TreeEdits::addSubLine(document, removed, "x"), nullptr);
    QCOMPARE(TreeEdits::duplicateLine(document, removed), nullptr);
    QVERIFY(!TreeEdits::deleteLine(document, removed));
    QCOMPARE(TreeEdits::moveUp(document, removed, expanded).moved, nullptr);
    QCOMPARE(TreeEdits::moveDown(document, removed, expanded).moved, nullptr);
    QCOMPARE(dump(document), QStringLiteral("[A]|>k2"));
}

void TestTreeEdits::longAndOddLines()
{
    IniDocument document;
    // The explicit length keeps the trailing zero byte, which a plain C string would drop.
    // Together with the bytes above 127 it checks that lines are copied as raw bytes.
    const QByteArray odd("k=\x81\x98\0", 5);
    const QByteArray longLine = QByteArray(10000, 'k') + '=' + QByteArray(10000, 'v');
    document.setContent("[A]\r\n" + odd + "\r\n" + longLine + "\r\n");
    IniNode *copy = TreeEdits::duplicateLine(document, document.nodeAt(1));
    QCOMPARE(copy->text(), ';' + odd);
    QCOMPARE(document.nodeAt(1)->text(), odd);
    const auto expanded = [](const IniNode *) {
        return true;
    };
    // The copy took position 2, so the long line is now at 3, the last line. It cannot go down,
    // but one step up swaps it with the copy.
    QVERIFY(TreeEdits::moveDown(document, document.nodeAt(3), expanded).moved == nullptr);
    QVERIFY(TreeEdits::moveUp(document, document.nodeAt(3), expanded).moved);
    QCOMPARE(document.nodeAt(2)->text(), longLine);
}

// The edits work on the document alone, so no GUI application is created. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTreeEdits)
#include "tst_treeedits.moc"
