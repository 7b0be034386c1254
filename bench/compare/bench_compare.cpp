// The comparison of two INI files beside its floor measured in the same run: reading both files
// and splitting them into lines. Files of 10,000, 100,000 and 1,000,000 keys (50 keys a section)
// that differ in 1% of the values and 0.5% of the keys show how it grows.
#include "BenchSupport.h"
#include "compare/IniComparison.h"
#include "compare/ProfileView.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Pair
{
    int keys = 0;
    bool otherCase = false; // file 2 writes every key in capitals, with another value
    QString file1;
    QString file2;
};

// Must be complete before the benchmarks are registered: they hold references to its elements,
// which another push_back could move.
std::vector<Pair> g_pairs;

// A game-like file; the second of a pair changes every 100th value and renames every 200th key,
// or, in other case, writes every key name in capitals with another value: pass 2's worst case.
QByteArray generate(int keys, bool second, bool otherCase = false)
{
    QByteArray out;
    out.reserve(qsizetype(keys) * 32);
    // Below 50 keys there is still one section. From 50 on the count comes out exact for multiples
    // of 50, as with the sizes used here.
    const int sections = qMax(1, keys / 50);
    int n = 0;
    for (int s = 0; s < sections; ++s) {
        out += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 50 && n < keys; ++k, ++n) {
            static const char kinds[] = {'i', 'f', 'b', 's'};
            // k makes the name unique within its section; the same number comes back in the next
            // one, so a key is identified by section and name together.
            QByteArray name = kinds[n % 4] + QByteArray("Setting") + QByteArray::number(k);
            // One key in 200: number 101 is fSetting1 in the first file and fSetting1New in the
            // second, so each side has a key the other lacks. The remainders 101 and 37 cannot
            // meet in one key, so a renamed key keeps its value.
            if (second && n % 200 == 101)
                name += "New";
            QByteArray value = QByteArray::number(n % 997);
            // One value in 100: key 37 has 37 in the first file and 371 in the second.
            if (second && n % 100 == 37)
                value += "1";
            // Comes on top of the two changes above, so key 37 ends as FSETTING37=371x.
            if (second && otherCase) {
                name = name.toUpper();
                value += "x";
            }
            out += name + '=' + value + "\r\n";
        }
    }
    return out;
}

void baseline(benchmark::State &state, const Pair &pair)
{
    for (auto _ : state) {
        QByteArray buffer1;
        QByteArray buffer2;
        const auto lines1 = readAndSplit(pair.file1, buffer1);
        const auto lines2 = readAndSplit(pair.file2, buffer2);
        benchmark::DoNotOptimize(lines1.data());
        benchmark::DoNotOptimize(lines2.data());
    }
}

void compare(benchmark::State &state, const Pair &pair)
{
    qsizetype lines = 0;
    for (auto _ : state) {
        // Both files are read inside the loop, as in the baseline, so the ratio sets the whole job
        // against its floor.
        const ProfileView file1 = ProfileView::fromFile(pair.file1);
        const ProfileView file2 = ProfileView::fromFile(pair.file2);
        const QStringList differences = IniComparison::CompareINI(file1, file2);
        // Keeps the length of the last result for the counter; the inputs are the same in each
        // iteration.
        lines = differences.size();
        benchmark::DoNotOptimize(differences.constData());
    }
    state.counters["list lines"] = double(lines);
}

// Used both to register a benchmark and to look up its median, so the two cannot drift apart. An
// example is "compare/10000 keys/read both + CompareINI".
std::string name(const Pair &pair, const char *what)
{
    return "compare/" + std::to_string(pair.keys) + " keys" +
           (pair.otherCase ? " in other case" : "") + "/" + what;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    for (const int keys : {10'000, 100'000, 1'000'000}) {
        Pair pair;
        pair.keys = keys;
        pair.file1 = dir.filePath(QStringLiteral("a%1.ini").arg(keys));
        pair.file2 = dir.filePath(QStringLiteral("b%1.ini").arg(keys));
        // File 1 is the plain version and file 2 carries the differences.
        if (!writeFile(pair.file1, generate(keys, false)) ||
            !writeFile(pair.file2, generate(keys, true)))
            return 1;
        g_pairs.push_back(pair);
    }
    {
        // A fourth pair of the middle size, under file names of its own because the plain pair of
        // 100,000 keys already has a100000.ini and b100000.ini.
        Pair pair;
        pair.keys = 100'000;
        pair.otherCase = true;
        pair.file1 = dir.filePath(QStringLiteral("a-case.ini"));
        pair.file2 = dir.filePath(QStringLiteral("b-case.ini"));
        if (!writeFile(pair.file1, generate(pair.keys, false)) ||
            !writeFile(pair.file2, generate(pair.keys, true, true)))
            return 1;
        g_pairs.push_back(pair);
    }

    // The lambda given to the library keeps a reference to pair and runs much later, inside
    // RunSpecifiedBenchmarks, so pair must be an element of g_pairs and not a temporary or a copy.
    // The largest size is repeated three times instead of five.
    const auto add = [](const Pair &pair, const char *what,
                        void (*run)(benchmark::State &, const Pair &)) {
        benchmark::RegisterBenchmark(name(pair, what).c_str(),
                                     [&pair, run](benchmark::State &s) { run(s, pair); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(pair.keys >= 1'000'000 ? 3 : 5)
            ->ReportAggregatesOnly(true);
    };
    // Taken by reference on purpose: with a copy as the loop variable the registered lambdas would
    // refer to an object that is gone.
    for (const Pair &pair : g_pairs) {
        add(pair, "baseline: read both + split into lines", baseline);
        add(pair, "read both + CompareINI", compare);
    }

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\n%-24s %14s %14s %8s %16s\n", "keys", "baseline ms", "compare ms", "ratio",
                "compare ns/key");
    for (const Pair &pair : g_pairs) {
        const double base = collector.median(name(pair, "baseline: read both + split into lines"));
        const double cmp = collector.median(name(pair, "read both + CompareINI"));
        // A median of 0 means that the benchmark did not run, for example because a filter on the
        // command line left it out; its row is skipped, which also avoids dividing by zero.
        if (base <= 0 || cmp <= 0)
            continue;
        const std::string keys = std::to_string(pair.keys) + (pair.otherCase ? " other case" : "");
        // The medians are in milliseconds, the unit set at registration, so 1e6 turns them into
        // nanoseconds: 500 ms for 1,000,000 keys are 500 ns a key.
        std::printf("%-24s %14.2f %14.2f %7.1fx %16.1f\n", keys.c_str(), base, cmp, cmp / base,
                    cmp * 1e6 / pair.keys);
    }
    return 0;
}
