// What the game reads of a 1,000,000-line file of 20,000 sections, every tenth of them a repeat
// of an earlier one in other letter case and every fourth with a key set twice: the headers
// found at load beside the load's read-and-split floor, and one edit in the middle with the
// update of its section beside the same edit without it.
#include "BenchSupport.h"
#include "IniGenerator.h"
#include "common/MessageTable.h"
#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/TreeEdits.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLines = 1'000'000;
constexpr int kSections = 20'000;

QString g_path;

QByteArray withRepeats(const QByteArray &bytes)
{
    QByteArrayList lines = bytes.split('\n');
    QByteArrayList headers;
    QByteArray firstKey;
    int section = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray &line = lines[i];
        if (line.startsWith('[')) {
            ++section;
            if (section % 10 == 9)
                line = headers.at(section - 5).toLower() + "\r";
            headers.append(line.chopped(1));
            firstKey.clear();
            continue;
        }
        const bool lastOfSection = i + 1 < lines.size() && lines.at(i + 1).startsWith('[');
        if (firstKey.isEmpty() && line.contains('='))
            firstKey = line;
        else if (lastOfSection && section % 4 == 0 && !firstKey.isEmpty())
            line = firstKey;
    }
    return lines.join('\n');
}

void readSplitBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        QByteArray buffer;
        const auto lines = readAndSplit(g_path, buffer);
        benchmark::DoNotOptimize(lines.data());
    }
}

struct Loaded
{
    IniDocument document;
    std::unique_ptr<GameReading> reading;
};

Loaded &loaded()
{
    static Loaded entry;
    if (entry.document.isEmpty())
        IniFileIo::load(g_path, entry.document, MessageTable());
    return entry;
}

// The top-level headers are found at load, the lines under them as far down as a line is asked
// about: the first line, as the tree shows it after loading, or the last, which takes them all.
void findHeaders(benchmark::State &state, bool last)
{
    IniDocument &document = loaded().document;
    for (auto _ : state) {
        const GameReading reading(document);
        benchmark::DoNotOptimize(reading.isRead(last ? document.last() : document.first()));
    }
}

IniNode *middleKey(const IniDocument &document)
{
    IniNode *node = document.nodeAt(document.count() / 2);
    while (node && (node->isTopLevel() || !document.child(node->parent(), node->row() + 1)))
        node = document.next(node);
    return node;
}

// The marks of every line of the section, as a repaint of it asks for them.
int skippedIn(const GameReading &reading, const IniNode *header)
{
    int skipped = !reading.isRead(header);
    for (int row = 0; row < header->childCount(); ++row)
        skipped += !reading.isRead(header->child(row));
    return skipped;
}

// An add and its delete per round, so the document is the same before each.
void addAndDelete(benchmark::State &state, bool withReading)
{
    Loaded &entry = loaded();
    IniDocument &document = entry.document;
    entry.reading = withReading ? std::make_unique<GameReading>(document) : nullptr;
    IniNode *selected = middleKey(document);
    int updates = 0;
    if (entry.reading)
        entry.reading->marksChanged = [&](const IniNode *, const IniNode *) {
            ++updates;
        };
    for (auto _ : state) {
        IniNode *added = TreeEdits::addLine(document, selected, "sAdded=1");
        if (entry.reading)
            benchmark::DoNotOptimize(skippedIn(*entry.reading, selected->parent()));
        TreeEdits::deleteLine(document, added);
        if (entry.reading)
            benchmark::DoNotOptimize(skippedIn(*entry.reading, selected->parent()));
    }
    entry.reading.reset();
    benchmark::DoNotOptimize(updates);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_path = dir.filePath(QStringLiteral("large.ini"));
    if (!writeFile(g_path, withRepeats(generateIni(kLines, kSections))))
        return 1;

    const auto add = [](const char *name, auto fn) {
        return benchmark::RegisterBenchmark(name, fn)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    add("load/baseline: read + split into lines", readSplitBaseline)->Unit(benchmark::kMillisecond);
    add("load/GameReading: the first line asked about", [](benchmark::State &s) {
        findHeaders(s, false);
    })->Unit(benchmark::kMillisecond);
    add("load/GameReading: the last line asked about", [](benchmark::State &s) {
        findHeaders(s, true);
    })->Unit(benchmark::kMillisecond);
    add("edit/baseline: add + delete", [](benchmark::State &s) {
        addAndDelete(s, false);
    })->Unit(benchmark::kMicrosecond);
    add("edit/add + delete with the section's marks updated", [](benchmark::State &s) {
        addAndDelete(s, true);
    })->Unit(benchmark::kMicrosecond);

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double floor = collector.median("load/baseline: read + split into lines");
    const double headers = collector.median("load/GameReading: the first line asked about");
    const double all = collector.median("load/GameReading: the last line asked about");
    const double edit = collector.median("edit/baseline: add + delete");
    const double withMarks = collector.median("edit/add + delete with the section's marks updated");
    std::printf("\n1,000,000 lines, 20,000 sections (2,000 repeated); medians of 5:\n");
    std::printf(
        "  lines the game skips, at load   %8.2f ms   read + split %8.2f ms   +%4.2fx of the "
        "floor (target <= +0.2x)\n",
        headers, floor, floor > 0 ? headers / floor : 0.0);
    std::printf("    then the last line asked about %8.2f ms   read + split %8.2f ms   +%4.2fx\n",
                all, floor, floor > 0 ? all / floor : 0.0);
    std::printf("  one edit and its section's update %7.2f us   the edit alone %7.2f us   update "
                "%7.2f us\n",
                withMarks / 2, edit / 2, (withMarks - edit) / 2);
    return 0;
}
