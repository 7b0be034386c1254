// Merging a description table of 100,000 records into one of 100,000 (half of its keys new, a
// quarter of all with a text that differs), the backup, the merged pair built beside the own one
// and put on disk, and its taking the own pair's place included, beside reading both tables
// through the engine in the same run: both opened and indexed, every text read in key order.
#include "BenchSupport.h"
#include "common/MessageTable.h"
#include "descriptions/DescriptionFileCommands.h"
#include "descriptions/DescriptionTable.h"
#include "descriptions/dbase/DbfFormat.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Times one merge of a generated description table into another against plain indexed reading of
// the same two tables. makeTables writes both pairs once into a temporary folder. The baseline
// then opens, indexes and walks them, while merge works on a fresh copy of the own pair, because a
// merge replaces that pair on disk. The source pair has to stay untouched, or later repetitions
// would find nothing left to add. main prints the ratio of the two medians.
constexpr int kRecords = 100'000;

// Points at a local of main, so the path helpers work only after main has set it and while that
// local lives.
QTemporaryDir *g_dir = nullptr;

// Keeps the dot and swaps the three letters after it: Own_PLK.dbf gives Own_PLK.dbt. The path must
// therefore end in a three-letter extension.
QString memoOf(const QString &dbf)
{
    return dbf.left(dbf.size() - 3) + QStringLiteral("dbt");
}

// 1000003 is prime, so indexes below it give distinct keys, scattered so that record order is not
// key order: 1 gives SKEY0007919, 127 gives SKEY0005710 (1005713 less 1000003). The product is
// taken in 64 bits because an int would overflow from index 271,182 on.
QByteArray keyOf(int i)
{
    return "SKEY" + QByteArray::number(qint64(i) * 7919 % 1000003).rightJustified(7, '0');
}

QByteArray textOf(int i, bool other)
{
    // The other table's shared texts differ from the own ones in case and blanks only.
    QByteArray text = "Opis klucza numer " + QByteArray::number(i) + " - " + QByteArray(120, 'x');
    return other ? text.toUpper().replace(' ', "  ") : text;
}

// A table pair as the engine would leave it after appending these records, one block per text.
bool writeTable(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &records)
{
    QString error;
    const auto fields = DbfFormat::parseFieldList(
        {QStringLiteral("klucz;C;48;0"), QStringLiteral("tekst;M;10;0")}, &error);
    QByteArray dbf = DbfFormat::newTable(*fields, QDate::currentDate());
    // The closing byte comes off so that records can follow the header; the end mark is put back
    // after the last one.
    dbf.chop(1);
    // Bytes 4 to 7 of a DBF header hold the record count, low byte first.
    dbf.replace(4, 4, DbfFormat::uint32Le(quint32(records.size())));
    QByteArray dbt(DbfFormat::kMemoBlockSize, '\0');
    // Block 0 is the memo header and texts start at block 1, so 100,000 records make 100,001 the
    // next free block.
    dbt.replace(0, 4, DbfFormat::uint32Le(quint32(records.size() + 1)));
    quint32 block = 1;
    for (const auto &[key, text] : records) {
        // The leading blank is the deletion flag of a live record. The key is padded to the 48
        // characters declared for klucz, which keeps the records equally long.
        dbf += ' ' + key.leftJustified(48, ' ') + DbfFormat::formatMemoPointer(block++);
        QByteArray stored = text + "\x1A\x1A";
        // Text and its two end bytes must fit one block. A longer text would run into the next
        // block, while the pointer moves on by only one.
        stored.append(QByteArray(DbfFormat::kMemoBlockSize - stored.size(), '\0'));
        dbt += stored;
    }
    dbf += DbfFormat::kEndOfFile;
    return writeFile(path, dbf) && writeFile(memoOf(path), dbt);
}

QString ownSource()
{
    return g_dir->filePath(QStringLiteral("source/Own_PLK.dbf"));
}

QString otherTable()
{
    return g_dir->filePath(QStringLiteral("other/Other_ENU.dbf"));
}

bool makeTables()
{
    std::vector<std::pair<QByteArray, QByteArray>> own;
    std::vector<std::pair<QByteArray, QByteArray>> other;
    for (int i = 0; i < kRecords; ++i)
        own.emplace_back(keyOf(i), textOf(i, false));
    // The other table: half of the own keys, half of those with a text of its own; then as many
    // keys the own table lacks.
    for (int i = 0; i < kRecords / 2; ++i) {
        // Even indexes differ in case and blanks only, odd ones get new words in front. Over
        // 50,000 shared keys that makes 25,000 of either kind.
        other.emplace_back(keyOf(i),
                           i % 2 == 0 ? textOf(i, true) : "Inny opis " + textOf(i, false));
        // Indexes from 100,000 to 149,999 lie past those of the own table, so these keys are new
        // to it.
        other.emplace_back(keyOf(kRecords + i), textOf(kRecords + i, false));
    }
    return QDir().mkpath(g_dir->filePath(QStringLiteral("source"))) &&
           QDir().mkpath(g_dir->filePath(QStringLiteral("other"))) &&
           QDir().mkpath(g_dir->filePath(QStringLiteral("game"))) && writeTable(ownSource(), own) &&
           writeTable(otherTable(), other);
}

// The index is built only if the table opened; first and next then walk the records in key order.
bool openIndexed(DbfDataset &ds, const QString &path)
{
    ds.setFolder(QFileInfo(path).absolutePath());
    ds.setFileName(QFileInfo(path).fileName());
    return ds.open() &&
           ds.buildIndex(QStringLiteral("i"), QLatin1String(Descriptions::KeyExpression));
}

void readBothTablesBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        // The byte sum is handed to DoNotOptimize below, so that the reading has a result the
        // compiler must keep.
        qint64 bytes = 0;
        for (const QString &path : {ownSource(), otherTable()}) {
            DbfDataset ds;
            if (!openIndexed(ds, path)) {
                state.SkipWithError("cannot open a table");
                return;
            }
            QByteArray text;
            for (bool on = ds.first(); on; on = ds.next()) {
                ds.readMemo(QStringLiteral("tekst"), text);
                bytes += text.size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void merge(benchmark::State &state)
{
    const QString own = g_dir->filePath(QStringLiteral("game/Own_PLK.dbf"));
    const QString history = g_dir->filePath(QStringLiteral("History"));
    int added = 0;
    int extended = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(history).removeRecursively();
        // QFile::copy does not overwrite, so the merged pair of the round before has to go first.
        QFile::remove(own);
        QFile::remove(memoOf(own));
        if (!QFile::copy(ownSource(), own) || !QFile::copy(memoOf(ownSource()), memoOf(own))) {
            state.SkipWithError("cannot copy the own table");
            return;
        }
        state.ResumeTiming();
        DescriptionTables tables;
        const MessageTable messages;
        DescriptionFileCommands files(tables, messages);
        // The own table is only named here, not opened, whereas the other one is opened and
        // indexed as the active set. Both steps count in the measured time.
        tables.uwagiSet().setFolder(QFileInfo(own).absolutePath());
        tables.uwagiSet().setFileName(QFileInfo(own).fileName());
        if (!openIndexed(tables.activeSet(), otherTable())) {
            state.SkipWithError("cannot open the other table");
            return;
        }
        const auto result = files.merge(history, {"Opis klucza - popraw lub wyczy\x9C\xE6",
                                                  "Key description - correct or clear"});
        if (result.outcome != DescriptionFileCommands::MergeResult::Outcome::Merged) {
            state.SkipWithError("the merge failed");
            return;
        }
        added = result.added;
        extended = result.extended;
    }
    // With the tables made above, 50,000 added and 25,000 extended are expected; other numbers
    // mean the timing is of different work.
    state.counters["added"] = added;
    state.counters["extended"] = extended;
}

} // namespace

int main(int argc, char **argv)
{
    // Takes the benchmark flags out of argv before Qt sees the arguments.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_dir = &dir;
    if (!makeTables())
        return 1;

    // One iteration per repetition, so a median is taken over three single merges. Real time is
    // used because waiting for the disk is part of the cost. The names must stay equal to those
    // given to the collector below.
    for (auto *b :
         {benchmark::RegisterBenchmark("merge100k/baseline: read both tables",
                                       readBothTablesBaseline),
          benchmark::RegisterBenchmark("merge100k/backup + merge + pair replaced", merge)})
        b->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1)->Unit(
            benchmark::kMillisecond);

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double base = collector.median("merge100k/baseline: read both tables");
    const double t = collector.median("merge100k/backup + merge + pair replaced");
    std::printf("\nMerging 100,000 records into 100,000 (50,000 new, 25,000 differing), beside "
                "reading both tables; medians of 3 (goal: at most 5x):\n"
                "  merge %8.1f ms   read both %8.1f ms   %5.2fx\n",
                t, base, base > 0 ? t / base : 0.0);
    return 0;
}
