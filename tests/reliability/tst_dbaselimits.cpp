// The dBASE engine's writes when the disk takes no more: a post or an append fails with the
// system's reason, the table stays as it was and opens writable again, and the same change
// goes through once there is room.
#include "DiskLimits.h"
#include "TestFiles.h"
#include "descriptions/dbase/DbfDataset.h"
#include "descriptions/dbase/DbfTable.h"

#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

struct TableState
{
    QList<QByteArray> records;
    QList<QByteArray> memos;
    bool writable = false;
    bool operator==(const TableState &) const = default;
};

// Every record and memo as a fresh open reads them.
TableState readTable(const QString &dbf)
{
    TableState state;
    QString error;
    const std::shared_ptr<DbfTable> table = DbfTable::open(dbf, &error);
    if (!table)
        return state;
    const int memoField = table->header().fieldIndex(u"TEKST");
    const DbfField &f = table->header().fields[memoField];
    for (quint32 recno = 1; recno <= table->recordCount(); ++recno) {
        const QByteArrayView record = table->record(recno);
        state.records.append(record.toByteArray());
        const auto block = DbfFormat::parseMemoPointer(record.sliced(f.offset, f.length));
        const auto memo = block ? table->readMemo(*block, &error) : std::nullopt;
        state.memos.append(memo.value_or("<unreadable>"));
    }
    state.writable = table->isWritable();
    return state;
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

} // namespace

class TestDbaseLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeUnderSizeLimit_data();
    void changeUnderSizeLimit();
    void createUnderSizeLimit();
};

void TestDbaseLimits::changeUnderSizeLimit_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("memoSize");
    // The limit: the size of the file the change grows (.dbf without a memo, else .dbt), plus this.
    QTest::addColumn<qint64>("room");
    QTest::addColumn<bool>("fits");

    // A record of the fixture takes 59 bytes; it goes over the old end mark, a new one after it.
    QTest::newRow("append, no room") << true << 0 << qint64(0) << false;
    QTest::newRow("append, a byte short of the record") << true << 0 << qint64(57) << false;
    QTest::newRow("append, the record without its end mark") << true << 0 << qint64(58) << false;
    QTest::newRow("append, record and end mark") << true << 0 << qint64(59) << true;
    QTest::newRow("append with memo, no room") << true << 100 << qint64(0) << false;
    QTest::newRow("append with memo, half a block") << true << 100 << qint64(700) << false;
    QTest::newRow("append with memo, its blocks") << true << 100 << qint64(1024) << true;
    QTest::newRow("edit, memo to the end, no room") << false << 1500 << qint64(0) << false;
    QTest::newRow("edit, memo to the end, one block of three")
        << false << 1500 << qint64(990) << false;
    QTest::newRow("edit, memo to the end, all but a byte")
        << false << 1500 << qint64(2013) << false;
    QTest::newRow("edit, memo to the end, its blocks") << false << 1500 << qint64(2014) << true;
    QTest::newRow("edit, short memo in place, no room") << false << 10 << qint64(0) << true;
}

void TestDbaseLimits::changeUnderSizeLimit()
{
    QFETCH(bool, append);
    QFETCH(int, memoSize);
    QFETCH(qint64, room);
    QFETCH(bool, fits);

    QTemporaryDir dir;
    const QString source = QStringLiteral(ZANTIX_FIXTURES_DIR "/dbase/");
    const QString dbf = dir.filePath(u"small.dbf"_s);
    const QString dbt = dir.filePath(u"small.dbt"_s);
    for (const QString &file : {dbf, dbt}) {
        QVERIFY(QFile::copy(source + QFileInfo(file).fileName(), file));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    }
    const TableState before = readTable(dbf);
    QVERIFY(before.writable);
    const QByteArray memo(memoSize, 'm');
    const qint64 limitBytes = (memoSize > 0 ? sizeOf(dbt) : sizeOf(dbf)) + room;

    // The change as the description area makes it; an edit goes to the second record, whose
    // memo owns one block.
    const auto change = [&](qint64 limitTo, QString *error) {
        DbfDataset dataset;
        dataset.setFolder(dir.path());
        dataset.setFileName(u"small.dbf"_s);
        if (!dataset.open() ||
            !(append ? dataset.append() : dataset.first() && dataset.next() && dataset.edit()) ||
            !dataset.setFieldText(u"klucz"_s, "NOWY") ||
            (memoSize > 0 && !dataset.writeMemo(u"tekst"_s, memo)))
            return false;
        bool posted = false;
        {
            const FileSizeLimit limit(limitTo);
            if (!limit.isSet())
                return false;
            posted = dataset.post();
        }
        *error = dataset.errorString();
        if (!posted)
            dataset.cancel();
        return posted;
    };

    QString error;
    QCOMPARE(change(limitBytes, &error), fits);
    if (!fits) {
        QVERIFY2(error.contains(qt_error_string(EFBIG)), qPrintable(error));
        const TableState failed = readTable(dbf);
        QVERIFY2(failed.writable, "the table opens read-only after the failed change");
        QCOMPARE(failed, before);
        // Once there is room the same change goes through.
        QVERIFY2(change(RLIM_INFINITY, &error), qPrintable(error));
    }

    const TableState after = readTable(dbf);
    QVERIFY2(after.writable, "the table opens read-only after the change");
    QCOMPARE(after.records.size(), before.records.size() + (append ? 1 : 0));
    const int changed = append ? int(before.records.size()) : 1;
    for (int i = 0; i < before.records.size(); ++i) {
        if (i == changed)
            continue;
        QCOMPARE(after.records[i], before.records[i]);
        QCOMPARE(after.memos[i], before.memos[i]);
    }
    QVERIFY(after.records[changed].sliced(1).startsWith("NOWY"));
    QCOMPARE(after.memos[changed], memoSize > 0 ? memo : before.memos.value(changed));
}

void TestDbaseLimits::createUnderSizeLimit()
{
    QTemporaryDir dir;
    const QString dbf = dir.filePath(u"nowa.dbf"_s);
    QString error;
    {
        const FileSizeLimit limit(40);
        QVERIFY(limit.isSet());
        QVERIFY(
            !DbfTable::create(dbf, {{"KLUCZ", 'C', 48, 0, 1}, {"TEKST", 'M', 10, 0, 49}}, &error));
    }
    QVERIFY2(error.contains(qt_error_string(EFBIG)), qPrintable(error));
    // Nothing half made stays behind to be taken for a table.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestDbaseLimits)
#include "tst_dbaselimits.moc"
