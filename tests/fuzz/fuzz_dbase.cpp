// A dBASE table with its memo file: opening, walking and reading every memo never fails hard; a
// table found damaged refuses writes and keeps both files byte for byte; one edit of a writable
// table, or one new record, leaves every other record and memo as it was.
#include "FuzzSupport.h"
#include "descriptions/dbase/DbfDataset.h"
#include "descriptions/dbase/DbfTable.h"

#include <QDir>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

struct Snapshot
{
    // Record number n is at index n - 1, here and in memos.
    QList<QByteArray> records;
    // Per record, the memo texts of its memo fields (empty for a memo that cannot be read).
    QList<QList<std::optional<QByteArray>>> memos;
};

Snapshot readTable(DbfTable &table)
{
    Snapshot snapshot;
    for (quint32 recno = 1; recno <= table.recordCount(); ++recno) {
        const QByteArrayView record = table.record(recno);
        Fuzz::check(record.size() == table.header().recordLength, "a record of another length");
        snapshot.records.append(record.toByteArray());
        QList<std::optional<QByteArray>> memos;
        for (const DbfField &f : table.header().fields) {
            if (f.type != 'M')
                continue;
            // Comes before sliced, which needs the field to lie inside the record.
            Fuzz::check(f.offset + f.length <= record.size(), "a field past the record's end");
            const std::optional<quint32> block =
                DbfFormat::parseMemoPointer(record.sliced(f.offset, f.length));
            QString error;
            // A pointer that does not parse and a memo that cannot be read both become nullopt,
            // while an empty memo is a text of length 0. The next check allows nullopt only on a
            // read-only table, so the snapshot of a writable one holds texts alone.
            memos.append(block ? table.readMemo(*block, &error) : std::nullopt);
            if (!memos.last())
                Fuzz::check(!table.isWritable(), "an unreadable memo left the table writable");
        }
        snapshot.memos.append(memos);
    }
    return snapshot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The parts are the table, the memo file and the choices for the edit. A missing part is
    // empty.
    const QList<QByteArray> parts = Fuzz::split(data, size, 3);
    // The folder is shared by all inputs of this process, so what the last one left has to go
    // first.
    Fuzz::removeAll();
    const QString dbf = Fuzz::path(QStringLiteral("OPISY.DBF"));
    const QString dbt = Fuzz::path(QStringLiteral("OPISY.DBT"));
    Fuzz::writeFile(dbf, parts[0]);
    Fuzz::writeFile(dbt, parts[1]);

    Snapshot before;
    bool writable = false;
    {
        QString error;
        const std::shared_ptr<DbfTable> table = DbfTable::open(dbf, &error);
        if (!table) {
            Fuzz::check(!error.isEmpty(), "a failed open gives no reason");
        } else {
            before = readTable(*table);
            // Asked after readTable has gone through the memos, so that damage noticed only while
            // reading counts.
            writable = table->isWritable();
            if (!writable && table->recordCount() > 0) {
                QString refused;
                Fuzz::check(!table->writeRecord(1, before.records[0], &refused),
                            "a read-only table took a record");
                Fuzz::check(!table->writeMemo(0, "text", &refused),
                            "a read-only table took a memo");
            }
        }
    }
    // A failed open leaves writable false as well, so the files of a rejected table are compared
    // too.
    if (!writable) {
        Fuzz::check(Fuzz::readFile(dbf) == parts[0], "a table opened read-only changed");
        Fuzz::check(Fuzz::readFile(dbt) == parts[1], "a memo file opened read-only changed");
        return 0;
    }

    // One change through a dataset, as the program makes it: an edit of an existing record or
    // a new one, with a character field and a memo.
    FuzzedDataProvider in(reinterpret_cast<const uint8_t *>(parts[2].constData()),
                          size_t(parts[2].size()));
    DbfDataset dataset;
    dataset.setFolder(Fuzz::scratch());
    dataset.setFileName(QStringLiteral("OPISY.DBF"));
    Fuzz::check(dataset.open(), "a writable table does not open as a dataset");
    const bool append = in.ConsumeBool() || !dataset.first();
    quint32 changed = quint32(before.records.size()) + 1;
    if (append) {
        Fuzz::check(dataset.append(), "a writable table refuses a new record");
    } else {
        for (int skip = in.ConsumeIntegralInRange(0, 8); skip > 0 && !dataset.eof(); --skip)
            dataset.next();
        changed = dataset.recordNumber();
        Fuzz::check(changed >= 1 && changed <= quint32(before.records.size()),
                    "the cursor left the table");
        Fuzz::check(dataset.edit(), "a writable table refuses an edit");
    }
    QString ignored;
    // A copy, because this hold on the table ends with the statement.
    const DbfHeader header = DbfTable::open(dbf, &ignored)->header();
    QList<std::optional<QByteArray>> changedMemos;
    if (!append)
        changedMemos = before.memos[changed - 1];
    int memo = 0;
    for (int i = 0; i < header.fields.size(); ++i) {
        const DbfField &f = header.fields[i];
        if (f.type != 'M' && f.type != 'C')
            continue;
        // A memo field of a new record is expected to read as an empty text until one is written,
        // not as an unreadable memo.
        if (f.type == 'M' && append)
            changedMemos.append(QByteArray());
        // Counted before the field can be skipped, so the index keeps matching the snapshot:
        // fields C, M, C, M give -1, 0, -1, 1.
        const int memoIndex = f.type == 'M' ? memo++ : -1;
        const QString name = QString::fromLatin1(f.name);
        // A field whose name an earlier one shares cannot be asked for by name.
        if (header.fieldIndex(name) != i || in.ConsumeBool())
            continue;
        if (f.type == 'C') {
            dataset.setFieldText(name, QByteArray::fromStdString(in.ConsumeRandomLengthString(30)));
            continue;
        }
        QByteArray text = QByteArray::fromStdString(in.ConsumeRandomLengthString(1200));
        // 0x1A ends a memo's text in this format, so a text holding one would read back cut short.
        text.replace('\x1A', ' ');
        Fuzz::check(dataset.writeMemo(name, text), "a memo field refuses a text");
        changedMemos[memoIndex] = text;
    }
    // A post may be refused. Then the record count and every record and memo have to be as before,
    // the edited one included.
    const bool posted = dataset.post();
    dataset.close();

    QString error;
    const std::shared_ptr<DbfTable> table = DbfTable::open(dbf, &error);
    Fuzz::check(table != nullptr, "the table does not open after a change", error.toUtf8());
    const Snapshot after = readTable(*table);
    Fuzz::check(after.records.size() == before.records.size() + (posted && append ? 1 : 0),
                "a change gave another record count");
    for (qsizetype i = 0; i < after.records.size(); ++i) {
        // Also keeps the index in range, as an appended record has no counterpart in before. Of
        // the changed record only the memos are compared, not the bytes.
        if (posted && quint32(i + 1) == changed) {
            Fuzz::check(after.memos[i] == changedMemos, "a changed memo reads back otherwise");
            continue;
        }
        Fuzz::check(after.records[i] == before.records[i], "a change altered another record");
        Fuzz::check(after.memos[i] == before.memos[i], "a change altered another record's memo",
                    QByteArray::number(i + 1));
    }
    Fuzz::check(table->isWritable(), "a change left the table damaged",
                table->readOnlyReason().toUtf8());
    return 0;
}
