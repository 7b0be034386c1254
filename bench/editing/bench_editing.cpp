// The forward search that finds nothing, beside memmem over the same bytes, and one add, delete
// or move in the middle of the document, beside the same edit on documents 10 and 100 times
// smaller (an edit that copied the document would grow with it).
#include "BenchSupport.h"
#include "IniGenerator.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/TreeEdits.h"
#include "document/TreeSearch.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Times a failed forward search and small edits on generated INI documents of several sizes. Each
// benchmark asks loaded() for the document of its size, built on first use and then shared by all
// repetitions and benchmarks. That sharing works only because each editing round undoes its own
// change. After the run, main reads the medians back by name and prints them as ratios and times
// per edit.
const QByteArray kMissing = "NoSuchKeyAnywhere";

struct Loaded
{
    // The exact text the document was built from, so memmem and the tree search cover the same
    // content. It also marks the entry as built: empty means not yet.
    QByteArray bytes;
    std::unique_ptr<IniDocument> document = std::make_unique<IniDocument>();
    // The window's model follows every edit, so its signals are part of the cost.
    std::unique_ptr<IniTreeModel> model;
};

std::map<int, Loaded> g_documents;

Loaded &loaded(int lines)
{
    // The first request for a size inserts an empty entry, filled below. References to map entries
    // stay valid when other sizes are added. Callers ask before their timing loop, so building is
    // never timed.
    Loaded &entry = g_documents[lines];
    if (entry.bytes.isEmpty()) {
        // One section for every 50 lines: 10,000 lines give 200 sections.
        entry.bytes = generateIni(lines, lines / 50);
        entry.document->setContent(entry.bytes);
        entry.model = std::make_unique<IniTreeModel>(entry.document.get());
    }
    return entry;
}

void memmemBaseline(benchmark::State &state)
{
    const QByteArray &bytes = loaded(int(state.range(0))).bytes;
    for (auto _ : state) {
        const void *hit = memmem(bytes.constData(), std::size_t(bytes.size()), kMissing.constData(),
                                 std::size_t(kMissing.size()));
        benchmark::DoNotOptimize(hit);
    }
}

void searchForward(benchmark::State &state, bool caseSensitive)
{
    const Loaded &doc = loaded(int(state.range(0)));
    // Built once outside the loop, so only the walk over the document is timed.
    const LineMatcher matcher(kMissing, caseSensitive, false);
    for (auto _ : state) {
        // Starts at the first node and should come back null. A hit would mean the search stopped
        // early and its time says nothing about a full pass.
        const IniNode *hit = TreeSearch::findForward(*doc.document, doc.document->first(), matcher);
        if (hit)
            state.SkipWithError("the missing text was found");
        benchmark::DoNotOptimize(hit);
    }
}

IniNode *middleKey(const IniDocument &document)
{
    // Walks forward from the middle until a node has both a parent and a sibling right after it.
    // moveDown then has a following line to pass within the same section. Null comes back if the
    // document ends first.
    IniNode *node = document.nodeAt(document.count() / 2);
    while (node && (node->isTopLevel() || !document.child(node->parent(), node->row() + 1)))
        node = document.next(node);
    return node;
}

// Two edits per round (one and its undoing), so the document is the same before each round.
void addAndDelete(benchmark::State &state)
{
    IniDocument &document = *loaded(int(state.range(0))).document;
    IniNode *selected = middleKey(document);
    for (auto _ : state) {
        // The new node goes straight to deleteLine, while the selected node is kept and serves
        // every round.
        IniNode *added = TreeEdits::addLine(document, selected, "sAdded=1");
        TreeEdits::deleteLine(document, added);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void moveDownAndUp(benchmark::State &state)
{
    IniDocument &document = *loaded(int(state.range(0))).document;
    IniNode *key = middleKey(document);
    // Answers true for whatever node the move asks about, so no real tree view is needed.
    const auto expanded = [](const IniNode *) {
        return true;
    };
    for (auto _ : state) {
        TreeEdits::moveDown(document, key, expanded);
        TreeEdits::moveUp(document, key, expanded);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Returns the registered benchmark so that callers can chain its size and unit.
    const auto add = [](const char *name, auto fn) {
        return benchmark::RegisterBenchmark(name, fn)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    // Searches are registered before the edits, so they run first, on documents no edit has
    // touched.
    for (int lines : {10'000, 100'000, 1'000'000}) {
        add("search/baseline: memmem over the bytes", memmemBaseline)
            ->Arg(lines)
            ->Unit(benchmark::kMillisecond);
        add("search/substring, case counts", [](benchmark::State &s) { searchForward(s, true); })
            ->Arg(lines)
            ->Unit(benchmark::kMillisecond);
        add("search/substring, case ignored", [](benchmark::State &s) { searchForward(s, false); })
            ->Arg(lines)
            ->Unit(benchmark::kMillisecond);
    }
    for (int lines : {10'000, 100'000, 1'000'000}) {
        add("edit/add + delete", addAndDelete)->Arg(lines)->Unit(benchmark::kMicrosecond);
        add("edit/move down + up", moveDownAndUp)->Arg(lines)->Unit(benchmark::kMicrosecond);
    }

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto time = [&](const std::string &name) {
        return collector.median(name);
    };
    std::printf("\nForward search finding nothing, beside memmem over the same bytes; medians of "
                "5 (goal: at most 2x):\n");
    for (int lines : {10'000, 100'000, 1'000'000}) {
        // The argument becomes part of the benchmark's name, so a median is looked up as "edit/add
        // + delete/10000", for example.
        const std::string size = '/' + std::to_string(lines);
        const double base = time("search/baseline: memmem over the bytes" + size);
        for (const char *name :
             {"search/substring, case counts", "search/substring, case ignored"}) {
            const double t = time(name + size);
            // Adding 7 to the name skips "search/". A baseline that is not above zero prints 0.00x
            // instead of being divided by.
            std::printf("  %8d lines  %-24s %8.3f ms   memmem %8.3f ms   %5.2fx\n", lines, name + 7,
                        t, base, base > 0 ? t / base : 0.0);
        }
    }
    std::printf("\nOne edit in the middle (half of each round), by document size:\n");
    for (const char *edit : {"edit/add + delete", "edit/move down + up"}) {
        std::printf("  %-20s", edit + 5);
        // A round holds two edits, so a median of 8 us prints as 4.00 us. Times that stay level
        // across the row show an edit's cost does not follow document size.
        for (int lines : {10'000, 100'000, 1'000'000})
            std::printf("  %8d lines %7.2f us", lines,
                        time(std::string(edit) + '/' + std::to_string(lines)) / 2);
        std::printf("\n");
    }
    return 0;
}
