// Description tables of 200-byte texts, each figure beside its floor measured in the same run:
// opening and indexing beside reading both files, a lookup beside a binary search of the same
// keys in memory, appending beside one flushed write per record.
#include "BenchSupport.h"
#include "IniGenerator.h"
#include "descriptions/DescriptionTable.h"
#include "descriptions/dbase/DbfFormat.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTextLength = 200;

QTemporaryDir *g_dir = nullptr;
// Filled by table(); an empty path stands for a table not made yet or one that could not be
// written.
std::map<int, QString> g_tables; // record count -> .dbf path

// Scatters the keys, so that record order is not key order: 1 gives SKEY0007919, while 127 gives
// 1,005,713 - 1,000,003 = 5,710, that is SKEY0005710, which sorts before it. 1,000,003 is prime,
// so no key repeats for i below it, but the product must also fit an int, which holds up to i =
// 271,181.
QByteArray keyOf(int i)
{
    return "SKEY" + QByteArray::number(i * 7919 % 1000003).rightJustified(7, '0');
}

// The filler shrinks as the number grows, so the text stays at kTextLength bytes: for 42 it is 12
// for the words, 2 digits, a space and 185 of filler, 200 in all.
QByteArray textOf(int i)
{
    return QByteArray("Opis klucza ") + QByteArray::number(i) + ' ' +
           QByteArray(kTextLength, 'x').left(kTextLength - 13 - QByteArray::number(i).size());
}

// Writes the table pair the way the engine would after n appends: one memo block per text.
QString makeTable(int n)
{
    const QString path = g_dir->filePath(QStringLiteral("t%1.dbf").arg(n));
    QString error;
    const auto fields = DbfFormat::parseFieldList(
        {QStringLiteral("klucz;C;48;0"), QStringLiteral("tekst;M;10;0")}, &error);
    QByteArray dbf = DbfFormat::newTable(*fields, QDate::currentDate());
    dbf.chop(1); // the end mark goes after the records
    // The keys, then the placeholder the program adds.
    dbf.replace(4, 4, DbfFormat::uint32Le(quint32(n + 1)));
    // Block 0 is the memo file's header, so the text of record i goes to block i + 1. With n =
    // 1,000 the 1,001 texts fill blocks 1 to 1,001, and the header names 1,002 as the next free
    // block.
    QByteArray dbt(DbfFormat::kMemoBlockSize, '\0');
    dbt.replace(0, 4, DbfFormat::uint32Le(quint32(n + 2)));
    dbf.reserve(dbf.size() + qsizetype(n + 1) * 59 + 1);
    dbt.reserve(qsizetype(n + 2) * DbfFormat::kMemoBlockSize);
    for (int i = 0; i <= n; ++i) {
        const QByteArray key = i < n ? keyOf(i) : QByteArray(Descriptions::PlaceholderKey);
        // A record is 59 bytes: a space that marks it as not deleted, the key padded to its 48 and
        // the memo pointer of 10. The count of 59 in the reserve above depends on these widths.
        dbf += ' ' + key.leftJustified(48, ' ') + DbfFormat::formatMemoPointer(quint32(i + 1));
        // Two 0x1A bytes end the text and zeros fill the rest of the block, so that the next text
        // starts on a block boundary as its pointer expects. Text and end marks together must fit
        // one block, or the length of the fill turns negative.
        QByteArray block = textOf(i) + "\x1A\x1A";
        block.append(QByteArray(DbfFormat::kMemoBlockSize - block.size(), '\0'));
        dbt += block;
    }
    dbf += DbfFormat::kEndOfFile;
    QString memo = path;
    memo.replace(memo.size() - 3, 3, QStringLiteral("dbt"));
    if (!writeFile(path, dbf) || !writeFile(memo, dbt))
        return QString();
    return path;
}

// Makes each size once and hands out the same path afterwards. The reference stays good while
// other sizes are added, since a std::map does not move its elements. After a failure the path
// stays empty, so the next call tries again.
const QString &table(int n)
{
    QString &path = g_tables[n];
    if (path.isEmpty())
        path = makeTable(n);
    return path;
}

void readBothFilesBaseline(benchmark::State &state)
{
    const QString path = table(int(state.range(0)));
    QString memo = path;
    memo.replace(memo.size() - 3, 3, QStringLiteral("dbt"));
    // Both files are opened anew in each iteration, because the open is part of the figure this is
    // the floor for.
    for (auto _ : state) {
        QFile dbf(path);
        QFile dbt(memo);
        if (!dbf.open(QIODevice::ReadOnly) || !dbt.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the table");
            return;
        }
        const QByteArray a = dbf.readAll();
        const QByteArray b = dbt.readAll();
        benchmark::DoNotOptimize(a.size() + b.size());
    }
}

// As the program opens its own table: UwagiSet and ActiveSet, each indexed on Upper(klucz).
void openAndIndex(benchmark::State &state)
{
    const QString path = table(int(state.range(0)));
    const QFileInfo info(path);
    for (auto _ : state) {
        // Declared inside the loop, so each iteration opens and indexes from nothing, and the time
        // includes destroying the tables.
        DescriptionTables tables;
        tables.setDescriptionTableName(info.fileName());
        QString dir = info.absolutePath();
        const DescriptionTables::OpenResult result =
            tables.TabelaOpisowKluczy(dir, QString(), "opis");
        if (!result.problems.isEmpty() || !tables.activeSet().isOpen()) {
            state.SkipWithError("cannot open the table");
            return;
        }
        benchmark::DoNotOptimize(tables.activeSet().recordNumber());
    }
}

// The table a first open makes for a configuration file of this many lines, a record per key.
const QString &iniFile(int lines)
{
    static std::map<int, QString> files;
    QString &path = files[lines];
    // A failed write clears the path again, so the caller sees an empty name and a later call
    // makes another attempt.
    if (path.isEmpty()) {
        path = g_dir->filePath(QStringLiteral("lines%1.ini").arg(lines));
        if (!writeFile(path, generateIni(lines, lines / 50)))
            path.clear();
    }
    return path;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A first open of the file: the table made, a record per key, and opened as the program does.
// The size of the pair it made in *bytes; a negative time when it failed.
double createFromIniFile(const QString &ini, int round, qint64 *bytes)
{
    const QString name = QStringLiteral("created%1.dbf").arg(round);
    QElapsedTimer timer;
    timer.start();
    {
        // The inner scope destroys the tables before the clock is read, so closing them counts as
        // part of the creation, and the sizes below are taken after it.
        DescriptionTables tables;
        tables.setDescriptionTableName(name);
        QString dir = g_dir->path();
        const DescriptionTables::OpenResult result =
            tables.TabelaOpisowKluczy(dir, ini, textOf(0).left(60));
        if (!result.problems.isEmpty() || !tables.activeSet().isOpen())
            return -1;
    }
    const double ms = msSince(timer);
    const QString dbf = g_dir->filePath(name);
    const QString dbt = dbf.left(dbf.size() - 3) + QStringLiteral("dbt");
    *bytes = QFileInfo(dbf).size() + QFileInfo(dbt).size();
    // Removing the pair is outside the measured time and keeps the tables of earlier rounds from
    // piling up in the folder. A failed round returns before this and leaves *bytes as the caller
    // set it.
    QFile::remove(dbf);
    QFile::remove(dbt);
    return ms;
}

// The floor of a creation: as many bytes in 1 MiB writes and an fsync.
double writeBytes(qint64 bytes)
{
    const QByteArray chunk(1 << 20, 'x');
    const QString path = g_dir->filePath(QStringLiteral("floor.bin"));
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return -1;
    // The last write is cut to what is left: 2.5 MiB goes out as 1, 1 and 0.5 MiB. The file is
    // unbuffered so that Qt does not gather or split these writes in a buffer of its own.
    for (qint64 left = bytes; left > 0; left -= chunk.size())
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    ::fsync(file.handle());
    file.close();
    const double ms = msSince(timer);
    QFile::remove(path);
    return ms;
}

// Sorts its own copy, so the caller's order is kept. An even count gives the upper of the two
// middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// First opens and their floor in turn, round by round.
bool reportCreation(int lines, int rounds)
{
    const QString ini = iniFile(lines);
    std::vector<double> made, floors, ratios;
    // Runs rounds + 1 times, as round 0 is measured but not kept: with 5 rounds there are six
    // creations and five figures.
    for (int round = 0; round <= rounds; ++round) {
        qint64 bytes = 0;
        const double ms = createFromIniFile(ini, round, &bytes);
        const double floor = writeBytes(bytes);
        if (ms < 0 || floor < 0)
            return false;
        if (round == 0)
            continue; // warms the caches
        made.push_back(ms);
        floors.push_back(floor);
        // Each creation is set against the floor written right after it, so a slow spell of the
        // disk tends to touch both. The printed factor is the median of these ratios and can
        // differ from the quotient of the two medians beside it.
        ratios.push_back(ms / floor);
    }
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf(
        "  first open, %7d lines           %9.3f ms   baseline %9.3f ms   %5.2fx (%.2f-%.2f) "
        "(goal: at most 5x)\n",
        lines, median(made), median(floors), median(ratios), *lo, *hi);
    return true;
}

std::vector<QByteArray> lookupKeys(int n)
{
    // Keys as the tree gives them: padded to 48, most with a record, some without.
    std::vector<QByteArray> keys;
    // The fixed seed gives the baseline and the table lookups the same keys in the same order,
    // which their comparison needs.
    std::mt19937 random(42);
    for (int i = 0; i < 1024; ++i) {
        const int k = int(random() % unsigned(n));
        // Every eighth key is a miss, 128 of the 1,024, since keyOf gives no key that starts with
        // IMISSING.
        keys.push_back(
            (i % 8 == 0 ? "IMISSING" + QByteArray::number(k) : keyOf(k)).leftJustified(48, ' '));
    }
    return keys;
}

void binarySearchBaseline(benchmark::State &state)
{
    const int n = int(state.range(0));
    std::vector<QByteArray> sorted;
    for (int i = 0; i < n; ++i)
        sorted.push_back(keyOf(i));
    std::sort(sorted.begin(), sorted.end());
    std::vector<QByteArray> keys = lookupKeys(n);
    for (QByteArray &key : keys) {
        // The sorted keys carry no padding. A padded key would sort after its bare match, so
        // lower_bound would step past it and each hit would turn into a miss.
        while (key.endsWith(' '))
            key.chop(1);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const QByteArray &key = keys[i++ % keys.size()];
        // lower_bound gives the first key not less than the one sought, which on a miss is a
        // different key or the end; the line below tells these apart from a hit.
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), key);
        benchmark::DoNotOptimize(at != sorted.end() && at->startsWith(key));
    }
}

void lookup(benchmark::State &state, bool readText)
{
    DescriptionTables tables;
    const QString path = table(int(state.range(0)));
    // A reference to the set inside tables, so what is opened and indexed here, before the timed
    // loop, is what tables belongs to when find() runs.
    DbfDataset &ds = tables.activeSet();
    ds.setFileName(path);
    if (!ds.open() || !ds.buildIndex(QStringLiteral("ActiveSet.cdx"),
                                     QLatin1String(Descriptions::KeyExpression))) {
        state.SkipWithError("cannot open the table");
        return;
    }
    const std::vector<QByteArray> keys = lookupKeys(int(state.range(0)));
    std::size_t i = 0;
    QByteArray text;
    for (auto _ : state) {
        // The result is only kept from being optimized away, not tested, so with readText the memo
        // is read after the misses too.
        benchmark::DoNotOptimize(tables.find(keys[i++ % keys.size()]));
        if (readText)
            ds.readMemo(QStringLiteral("tekst"), text);
    }
}

void appendBaseline(benchmark::State &state)
{
    // One flushed, unbuffered write per record: the floor of a durable append.
    const QByteArray record(59 + kTextLength, 'r');
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = g_dir->filePath(QStringLiteral("baseline.bin"));
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            state.SkipWithError("cannot write");
            return;
        }
        // Only the writes and the closing of the file at the end of the iteration are timed;
        // removing the old file and opening the new one are not.
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i) {
            file.write(record);
            file.flush();
        }
    }
}

void append(benchmark::State &state)
{
    // Static because each repetition calls this function afresh: a local count would start at 0
    // again and meet the tables of the repetition before. Three iterations in five repetitions use
    // append0.dbf to append14.dbf.
    static int round = 0; // a new table in every iteration of every repetition
    for (auto _ : state) {
        state.PauseTiming();
        DbfDataset ds;
        ds.setFolder(g_dir->path());
        ds.setFileName(QStringLiteral("append%1.dbf").arg(round++));
        if (!CreateDescriptionTable(ds)) {
            state.SkipWithError("cannot create the table");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i) {
            // The order matters: append() starts the record, the key and the text are set on it,
            // and post() completes it. The chain stops at the first step that fails.
            if (!ds.append() || !ds.setFieldText(QStringLiteral("klucz"), keyOf(i)) ||
                !ds.writeMemo(QStringLiteral("tekst"), textOf(i)) || !ds.post()) {
                state.SkipWithError("append failed");
                return;
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Takes the benchmark library's own flags out of argv before Qt sees the arguments.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The helpers build their paths from this pointer, so it must be set before the first call of
    // table() and dir must outlive the whole run.
    g_dir = &dir;
    // Made before anything is measured, so a full or unwritable disk ends the program here and the
    // benchmarks find their tables ready.
    for (int n : {1'000, 10'000, 100'000}) {
        if (table(n).isEmpty())
            return 1;
    }

    // Real time is used because waiting for the disk does not show in processor time. The five
    // repetitions give the medians that the collector keeps.
    const auto timed = [](benchmark::internal::Benchmark *b) {
        return b->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
    };
    timed(benchmark::RegisterBenchmark("open100k/baseline: read both files", readBothFilesBaseline)
              ->Arg(100'000)
              ->Unit(benchmark::kMillisecond));
    timed(benchmark::RegisterBenchmark("open100k/open as the program does", openAndIndex)
              ->Arg(100'000)
              ->Unit(benchmark::kMillisecond));
    for (auto *b : {benchmark::RegisterBenchmark("lookup/baseline: binary search in memory",
                                                 binarySearchBaseline),
                    benchmark::RegisterBenchmark("lookup/find",
                                                 [](benchmark::State &s) { lookup(s, false); }),
                    benchmark::RegisterBenchmark("lookup/find + read the text",
                                                 [](benchmark::State &s) { lookup(s, true); })})
        timed(b->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond));
    // The iteration count is fixed because one iteration already writes 10,000 records; the
    // library would otherwise choose the count itself by trial runs.
    for (auto *b : {benchmark::RegisterBenchmark("append10k/baseline: one flushed write per record",
                                                 appendBaseline),
                    benchmark::RegisterBenchmark("append10k/append + post", append)})
        timed(b->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3));

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    // The names must match the registered ones to the letter, with the argument after a slash, and
    // unit must be the one the benchmark was registered with, as nothing is converted here. A
    // baseline that was filtered out has a median of 0 and gives a factor of 0.00 instead of a
    // division by zero.
    const auto ratio = [&](const char *what, const std::string &subject, const std::string &base,
                           const char *unit, const char *goal) {
        const double a = collector.median(subject);
        const double b = collector.median(base);
        std::printf("  %-36s %9.3f %s   baseline %9.3f %s   %5.2fx%s\n", what, a, unit, b, unit,
                    b > 0 ? a / b : 0.0, goal);
    };
    std::printf("\nDescription tables of 200-byte texts; medians of 5:\n");
    ratio("open + index, 100,000 records", "open100k/open as the program does/100000",
          "open100k/baseline: read both files/100000", "ms", "  (goal: at most 1.5x)");
    for (int n : {1'000, 10'000, 100'000}) {
        const std::string size = '/' + std::to_string(n);
        const std::string what = "find, " + std::to_string(n) + " records";
        ratio(what.c_str(), "lookup/find" + size, "lookup/baseline: binary search in memory" + size,
              "us", n == 100'000 ? "  (goal: at most 1.3x)" : "");
    }
    ratio("10,000 appends", "append10k/append + post/10000",
          "append10k/baseline: one flushed write per record/10000", "ms", "");
    std::printf("\nA first open of a configuration file: its table made, a record per key line, "
                "and opened as the program does, beside writing as many bytes in 1 MiB writes and "
                "an fsync; medians of 5 in turn:\n");
    // The exit status reports whether the first opens could be measured; a missed goal shows only
    // in the printed figures.
    return reportCreation(100'000, 5) ? 0 : 1;
}
