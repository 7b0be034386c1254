// Undo and redo of one step in the middle of a 1,000,000-line document, beside one structural
// edit at the same place in the same run: a step that copied or walked the document would be
// orders slower. Then the heap that 10,000 steps hold, beside the heap of the document itself.
#include "BenchSupport.h"
#include "IniGenerator.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/TreeEdits.h"
#include "document/TreeHistory.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 1'000'000;
constexpr int kSteps = 10'000;

struct Loaded
{
    std::unique_ptr<IniDocument> document = std::make_unique<IniDocument>();
    // The window's model follows every change, undone ones too.
    std::unique_ptr<IniTreeModel> model;
    std::unique_ptr<TreeHistory> history;
};

Loaded &loaded()
{
    static Loaded entry;
    if (!entry.model) {
        entry.document->setContent(generateIni(kLines, kLines / 50));
        entry.model = std::make_unique<IniTreeModel>(entry.document.get());
        entry.history = std::make_unique<TreeHistory>(*entry.document);
    }
    return entry;
}

IniNode *middleKey(const IniDocument &document)
{
    IniNode *node = document.nodeAt(document.count() / 2);
    while (node && (node->isTopLevel() || !document.child(node->parent(), node->row() + 1)))
        node = document.next(node);
    return node;
}

// The floor: an add and its delete, two structural edits per round, no history step.
void structuralEdit(benchmark::State &state)
{
    Loaded &doc = loaded();
    QUndoStack &stack = doc.history->stack();
    IniNode *selected = middleKey(*doc.document);
    for (auto _ : state) {
        IniNode *added = TreeEdits::addLine(*doc.document, selected, "sAdded=1");
        TreeEdits::deleteLine(*doc.document, added);
    }
    stack.clear();
    state.SetItemsProcessed(state.iterations() * 2);
}

enum class StepKind
{
    KeyWrite,
    AddLine,
    DeleteLine,
    MoveDown,
};

// One step made, then undone and redone each round: two document changes per round.
void undoRedo(benchmark::State &state, StepKind kind)
{
    Loaded &doc = loaded();
    IniDocument &document = *doc.document;
    QUndoStack &stack = doc.history->stack();
    stack.clear();
    IniNode *key = middleKey(document);
    {
        const TreeHistory::Step step(*doc.history, 1);
        switch (kind) {
        case StepKind::KeyWrite:
            document.setText(key, key->line().toByteArray() + "1");
            break;
        case StepKind::AddLine:
            TreeEdits::addLine(document, key, "sAdded=1");
            break;
        case StepKind::DeleteLine:
            TreeEdits::deleteLine(document, key);
            break;
        case StepKind::MoveDown:
            TreeEdits::moveDown(document, key, [](const IniNode *) { return true; });
            break;
        }
    }
    if (stack.count() != 1)
        state.SkipWithError("the edit made no step");
    for (auto _ : state) {
        stack.undo();
        stack.redo();
    }
    stack.undo();
    stack.clear();
    state.SetItemsProcessed(state.iterations() * 2);
}

// Large blocks come straight from mmap and count apart.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Memory
{
    double document = 0;
    double keyWrites = 0;
    double addedLines = 0;
};

// The heap the steps hold, measured as what clearing the history gives back.
Memory measureMemory()
{
    Memory memory;
    const std::size_t empty = heapInUse();
    Loaded &doc = loaded();
    memory.document = double(heapInUse() - empty);
    IniDocument &document = *doc.document;
    QUndoStack &stack = doc.history->stack();

    // Key writes on lines spread over the whole document; its blank lines are not lines of the
    // tree, so it holds fewer than kLines.
    const int stride = int(document.count()) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        IniNode *node = document.nodeAt(i * stride + 1);
        document.setText(node, node->line().toByteArray() + "1");
    }
    std::size_t before = heapInUse();
    stack.clear();
    memory.keyWrites = double(before - heapInUse());

    IniNode *key = middleKey(document);
    for (int i = 0; i < kSteps; ++i) {
        const TreeHistory::Step step(*doc.history, 1);
        TreeEdits::addLine(document, key, "sAdded=1");
    }
    before = heapInUse();
    stack.clear();
    memory.addedLines = double(before - heapInUse());
    return memory;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Before the timed runs, so that the document's heap is measured from nothing.
    const Memory memory = measureMemory();

    const auto add = [](const char *name, auto fn) {
        return benchmark::RegisterBenchmark(name, fn)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
    };
    add("floor/add + delete", structuralEdit);
    const std::pair<const char *, StepKind> steps[] = {
        {"step/key write", StepKind::KeyWrite},
        {"step/add line", StepKind::AddLine},
        {"step/delete line", StepKind::DeleteLine},
        {"step/move down", StepKind::MoveDown},
    };
    for (const auto &[name, kind] : steps)
        add(name, [kind](benchmark::State &s) { undoRedo(s, kind); });

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double floor = collector.median("floor/add + delete") / 2;
    std::printf("\nUndo or redo of one step in the middle of %d lines, beside one structural edit "
                "there (medians of 5, half a round each; goal: the same order):\n",
                kLines);
    std::printf("  %-22s %8.2f us\n", "structural edit", floor);
    for (const auto &[name, kind] : steps) {
        const double t = collector.median(name) / 2;
        std::printf("  %-22s %8.2f us   %5.2fx\n", name + 5, t, floor > 0 ? t / floor : 0.0);
    }
    const double mb = 1024.0 * 1024.0;
    std::printf("\nHeap of %d steps, beside the document's own (%d lines with its model): "
                "%.1f MB\n",
                kSteps, kLines, memory.document / mb);
    std::printf("  %-22s %8.2f MB  %6.0f bytes a step  %5.2f%% of the document\n", "key writes",
                memory.keyWrites / mb, memory.keyWrites / kSteps,
                100 * memory.keyWrites / memory.document);
    std::printf("  %-22s %8.2f MB  %6.0f bytes a step  %5.2f%% of the document\n", "added lines",
                memory.addedLines / mb, memory.addedLines / kSteps,
                100 * memory.addedLines / memory.document);
    return 0;
}
