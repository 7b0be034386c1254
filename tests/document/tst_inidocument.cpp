/*
 * Feeds small INI texts to a document, edits the tree and compares it with lists written out by
 * hand, where an entry such as 1:k=1 is a node's depth and its text. The pointers returned by
 * first, child, nodeAt, insert and append are kept across edits, since a node must stay usable
 * while others come and go around it. Positions count through the tree from the top, children
 * right after their parent, while rows count inside one parent's list. Reading and observing use
 * the same document class, so one Recorder can log each change as text and compare the order of
 * calls.
 */
#include "TreeDump.h"
#include "document/IniDocument.h"
#include "document/IniDocumentObserver.h"

#include <QTest>

using Lines = QByteArrayList;

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once for each row.
class TestIniDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineRules_data();
    void lineRules();
    void unchangedLinesAreSpans();
    void linesCopiedOutOutliveTheDocument();
    void insertAndAppend();
    void removeTakesChildrenAndLeavesHandlesReadable();
    void handlesSurviveEditsAround();
    void move_data();
    void move();
    void refusedMoves();
    void treeOrderPositions();
    void setText();
    void observerSeesEachChangeBeforeAndAfter();
    void editedAndLongLinesCopiedOut();
    void nodesGainingAndLosingChildrenKeepTheirRows();
    void everyNodeFindsItselfInLargeDocuments();
};

// Takes a C string, so the content ends at the first NUL. Bytes with a NUL inside must go to
// setContent with their length, as the rows of lineRules do.
static IniDocument *build(IniDocument &doc, const char *content)
{
    doc.setContent(QByteArray(content));
    return &doc;
}

// The node's bytes are those of the file, not a copy.
static bool inFile(const IniDocument &doc, const IniNode *node)
{
    // Compares addresses, not contents: equal bytes held elsewhere give false. An empty text gives
    // false too, as it has no byte whose place could be checked.
    const QByteArrayView file = doc.fileBytes();
    const char *at = node->text().data();
    return !node->text().isEmpty() && at >= file.data() &&
           at + node->text().size() <= file.data() + file.size();
}

void TestIniDocument::lineRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Lines>("tree");

    // An empty file gives no node at all, not one empty line.
    QTest::newRow("empty file") << QByteArray() << Lines{};
    QTest::newRow("crlf") << QByteArray("[A]\r\nk=1\r\n[B]\r\nj=2\r\n")
                          << Lines{"0:[A]", "1:k=1", "0:[B]", "1:j=2"};
    QTest::newRow("lf only") << QByteArray("[A]\nk=1\n[B]\nj=2\n")
                             << Lines{"0:[A]", "1:k=1", "0:[B]", "1:j=2"};
    QTest::newRow("no line end at all") << QByteArray("k=1") << Lines{"0:k=1"};
    QTest::newRow("last line without end") << QByteArray("[A]\r\nk=1") << Lines{"0:[A]", "1:k=1"};
    // As for the profile functions: a line the game reads is a line of the tree.
    QTest::newRow("lone cr ends a line")
        << QByteArray("[A]\r\nk=1\r2\r\n\rj=3\r\r\n") << Lines{"0:[A]", "1:k=1", "1:2", "1:j=3"};
    QTest::newRow("cr at file end") << QByteArray("[A]\r\nk=1\r") << Lines{"0:[A]", "1:k=1"};
    // Each CR and each LF ends a line by itself, so these six bytes end six lines of no length,
    // and none of them becomes a node.
    QTest::newRow("only cr lines") << QByteArray("\r\n\r\r\n\r") << Lines{};
    QTest::newRow("empty lines skipped")
        << QByteArray("\r\n[A]\r\n\r\n\nk=1\n\n") << Lines{"0:[A]", "1:k=1"};
    // Only a line of no bytes is dropped. One space or tab is enough to make a node, and its text
    // keeps those blanks.
    QTest::newRow("blank line kept")
        << QByteArray("[A]\r\n   \r\n\t\r\nk=1\r\n") << Lines{"0:[A]", "1:   ", "1:\t", "1:k=1"};
    // The game reads on past a 0x1A, a blank to it.
    QTest::newRow("ctrl-z is a byte of its line") << QByteArray("[A]\r\nk=1\r\nj=\x1A"
                                                                "2\r\n[B]\r\n")
                                                  << Lines{"0:[A]", "1:k=1",
                                                           "1:j=\x1A"
                                                           "2",
                                                           "0:[B]"};
    // A section needs its bracket as the first byte. With 0x1A in front the line is no section, so
    // the line after it stays at depth 0. The literals of the row above are split after \x1A
    // because the digit 2 would be read as part of the hex escape; here the bracket ends the
    // escape.
    QTest::newRow("ctrl-z first") << QByteArray("\x1A[A]\r\n\x1A\r\n")
                                  << Lines{"0:\x1A[A]", "0:\x1A"};
    // Line ends are found sixteen bytes at a time: CR and LF on both sides of a block's end.
    QTest::newRow("line ends across blocks")
        << QByteArray("[A]\r\nkkkkkkkkkk\r\nj=1\r2\r\nm=abcdefghijklm\r\r\nlast\r")
        << Lines{"0:[A]", "1:kkkkkkkkkk", "1:j=1", "1:2", "1:m=abcdefghijklm", "1:last"};
    // The first line takes 5 bytes and the second 16, so y= starts at byte 21 and the 0x1A is byte
    // 39, inside the third block of sixteen. It must not end the line or the file there either.
    QTest::newRow("ctrl-z in a later block")
        << QByteArray("[A]\r\nx=0123456789ab\r\ny=0123456789abcdef\x1Az=1\r\n")
        << Lines{"0:[A]", "1:x=0123456789ab", "1:y=0123456789abcdef\x1Az=1"};
    // Until a section comes there is no parent to hang a line on, so comments and keys alike go to
    // the top level.
    QTest::newRow("lines before first section")
        << QByteArray("; comment\r\nkey=1\r\n[A]\r\nk=1\r\n")
        << Lines{"0:; comment", "0:key=1", "0:[A]", "1:k=1"};
    QTest::newRow("no section at all")
        << QByteArray("a\r\nb=1\r\nc\r\n") << Lines{"0:a", "0:b=1", "0:c"};
    // An opening bracket alone does not start a section: [B hangs under [A], and so does the key
    // after it.
    QTest::newRow("bracket without closing is a child")
        << QByteArray("[A]\r\n[B\r\nk=1\r\n") << Lines{"0:[A]", "1:[B", "1:k=1"};
    QTest::newRow("blank before bracket is a child")
        << QByteArray("[A]\r\n [B]\r\nk=1\r\n") << Lines{"0:[A]", "1: [B]", "1:k=1"};
    // A closing bracket anywhere in the line is enough here. What follows it stays in the node's
    // text, with or without a blank between.
    QTest::newRow("section with trailing text")
        << QByteArray("[A] ; x\r\nk=1\r\n[B]x\r\n") << Lines{"0:[A] ; x", "1:k=1", "0:[B]x"};
    QTest::newRow("section without keys")
        << QByteArray("[A]\r\n[B]\r\nk=1\r\n") << Lines{"0:[A]", "0:[B]", "1:k=1"};
    // The lengths are given because a NUL would end a C string: 6 bytes for the section line, then
    // k=, four bytes and CR LF make 14. The expected entry is 8 bytes long, its 1: included.
    QTest::newRow("nul and 8-bit bytes kept")
        << QByteArray("[\xA5\xB9]\r\nk=\x00\x81\x98\xFF\r\n", 14)
        << Lines{"0:[\xA5\xB9]", QByteArray("1:k=\x00\x81\x98\xFF", 8)};
}

void TestIniDocument::lineRules()
{
    QFETCH(QByteArray, content);
    QFETCH(Lines, tree);
    IniDocument doc;
    // A node from before must be gone after setContent; if it stayed, it would show up in the dump
    // and in the count.
    doc.append(nullptr, IniLine(QByteArray("left over")));
    doc.setContent(content);
    QCOMPARE(dumpTree(doc), tree);
    // The count takes in nodes of all depths, so it equals the number of dumped lines and not the
    // number of top level nodes.
    QCOMPARE(doc.count(), tree.size());
    QCOMPARE(doc.isEmpty(), tree.isEmpty());
}

void TestIniDocument::unchangedLinesAreSpans()
{
    IniDocument doc;
    // The lone CR splits the second line, so the section has three children: k=1, 2 and j=2. The
    // one that starts right after a bare CR must be a span of the file as well.
    build(doc, "[A]\r\nk=1\r2\r\nj=2\r\n");
    const IniNode *section = doc.first();
    QVERIFY(inFile(doc, section));
    QVERIFY(inFile(doc, section->child(0)));
    QVERIFY(inFile(doc, section->child(1)));
    QVERIFY(inFile(doc, section->child(2)));
    // New text cannot lie in the file's bytes, so the edited node leaves them while the file
    // itself stays as it was read.
    doc.setText(section->child(2), QByteArray("j=3"));
    QVERIFY(!inFile(doc, section->child(2)));
}

void TestIniDocument::linesCopiedOutOutliveTheDocument()
{
    IniLine line;
    QByteArray bytes;
    {
        // The document dies at the end of this block while line and bytes live on. Both must own
        // their bytes by then; a view from text() would point into freed memory.
        IniDocument doc;
        build(doc, "[A]\r\nsKey=value\r\n");
        line = doc.first()->child(0)->line();
        bytes = doc.first()->line().toByteArray();
    }
    QCOMPARE(line.bytes(), "sKey=value");
    QCOMPARE(bytes, QByteArray("[A]"));
}

void TestIniDocument::insertAndAppend()
{
    IniDocument doc;
    build(doc, "[A]\r\nk=1\r\n[B]\r\n");
    IniNode *a = doc.first();
    IniNode *b = doc.child(nullptr, 1);
    // Row 1 is where [B] stands, so the new node goes in front of it and [B] moves to row 2. The
    // pointer b still means [B], which is why the next append lands under it.
    doc.insert(nullptr, 1, IniLine(QByteArray("new")));
    doc.append(b, IniLine(QByteArray("j=2")));
    IniNode *sub = doc.append(a->child(0), IniLine(QByteArray("deep")));
    doc.insert(a, 0, IniLine(QByteArray("first")));
    // The top level is now top, [A], new and [B], rows 0 to 3. That is why the insert at row 99
    // further down ends up at row 4.
    doc.insert(nullptr, 0, IniLine(QByteArray("top")));
    QCOMPARE(dumpTree(doc),
             (Lines{"0:top", "0:[A]", "1:first", "1:k=1", "2:deep", "0:new", "0:[B]", "1:j=2"}));
    QCOMPARE(doc.count(), 8);
    QCOMPARE(sub->parent()->text(), "k=1");
    QCOMPARE(sub->topLevelAncestor(), a);
    QCOMPARE(a->topLevelAncestor(), a);
    QCOMPARE(sub->depth(), 2);
    // The last node is the last one in tree order: the child of [B], not [B] itself.
    QCOMPARE(doc.last(), b->child(0));
    // A row past the end appends.
    QCOMPARE(doc.insert(nullptr, 99, IniLine(QByteArray("end")))->row(), 4);
}

void TestIniDocument::removeTakesChildrenAndLeavesHandlesReadable()
{
    IniDocument doc;
    build(doc, "top\r\n[A]\r\nk=1\r\nj=2\r\n[B]\r\ni=3\r\n");
    IniNode *a = doc.child(nullptr, 1);
    IniNode *k = a->child(0);
    IniNode *b = doc.child(nullptr, 2);
    // A node two levels down shows that a removal takes the whole subtree and not only the direct
    // children.
    IniNode *deep = doc.append(k, IniLine(QByteArray("deep")));
    doc.remove(a);
    QCOMPARE(dumpTree(doc), (Lines{"0:top", "0:[B]", "1:i=3"}));
    QCOMPARE(doc.count(), 3);
    // The pointers to removed nodes are still read from here on. Such a node is not contained, has
    // row -1 and an empty text, but its memory must stay valid as long as the document lives.
    QVERIFY(!doc.contains(a));
    QVERIFY(!doc.contains(k));
    QVERIFY(!doc.contains(deep));
    QVERIFY(doc.contains(b));
    QCOMPARE(b->row(), 1);
    QCOMPARE(a->row(), -1);
    doc.remove(a); // a second removal changes nothing
    doc.remove(nullptr);
    // A removed node takes no children: append returns null and the count does not change.
    QCOMPARE(doc.append(k, IniLine(QByteArray("orphan"))), nullptr);
    // Setting the text of a removed node does nothing, so the text read next is still empty and
    // not k=2.
    doc.setText(k, QByteArray("k=2"));
    QCOMPARE(k->text(), "");
    QCOMPARE(doc.count(), 3);
    doc.remove(b->child(0));
    QVERIFY(!b->hasChildren());
    doc.remove(b);
    doc.remove(doc.first());
    QVERIFY(doc.isEmpty());
    QCOMPARE(doc.first(), nullptr);
    QCOMPARE(doc.last(), nullptr);
}

void TestIniDocument::handlesSurviveEditsAround()
{
    IniDocument doc;
    QByteArray content;
    // 50 sections of 30 keys each, so every section has rows 0 to 29 before the edits.
    for (int s = 0; s < 50; ++s) {
        content += "[S" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 30; ++k)
            content += "iKey" + QByteArray::number(k) + "=" + QByteArray::number(s) + "\r\n";
    }
    doc.setContent(content);
    IniNode *s10 = doc.child(nullptr, 10);
    IniNode *key = s10->child(15);
    // Each insert at row 0 pushes the key down by one: from row 15 to 2015. The thousand removals
    // after it bring the key back to 1015.
    for (int i = 0; i < 2000; ++i)
        doc.insert(s10, 0, IniLine(QByteArray("x=") + QByteArray::number(i)));
    for (int i = 0; i < 1000; ++i)
        doc.remove(s10->child(0));
    // Section 3 stands before section 10, so its removal makes row 10 into 9, and the insert at
    // the very top makes it 10 again.
    doc.remove(doc.child(nullptr, 3));
    doc.insert(nullptr, 0, IniLine(QByteArray("top")));
    QCOMPARE(key->text(), "iKey15=10");
    QCOMPARE(key->row(), 1015);
    QCOMPARE(key->parent(), s10);
    QCOMPARE(s10->row(), 10);
    QCOMPARE(doc.nodeAt(doc.position(key)), key);
}

void TestIniDocument::move_data()
{
    // With the content of move() the positions are [A] 0, a1 1, a2 2, a3 3, [B] 4, b1 5 and [C] 6.
    // The row is the one the node has after the move, counted in a list it has already been taken
    // out of.
    QTest::addColumn<int>("from");     // position of the node to move
    QTest::addColumn<int>("toParent"); // position of the new parent, -1 for the top level
    QTest::addColumn<int>("row");
    QTest::addColumn<Lines>("tree");

    // [A] a1 a2 a3 [B] b1 [C]
    QTest::newRow("key down inside its section")
        << 1 << 0 << 1 << Lines{"0:[A]", "1:a2", "1:a1", "1:a3", "0:[B]", "1:b1", "0:[C]"};
    // Without a1 the list holds a2 and a3, so row 2 is the end and the highest row allowed. Row 3,
    // the old length, would be refused.
    QTest::newRow("key to the end of its section")
        << 1 << 0 << 2 << Lines{"0:[A]", "1:a2", "1:a3", "1:a1", "0:[B]", "1:b1", "0:[C]"};
    QTest::newRow("key up") << 3 << 0 << 0
                            << Lines{"0:[A]", "1:a3", "1:a1", "1:a2", "0:[B]", "1:b1", "0:[C]"};
    QTest::newRow("key into another section")
        << 2 << 4 << 0 << Lines{"0:[A]", "1:a1", "1:a3", "0:[B]", "1:a2", "1:b1", "0:[C]"};
    // The top level holds [A], [B] and [C], so row 2 puts the key before [C]. It then follows b1
    // in the file but is no child of [B].
    QTest::newRow("key to the top level")
        << 2 << -1 << 2 << Lines{"0:[A]", "1:a1", "1:a3", "0:[B]", "1:b1", "0:a2", "0:[C]"};
    QTest::newRow("key under a key")
        << 5 << 1 << 0 << Lines{"0:[A]", "1:a1", "2:b1", "1:a2", "1:a3", "0:[B]", "0:[C]"};
    QTest::newRow("section with its block down")
        << 0 << -1 << 1 << Lines{"0:[B]", "1:b1", "0:[A]", "1:a1", "1:a2", "1:a3", "0:[C]"};
    QTest::newRow("section with its block up")
        << 4 << -1 << 0 << Lines{"0:[B]", "1:b1", "0:[A]", "1:a1", "1:a2", "1:a3", "0:[C]"};
    QTest::newRow("last section first")
        << 6 << -1 << 0 << Lines{"0:[C]", "0:[A]", "1:a1", "1:a2", "1:a3", "0:[B]", "1:b1"};
    // The new parent is looked up while [B] is still in front of it, hence position 6 for [C]. Its
    // key goes along and ends up one level deeper.
    QTest::newRow("section under another")
        << 4 << 6 << 0 << Lines{"0:[A]", "1:a1", "1:a2", "1:a3", "0:[C]", "1:[B]", "2:b1"};
    // A move to the place the node already has succeeds; it is not one of the refused moves.
    QTest::newRow("to its own place")
        << 2 << 0 << 1 << Lines{"0:[A]", "1:a1", "1:a2", "1:a3", "0:[B]", "1:b1", "0:[C]"};
}

void TestIniDocument::move()
{
    QFETCH(int, from);
    QFETCH(int, toParent);
    QFETCH(int, row);
    QFETCH(Lines, tree);
    IniDocument doc;
    build(doc, "[A]\na1\na2\na3\n[B]\nb1\n[C]\n");
    // Both nodes are looked up before the move, since positions shift with it. Afterwards only the
    // pointers still name the same nodes.
    IniNode *node = doc.nodeAt(from);
    IniNode *parent = toParent < 0 ? nullptr : doc.nodeAt(toParent);
    const QByteArray text = node->text().toByteArray();
    QVERIFY(doc.move(node, parent, row));
    QCOMPARE(dumpTree(doc), tree);
    QCOMPARE(node->text(), text);
    QCOMPARE(node->parent(), parent);
    QCOMPARE(node->row(), row);
    QCOMPARE(doc.count(), 7);
    // Position and nodeAt must undo each other for all seven nodes, also for those the move only
    // pushed aside.
    for (int i = 0; i < doc.count(); ++i)
        QCOMPARE(doc.position(doc.nodeAt(i)), i);
}

void TestIniDocument::refusedMoves()
{
    IniDocument doc;
    build(doc, "[A]\na1\n[B]\nb1\n");
    IniNode *a = doc.first();
    IniNode *a1 = a->child(0);
    IniNode *b = doc.child(nullptr, 1);
    const Lines before = dumpTree(doc);
    QVERIFY(!doc.move(a, a, 0));         // under itself
    QVERIFY(!doc.move(a, a1, 0));        // under its own child
    // Taken out of its list, a1 leaves it empty, so row 0 is the only valid one and row 1 is
    // already past the end.
    QVERIFY(!doc.move(a1, a, 1));        // past the end of its own list
    // [B] holds one key, so a node from elsewhere may go to row 0 or 1, and 2 is too far.
    QVERIFY(!doc.move(a1, b, 2));        // past the end of another list
    QVERIFY(!doc.move(a1, nullptr, -1)); // before the start
    QVERIFY(!doc.move(nullptr, nullptr, 0));
    doc.remove(b);
    QVERIFY(!doc.move(a1, b, 0)); // under a removed node
    QVERIFY(!doc.move(b, nullptr, 0));
    QCOMPARE(dumpTree(doc), (Lines{"0:[A]", "1:a1"}));
    QCOMPARE(before.size(), 4);
}

void TestIniDocument::treeOrderPositions()
{
    IniDocument doc;
    build(doc, "top\n[A]\na1\na2\n[B]\n[C]\nc1\n");
    // Position 2 is a1. Its new child takes position 3, and the next line uses that to hang a
    // third level under it.
    doc.append(doc.nodeAt(2), IniLine(QByteArray("a1x")));
    doc.append(doc.nodeAt(3), IniLine(QByteArray("a1xx")));
    const Lines order{"top", "[A]", "a1", "a1x", "a1xx", "a2", "[B]", "[C]", "c1"};
    QCOMPARE(doc.count(), order.size());
    const IniNode *prev = nullptr;
    int i = 0;
    // Walks forward and checks four things at each step: the text, the position, the node at that
    // position and the way back. The node before the first one is null, hence the start value of
    // prev.
    for (const IniNode *n = doc.first(); n; n = doc.next(n), ++i) {
        QCOMPARE(n->text(), order.at(i));
        QCOMPARE(doc.position(n), i);
        QCOMPARE(doc.nodeAt(i), n);
        QCOMPARE(doc.previous(n), prev);
        prev = n;
    }
    QCOMPARE(i, order.size());
    QCOMPARE(doc.last(), prev);
    QCOMPARE(doc.next(doc.last()), nullptr);
    QCOMPARE(doc.nodeAt(-1), nullptr);
    QCOMPARE(doc.nodeAt(order.size()), nullptr);
    QCOMPARE(doc.next(nullptr), nullptr);
    QCOMPARE(doc.previous(nullptr), nullptr);
}

void TestIniDocument::setText()
{
    IniDocument doc;
    build(doc, "[A]\r\nk=1\r\n");
    IniNode *k = doc.first()->child(0);
    doc.setText(k, QByteArray("k =2"));
    QCOMPARE(k->text(), "k =2");
    // The key name is everything before the equals sign, blanks included, so "k =2" has a name of
    // two characters.
    QCOMPARE(k->line().keyName(), "k ");
    // setContent skips empty lines, so a node with no text can only come from an edit like this
    // one.
    doc.setText(k, QByteArray()); // an edit may leave a line empty
    QCOMPARE(dumpTree(doc), (Lines{"0:[A]", "1:"}));
}

namespace {

// Writes each call down as one line of text. A question mark stands for a call made before the
// change, the same word without it for the call after.
class Recorder : public IniDocumentObserver
{
public:
    Lines events;
    // Must be set before the observer is told of a reset, since documentReset reads the count
    // through it.
    const IniDocument *doc = nullptr;

    // A null node means the top level as a parent.
    QByteArray where(const IniNode *n) const
    {
        return n ? n->text().toByteArray() : QByteArray("top");
    }
    void documentAboutToBeReset() override { events << "reset?"; }
    // Reads the count during the call, which shows that the new tree is already in place by then.
    void documentReset() override { events << "reset " + QByteArray::number(doc->count()); }
    void nodeAboutToBeInserted(IniNode *parent, int row) override
    {
        events << "insert? " + where(parent) + ' ' + QByteArray::number(row);
    }
    void nodeInserted(IniNode *node) override { events << "inserted " + where(node); }
    // The node's text can still be read at this point. After the removal it is empty, so the
    // closing call gets only the parent and the row.
    void nodeAboutToBeRemoved(IniNode *node) override { events << "remove? " + where(node); }
    void nodeRemoved(IniNode *parent, int row) override
    {
        events << "removed " + where(parent) + ' ' + QByteArray::number(row);
    }
    void nodeAboutToBeMoved(IniNode *node, IniNode *newParent, int row) override
    {
        events << "move? " + where(node) + ' ' + where(newParent) + ' ' + QByteArray::number(row);
    }
    void nodeMoved(IniNode *node) override
    {
        events << "moved " + where(node) + ' ' + QByteArray::number(node->row());
    }
    void nodeTextChanged(IniNode *node) override { events << "text " + where(node); }
    void documentDestroyed() override { events << "destroyed"; }
};

} // namespace

void TestIniDocument::observerSeesEachChangeBeforeAndAfter()
{
    Recorder rec;
    {
        // The document lives in the inner block and the recorder outside it, so the recorder is
        // still there to hear of the destruction.
        IniDocument doc;
        rec.doc = &doc;
        doc.addObserver(&rec);
        doc.addObserver(&rec); // once is enough
        build(doc, "[A]\nk=1\n[B]\n");
        IniNode *a = doc.first();
        doc.insert(a, 1, IniLine(QByteArray("j=2")));
        doc.move(a->child(0), a, 1);
        doc.move(a, nullptr, 0); // already there: nothing to tell
        doc.setText(a->child(0), QByteArray("j=3"));
        // [A] has two children by now, yet a single pair of calls tells of the whole subtree.
        doc.remove(a);
        // Clearing is told as a reset, with the count already 0 in the second call.
        doc.clear();
        QCOMPARE(rec.events, (Lines{"reset?", "reset 3", "insert? [A] 1", "inserted j=2",
                                    "move? k=1 [A] 1", "moved k=1 1", "text j=3", "remove? [A]",
                                    "removed top 0", "reset?", "reset 0"}));
        rec.events.clear();
        doc.removeObserver(&rec);
        doc.append(nullptr, IniLine(QByteArray("x")));
        QVERIFY(rec.events.isEmpty());
        // Added again only to hear the document's end: the log was emptied above, so that one
        // event is all it may hold.
        doc.addObserver(&rec);
    }
    QCOMPARE(rec.events, Lines{"destroyed"});
}

void TestIniDocument::editedAndLongLinesCopiedOut()
{
    const QByteArray longLine = "s=" + QByteArray(100000, 'x');
    IniLine edited;
    IniLine afterCr;
    IniLine longCopy;
    {
        IniDocument doc;
        // The lone CR makes j and =2 two lines, so [A] has the children k=1, j, =2 and the long
        // line, rows 0 to 3.
        doc.setContent("[A]\r\nk=1\r\nj\r=2\r\n" + longLine + "\r\n");
        IniNode *k = doc.first()->child(0);
        doc.setText(k, QByteArray("k=2"));
        QVERIFY(!inFile(doc, k));
        // Taken after the edit, this copy comes from text that is not in the file's bytes, unlike
        // the two copies after it. The second edit below must not reach it.
        edited = k->line();
        afterCr = doc.first()->child(2)->line();
        longCopy = doc.first()->child(3)->line();
        QVERIFY(inFile(doc, doc.first()->child(3)));
        doc.setText(k, QByteArray("k=3")); // the copy keeps what it was given
    }
    QCOMPARE(edited.bytes(), "k=2");
    QCOMPARE(afterCr.bytes(), "=2");
    QCOMPARE(longCopy.bytes(), longLine);
    QCOMPARE(longCopy.size(), longLine.size());
}

// Every node is where its parent, its row and its position say.
static void verifyLinks(const IniDocument &doc)
{
    // Counts along with the walk, so a node lost, linked twice or visited in the wrong order shows
    // as a wrong position, or as a wrong total at the end.
    int position = 0;
    for (const IniNode *n = doc.first(); n; n = doc.next(n), ++position) {
        QCOMPARE(doc.child(n->parent(), n->row()), n);
        QCOMPARE(doc.nodeAt(position), n);
        QCOMPARE(doc.position(n), position);
        for (int i = 0; i < n->childCount(); ++i)
            QCOMPARE(n->child(i)->parent(), n);
    }
    QCOMPARE(position, doc.count());
}

void TestIniDocument::nodesGainingAndLosingChildrenKeepTheirRows()
{
    IniDocument doc;
    build(doc, "[A]\r\nk=1\r\nj=2\r\n[B]\r\n");
    IniNode *a = doc.first();
    IniNode *k = a->child(0);
    IniNode *j = a->child(1);
    IniNode *b = doc.child(nullptr, 1);
    IniNode *deep = doc.append(k, IniLine(QByteArray("deep")));
    QCOMPARE(k->row(), 0);
    QCOMPARE(deep->row(), 0);
    doc.insert(a, 0, IniLine(QByteArray("first")));
    QCOMPARE(k->row(), 1);
    QCOMPARE(j->row(), 2);
    // j leaves [A] for row 0 under k and pushes deep to row 1. k itself keeps row 1 in [A], behind
    // first.
    QVERIFY(doc.move(j, k, 0));
    QCOMPARE(j->row(), 0);
    QCOMPARE(deep->row(), 1);
    QCOMPARE(j->parent(), k);
    verifyLinks(doc);
    QVERIFY(doc.move(k, b, 0)); // with everything under it
    QCOMPARE(k->row(), 0);
    QCOMPARE(b->row(), 1);
    QCOMPARE(a->childCount(), 1);
    // The moves neither add nor drop nodes: [A], first, [B], k=1, j=2 and deep.
    QCOMPARE(doc.count(), 6);
    doc.remove(j);
    doc.remove(deep);
    QVERIFY(!k->hasChildren());
    QCOMPARE(k->row(), 0);
    verifyLinks(doc);
    doc.insert(nullptr, 0, IniLine(QByteArray("top")));
    QCOMPARE(a->row(), 1);
    QCOMPARE(b->row(), 2);
    QCOMPARE(dumpTree(doc), (Lines{"0:top", "0:[A]", "1:first", "0:[B]", "1:k=1"}));
    // k went under [B] earlier, so it goes with it, and top, [A] and first are left.
    doc.remove(b);
    QCOMPARE(b->row(), -1);
    QCOMPARE(k->row(), -1);
    QCOMPARE(doc.count(), 3);
    verifyLinks(doc);
}

void TestIniDocument::everyNodeFindsItselfInLargeDocuments()
{
    // Lines before the first section, sections empty, short and long.
    const int lengths[] = {0, 1, 3, 50, 5000, 2, 70, 3000, 1, 400};
    QByteArray content = "top=1\r\n; before\r\n";
    int lines = 2;
    for (int s = 0; s < int(std::size(lengths)); ++s) {
        content += "[S" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < lengths[s]; ++k)
            content += "iKey" + QByteArray::number(k) + "=" + QByteArray::number(s) + "\r\n";
        lines += 1 + lengths[s];
    }
    IniDocument doc;
    doc.setContent(content);
    QCOMPARE(doc.count(), lines);
    // The two lines before the first section are top level nodes too, so section s stands at row s
    // + 2: S4 at 6 and S7 at 9.
    QCOMPARE(doc.childCount(nullptr), 2 + int(std::size(lengths)));
    IniNode *s4 = doc.child(nullptr, 6);
    IniNode *s7 = doc.child(nullptr, 9);
    QCOMPARE(s4->childCount(), 5000);
    QCOMPARE(s4->child(4999)->text(), "iKey4999=4");
    QCOMPARE(s7->child(1234)->text(), "iKey1234=7");
    verifyLinks(doc);
    // A failed check in verifyLinks returns only from that function. Without this line the test
    // would go on with broken links.
    QVERIFY(!QTest::currentTestFailed());

    IniNode *moved = s7->child(2999);
    IniNode *kept = s4->child(2500);
    doc.insert(s4, 2500, IniLine(QByteArray("x=1")));
    // The insert at row 2500 pushed the kept key to 2501, and this move to row 0 pushes it to
    // 2502. The key removed from S7 below makes up for the inserted one, so the total is
    // unchanged.
    QVERIFY(doc.move(moved, s4, 0));
    doc.remove(s7->child(0));
    QVERIFY(doc.move(s7, nullptr, 0));
    QCOMPARE(kept->row(), 2502);
    QCOMPARE(kept->text(), "iKey2500=4");
    QCOMPARE(moved->parent(), s4);
    QCOMPARE(doc.count(), lines);
    verifyLinks(doc);
    QVERIFY(!QTest::currentTestFailed());

    // Sections whose lines are untouched, moved under another and removed with their lines.
    IniNode *s9 = doc.child(nullptr, 11);
    // S7 now stands at row 0, so the sections that were in front of it are one row further on: S3
    // went from 5 to 6. S9 stood behind S7 and keeps row 11.
    IniNode *s3 = doc.child(nullptr, 6);
    IniNode *line9 = s9->child(399);
    QCOMPARE(s3->text(), "[S3]");
    IniNode *line3 = s3->child(49);
    QVERIFY(doc.move(s9, s4, 1));
    QCOMPARE(line9->parent(), s9);
    QCOMPARE(line9->row(), 399);
    QCOMPARE(line9->topLevelAncestor(), s4);
    QCOMPARE(line9->text(), "iKey399=9");
    doc.remove(s3);
    QVERIFY(!doc.contains(line3));
    QCOMPARE(line3->row(), -1);
    QVERIFY(line3->text().isEmpty());
    // The section line and its 50 keys are gone, which makes 51.
    QCOMPARE(doc.count(), lines - 51);
    verifyLinks(doc);
}

// Runs the tests without a GUI application. The moc output is included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"
