#include "TestFiles.h"
#include "descriptions/dbase/DbfDataset.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A memo file damaged in its middle: the first record's memo lost its end mark, so reading it
// runs on through the padding into the next record's memo, which does have one.
class TestDbaseMemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aMemoWithoutItsEndMarkIsNotReadAsTheNextOne();
    void editingItNeverOverwritesTheNextRecordsMemo();
    void twoRecordsOnOneMemoBlockAreNotEditedTogether();
    void aMemoRunningIntoTheNextUsedBlockIsUnreadable();
    void intactMemosAreStillRewrittenInPlace();
    void aLargeTableReportsItsFirstBadMemoPointer_data();
    void aLargeTableReportsItsFirstBadMemoPointer();

private:
    bool openDamaged(DbfDataset &dataset);
    // Gives the first memo its end marks back; returns the memo file's bytes.
    QByteArray mendMemoFile();
    QByteArray memoOf(DbfDataset &dataset, quint32 recno);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDbaseMemo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    DbfDataset dataset;
    dataset.setFolder(m_dir->path());
    dataset.setFileName(u"Oblivion_PLK.dbf"_s);
    QVERIFY(dataset.createTable({u"klucz;C;48;0"_s, u"tekst;M;10;0"_s}));
    for (const auto &[key, text] :
         {std::pair{"SFIRST", "first description"}, std::pair{"SSECOND", "second description"}}) {
        QVERIFY(dataset.append());
        QVERIFY(dataset.setFieldText(u"klucz"_s, key));
        QVERIFY(dataset.writeMemo(u"tekst"_s, text));
        QVERIFY2(dataset.post(), qPrintable(dataset.errorString()));
    }
    dataset.close();

    // Block 1 holds the first memo, block 2 the second; the first loses its two end marks.
    const QString dbt = m_dir->filePath(u"Oblivion_PLK.dbt"_s);
    QByteArray bytes = readAll(dbt);
    QCOMPARE(bytes.mid(512, 17), QByteArray("first description"));
    QCOMPARE(bytes.mid(512 + 17, 2), QByteArray("\x1A\x1A"));
    QCOMPARE(bytes.mid(1024, 18), QByteArray("second description"));
    bytes.replace(512 + 17, 2, "  ");
    QVERIFY(writeAll(dbt, bytes));
}

void TestDbaseMemo::cleanup()
{
    m_dir.reset();
}

bool TestDbaseMemo::openDamaged(DbfDataset &dataset)
{
    dataset.setFolder(m_dir->path());
    dataset.setFileName(u"Oblivion_PLK.dbf"_s);
    return dataset.open();
}

QByteArray TestDbaseMemo::mendMemoFile()
{
    const QString dbt = m_dir->filePath(u"Oblivion_PLK.dbt"_s);
    QByteArray memo = readAll(dbt);
    memo.replace(512 + 17, 2, "\x1A\x1A");
    return writeAll(dbt, memo) ? memo : QByteArray();
}

QByteArray TestDbaseMemo::memoOf(DbfDataset &dataset, quint32 recno)
{
    if (!dataset.first())
        return "(no record)";
    while (dataset.recordNumber() != recno) {
        if (!dataset.next())
            return "(no record)";
    }
    QByteArray text;
    if (!dataset.readMemo(u"tekst"_s, text))
        return "(unreadable)";
    return text;
}

// The reader takes everything up to the second memo's end mark as the first record's text, so
// the description area shows the other key's description as part of this one.
void TestDbaseMemo::aMemoWithoutItsEndMarkIsNotReadAsTheNextOne()
{
    DbfDataset dataset;
    QVERIFY(openDamaged(dataset));
    QByteArray first = memoOf(dataset, 1);
    QVERIFY2(!first.contains("second description"),
             qPrintable(u"record 1 reads as \"%1\""_s.arg(
                 QString::fromLatin1(first.replace('\0', "").simplified()))));
    // Unreadable, and the damage is named; the next memo is still its own.
    QCOMPARE(first, QByteArray("(unreadable)"));
    QVERIFY2(dataset.errorString().contains(u"no end mark before block 2"_s),
             qPrintable(dataset.errorString()));
    QCOMPARE(dataset.memoSize(u"tekst"_s), -1);
    QVERIFY(dataset.isReadOnly());
    QVERIFY2(dataset.readOnlyReason().contains(u"block 1"_s), qPrintable(dataset.readOnlyReason()));
    QCOMPARE(memoOf(dataset, 2), QByteArray("second description"));
    QVERIFY(!dataset.edit());
}

// Worse: the rewrite in place believes the old text owns both blocks, and the new text lands on
// the second record's memo. The engine must not write into a memo file found damaged.
void TestDbaseMemo::editingItNeverOverwritesTheNextRecordsMemo()
{
    {
        DbfDataset dataset;
        QVERIFY(openDamaged(dataset));
        QVERIFY(dataset.first());
        QCOMPARE(dataset.recordNumber(), quint32(1));
        const QByteArray longer = "edited " + QByteArray(600, 'x');
        // Either the engine refuses, or it writes the new text somewhere of its own.
        if (dataset.edit() && dataset.writeMemo(u"tekst"_s, longer))
            dataset.post();
        dataset.close();
    }
    DbfDataset reopened;
    QVERIFY(openDamaged(reopened));
    QCOMPARE(memoOf(reopened, 2), QByteArray("second description"));
}

// Cross-linked records (two memo pointers naming one block) are damage of another kind: the
// rewrite in place changes the other record's description along with the edited one.
void TestDbaseMemo::twoRecordsOnOneMemoBlockAreNotEditedTogether()
{
    // An intact memo file, and record 2 pointing at record 1's block.
    QVERIFY(!mendMemoFile().isEmpty());
    const QString dbf = m_dir->filePath(u"Oblivion_PLK.dbf"_s);
    QByteArray table = readAll(dbf);
    const qsizetype second = table.lastIndexOf("         2");
    QVERIFY(second > 0);
    table.replace(second, 10, "         1");
    QVERIFY(writeAll(dbf, table));
    {
        DbfDataset dataset;
        QVERIFY(openDamaged(dataset));
        QVERIFY(dataset.isReadOnly());
        QVERIFY2(dataset.readOnlyReason().contains(u"records 1 and 2"_s) &&
                     dataset.readOnlyReason().contains(u"block 1"_s),
                 qPrintable(dataset.readOnlyReason()));
        QCOMPARE(memoOf(dataset, 2), QByteArray("first description"));
        QVERIFY(dataset.first());
        if (dataset.edit() && dataset.writeMemo(u"tekst"_s, "edited"))
            dataset.post();
        dataset.close();
    }
    DbfDataset reopened;
    QVERIFY(openDamaged(reopened));
    QCOMPARE(memoOf(reopened, 2), QByteArray("first description"));
}

// A record pointing into the second block of another record's long text: that text no longer
// owns its second block, so it is read as damaged rather than over the other memo's start.
void TestDbaseMemo::aMemoRunningIntoTheNextUsedBlockIsUnreadable()
{
    const QString dbt = m_dir->filePath(u"Oblivion_PLK.dbt"_s);
    QByteArray memo = readAll(dbt);
    memo.truncate(512);
    const QByteArray longText = QByteArray(700, 'a');
    memo += longText + "\x1A\x1A" + QByteArray(2 * 512 - 702, '\0');
    memo.replace(0, 4, QByteArray("\x03\0\0\0", 4));
    QVERIFY(writeAll(dbt, memo));
    // Record 2 still points to block 2.
    const QString dbf = m_dir->filePath(u"Oblivion_PLK.dbf"_s);
    const QByteArray table = readAll(dbf);
    {
        DbfDataset dataset;
        QVERIFY(openDamaged(dataset));
        QCOMPARE(memoOf(dataset, 2), QByteArray(700 - 512, 'a'));
        QCOMPARE(memoOf(dataset, 1), QByteArray("(unreadable)"));
        QVERIFY(dataset.isReadOnly());
        QVERIFY(!dataset.edit());
    }
    QCOMPARE(readAll(dbt), memo);
    QCOMPARE(readAll(dbf), table);
}

// Without damage the bounds change nothing: a text that fits its old blocks stays there, the
// memo after it untouched.
void TestDbaseMemo::intactMemosAreStillRewrittenInPlace()
{
    const QByteArray memo = mendMemoFile();
    QVERIFY(!memo.isEmpty());
    {
        DbfDataset dataset;
        QVERIFY(openDamaged(dataset));
        QVERIFY(!dataset.isReadOnly());
        const QByteArray full(510, 'f');
        QVERIFY(dataset.first() && dataset.edit() && dataset.writeMemo(u"tekst"_s, full));
        QVERIFY2(dataset.post(), qPrintable(dataset.errorString()));
        QCOMPARE(memoOf(dataset, 1), full);
        QCOMPARE(memoOf(dataset, 2), QByteArray("second description"));
    }
    const QByteArray after = readAll(m_dir->filePath(u"Oblivion_PLK.dbt"_s));
    QCOMPARE(after.size(), memo.size());
    QCOMPARE(after.mid(512, 512), QByteArray(510, 'f') + "\x1A\x1A");
    QCOMPARE(after.mid(1024), memo.mid(1024));
}

using Pointers = QList<std::pair<int, QByteArray>>; // record, new memo pointer

// A table large enough to be checked in parts: whichever part a problem lies in, the first one
// in record order is the one reported, and blocks shared across parts are found.
void TestDbaseMemo::aLargeTableReportsItsFirstBadMemoPointer_data()
{
    QTest::addColumn<Pointers>("pointers");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("record"); // whose memo is read afterwards
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("past the end first, unreadable later")
        << Pointers{{69'000, "       12x"}, {20'000, "   9999999"}}
        << u"record 20000 points past the end of the memo file"_s << 69'999 << QByteArray("even");
    QTest::newRow("unreadable first, past the end later")
        << Pointers{{60'000, "   9999999"}, {500, "       -12"}}
        << u"record 500 has an unreadable memo pointer"_s << 69'999 << QByteArray("even");
    QTest::newRow("two records far apart on one block")
        << Pointers{{65'000, "        10"}}
        << u"records 10 and 65000 point to the same memo block 10"_s << 69'999
        << QByteArray("even");
    QTest::newRow("blocks out of record order")
        << Pointers{{11, "     65000"}, {65'000, "        11"}} << QString() << 11
        << QByteArray("odd");
    QTest::newRow("intact") << Pointers{} << QString() << 69'999 << QByteArray("even");
}

void TestDbaseMemo::aLargeTableReportsItsFirstBadMemoPointer()
{
    QFETCH(Pointers, pointers);
    QFETCH(QString, reason);
    QFETCH(int, record);
    QFETCH(QByteArray, text);
    DbfDataset maker;
    maker.setFolder(m_dir->path());
    maker.setFileName(u"Large_PLK.dbf"_s);
    QVERIFY(maker.createTable({u"klucz;C;48;0"_s, u"tekst;M;10;0"_s}));
    // One block each: record n's memo starts at block n.
    QVERIFY(maker.appendRecords(70'000, [](qsizetype row, int field) {
        return field == 0 ? QByteArrayView("sKey") : QByteArrayView(row % 2 ? "odd" : "even");
    }));
    const QString path = maker.tablePath();
    maker.close();
    QByteArray table = readAll(path);
    QCOMPARE(table.mid(97 + 9 * 59 + 49, 10), QByteArray("        10"));
    for (const auto &[recno, pointer] : std::as_const(pointers))
        table.replace(97 + (recno - 1) * 59 + 49, 10, pointer);
    QVERIFY(writeAll(path, table));

    DbfDataset dataset;
    dataset.setFileName(path);
    QVERIFY(dataset.open());
    QCOMPARE(dataset.isReadOnly(), !reason.isEmpty());
    if (!reason.isEmpty())
        QVERIFY2(dataset.readOnlyReason().endsWith(reason), qPrintable(dataset.readOnlyReason()));
    QCOMPARE(memoOf(dataset, quint32(record)), text);
}

QTEST_GUILESS_MAIN(TestDbaseMemo)
#include "tst_dbasememo.moc"
