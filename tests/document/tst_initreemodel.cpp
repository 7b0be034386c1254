/*
 * Checks that a Qt item model shows an INI document as a tree and stays in step while the document
 * is edited. Edits go in through the document, and their results are read back through the model's
 * indexes, roles and signals. QTest runs the private slots one by one, and each builds its own
 * document and model, so no state passes between them. Most start from the same small sample,
 * whose rows and bytes the expected values rely on.
 */
#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "platform/CodePage.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

class TestIniTreeModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapeAndData();
    void testerThroughMixOfEdits();
    void signalsOfEdits();
    void marksOfAWholeSectionAreToldRunByRun();
    void persistentIndexesFollowTheirNodes();
    void idsHashApart();
    void documentDestroyedFirst();
};

// Gives three top-level nodes, a comment and two sections, where [General] holds two lines and
// [Display] one. The value bytes are Windows-1250 text.
static QByteArray sample()
{
    // The letter d is written as \x64 because a hex escape takes in every hex digit after it, so
    // "\xF3d" would be read as one oversized character.
    return QByteArray("; top\r\n[General]\r\nsLanguage=\xA3\xF3\x64\x9F\r\niSize W=1024\r\n"
                      "[Display]\r\nfGamma=1.0000\r\n");
}

void TestIniTreeModel::shapeAndData()
{
    IniDocument doc;
    IniTreeModel model(&doc);
    doc.setContent(sample());
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 1);
    const QModelIndex general = model.index(1, 0);
    QCOMPARE(model.rowCount(general), 2);
    QVERIFY(model.hasChildren(general));
    QVERIFY(!model.hasChildren(model.index(0, 0)));
    const QModelIndex lang = model.index(0, 0, general);
    QCOMPARE(lang.parent(), general);
    QCOMPARE(model.parent(general), QModelIndex());
    QCOMPARE(lang.data().toString(), QStringLiteral("sLanguage=Łódź"));
    QCOMPARE(lang.data(IniTreeModel::RawBytesRole).toByteArray(),
             QByteArray("sLanguage=\xA3\xF3\x64\x9F"));
    // Counting nodes from zero in document order gives "; top", [General], then sLanguage, so node
    // 2 is the first child of row 1.
    QCOMPARE(model.node(lang), doc.nodeAt(2));
    QCOMPARE(model.indexOf(doc.nodeAt(2)), lang);
    QCOMPARE(model.indexOf(nullptr), QModelIndex());
    QCOMPARE(model.node(QModelIndex()), nullptr);
    QVERIFY(!(model.flags(lang) & Qt::ItemIsEditable));
    QVERIFY(model.flags(lang) & Qt::ItemIsSelectable);
    // Indexes outside the tree must come back invalid: [General] has rows 0 and 1 and a single
    // column.
    QVERIFY(!model.index(2, 0, general).isValid());
    QVERIFY(!model.index(0, 1, general).isValid());
    QVERIFY(!model.index(-1, 0).isValid());
}

void TestIniTreeModel::testerThroughMixOfEdits()
{
    IniDocument doc;
    IniTreeModel model(&doc);
    // Attached before the first setContent, so that reset is checked too. In QtTest mode a broken
    // model rule is reported as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    doc.setContent(sample());
    IniNode *general = doc.child(nullptr, 1);
    IniNode *display = doc.child(nullptr, 2);
    doc.append(general, IniLine(QByteArray("bFlag=1")));
    doc.insert(nullptr, 0, IniLine(QByteArray("; first")));
    // Gives a key line children of its own, two levels deep, so the later moves carry a whole
    // subtree.
    IniNode *sub = doc.append(general->child(0), IniLine(QByteArray("Nowy_klucz=warto\x9C\xE6")));
    doc.append(sub, IniLine(QByteArray("deeper")));
    doc.move(general->child(2), general, 0);
    doc.move(general->child(0), general, 2);
    doc.move(display, nullptr, 0);
    // [General] is already the last of four top-level nodes here, so this move changes nothing. Qt
    // refuses beginMoveRows for a row moved onto itself.
    doc.move(general, nullptr, 3);
    // Moves between parents: the line with its subtree lands after fGamma in [Display], and the
    // next call lifts it to the top level.
    doc.move(general->child(0), display, 1);
    doc.move(display->child(1), nullptr, 1);
    doc.setText(general->child(0), QByteArray("iSize W=800"));
    doc.remove(general->child(0));
    doc.remove(display);
    doc.clear();
    doc.append(nullptr, IniLine(QByteArray("[Only]")));
    doc.setContent(sample());
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(!QTest::currentTestFailed());
}

void TestIniTreeModel::marksOfAWholeSectionAreToldRunByRun()
{
    IniDocument doc;
    IniTreeModel model(&doc);
    doc.setContent("[A]\r\nk=1\r\n[A]\r\nk=2\r\nj=3\r\n[C]\r\nc=1\r\n");
    IniNode *repeated = doc.child(nullptr, 1);
    // The second [A] repeats an earlier name, so its lines start out marked as skipped.
    QCOMPARE(model.indexOf(repeated->child(1)).data(IniTreeModel::GameSkipsRole).toInt(),
             int(GameReading::Reason::RepeatedSection));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Renaming the first [A] leaves the second as the only one, so marks change on nodes whose own
    // text was not touched.
    doc.setText(doc.first(), QByteArray("[B]"));
    // The second [A] and its lines are read now: each is told, in ranges of siblings.
    QSet<const IniNode *> told;
    for (const QList<QVariant> &signal : changed) {
        const QModelIndex from = signal.at(0).toModelIndex();
        const QModelIndex to = signal.at(1).toModelIndex();
        // A dataChanged range may only span siblings, so the rows between its two corners can be
        // walked under one parent.
        QCOMPARE(from.parent(), to.parent());
        QVERIFY(from.row() <= to.row());
        for (int row = from.row(); row <= to.row(); ++row)
            told.insert(model.node(model.index(row, 0, from.parent())));
    }
    for (const IniNode *n : {repeated, repeated->child(0), repeated->child(1)}) {
        QVERIFY(told.contains(n));
        QCOMPARE(model.indexOf(n).data(IniTreeModel::GameSkipsRole).toInt(), 0);
    }
}

void TestIniTreeModel::signalsOfEdits()
{
    IniDocument doc;
    IniTreeModel model(&doc);
    doc.setContent(sample());
    IniNode *general = doc.child(nullptr, 1);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    doc.setText(general->child(1), QByteArray("iSize W=640"));
    // The line's text, apart from the marks of its section (what the game skips) told after it.
    QCOMPARE(changed.at(0).at(2).value<QList<int>>().contains(Qt::DisplayRole), true);
    // Later signals may carry the skip role alone; a repeated text change among them would fail
    // here.
    for (qsizetype i = 1; i < changed.size(); ++i)
        QCOMPARE(changed.at(i).at(2).value<QList<int>>(), QList<int>{IniTreeModel::GameSkipsRole});
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.indexOf(general->child(1)));
    QCOMPARE(model.indexOf(general->child(1)).data().toString(), QStringLiteral("iSize W=640"));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    doc.insert(general, 1, IniLine(QByteArray("j=1")));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(0).toModelIndex(), model.indexOf(general));
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);

    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    doc.move(general->child(0), general, 2); // down: Qt's destination counts the node itself
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.at(0).at(1).toInt(), 0);
    // The document takes the final row, 2, while Qt names the row to insert before, counted with
    // the node still in place. Moving row 0 to the end of three gives 3.
    QCOMPARE(moved.at(0).at(4).toInt(), 3);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    doc.remove(general);
    // One signal for the section's own row covers its children as well.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(0).toModelIndex(), QModelIndex());
    QCOMPARE(removed.at(0).at(1).toInt(), 1);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    doc.setContent(QByteArray("[X]\n"));
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 1);
}

void TestIniTreeModel::persistentIndexesFollowTheirNodes()
{
    IniDocument doc;
    IniTreeModel model(&doc);
    doc.setContent(sample());
    IniNode *general = doc.child(nullptr, 1);
    IniNode *size = general->child(1);
    const QPersistentModelIndex pSize(model.indexOf(size));
    const QPersistentModelIndex pDisplay(model.index(2, 0));
    doc.insert(general, 0, IniLine(QByteArray("a=1")));
    // The line changes parent, and its persistent index must follow it from row 2 of [General] to
    // row 0 of [Display].
    doc.move(size, doc.child(nullptr, 2), 0);
    QCOMPARE(pSize.row(), 0);
    QCOMPARE(model.node(pSize), size);
    QCOMPARE(pSize.parent(), QModelIndex(pDisplay));
    doc.remove(doc.child(nullptr, 2));
    // Removing the section must invalidate the index of the line inside it too, not just the
    // section's own.
    QVERIFY(!pSize.isValid());
    QVERIFY(!pDisplay.isValid());
}

void TestIniTreeModel::idsHashApart()
{
    // Views keep indexes in hash sets; ids that differ only in high bits would share buckets.
    IniDocument doc;
    IniTreeModel model(&doc);
    QByteArray content("[S]\n");
    for (int i = 0; i < 4096; ++i)
        content += "k=1\n";
    doc.setContent(content);
    const QModelIndex section = model.index(0, 0);
    QSet<size_t> low;
    for (int row = 0; row < 4096; ++row)
        low.insert(qHash(model.index(row, 0, section)) & 4095);
    QVERIFY2(low.size() > 2000, QByteArray::number(low.size()).constData());
}

void TestIniTreeModel::documentDestroyedFirst()
{
    // On the heap so it can die before the model; in the other tests the document is declared
    // first and therefore outlives it.
    auto *doc = new IniDocument;
    IniTreeModel model(doc);
    doc->setContent(sample());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    delete doc;
    // Views learn of the loss through a single reset, after which the model must answer as an
    // empty one without touching the deleted document.
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.document(), nullptr);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.index(0, 0).isValid());
}

QTEST_GUILESS_MAIN(TestIniTreeModel)
#include "tst_initreemodel.moc"
