// Loading, saving and memory of a large configuration file, each beside its floor measured in
// the same run: reading and splitting the file, writing the same bytes, a bare process.
#include "BenchSupport.h"
#include "IniGenerator.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/IniTreeModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Files
{
    QString large; // 1,000,000 lines
    QString huge;  // about 100 MB
    QString output;
    QByteArray bytes; // of the large file
    qint64 hugeSize = 0;
};

Files g_files;

using Lines = std::vector<QByteArrayView>;

void readSplitBaseline(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        QByteArray buffer;
        const Lines lines = readAndSplit(path, buffer);
        benchmark::DoNotOptimize(lines.data());
        state.counters["lines"] = double(lines.size());
    }
}

void loadDocument(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        IniDocument doc;
        IniTreeModel model(&doc);
        if (const QString error = IniFileIo::load(path, doc); !error.isEmpty())
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(model.rowCount());
        state.counters["lines"] = double(doc.count());
    }
}

void writeBytesBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(g_files.output);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(g_files.bytes) != g_files.bytes.size())
            state.SkipWithError("write failed");
    }
}

void saveFileBytesBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        QSaveFile file(g_files.output);
        if (!file.open(QIODevice::WriteOnly) || file.write(g_files.bytes) != g_files.bytes.size() ||
            !file.commit())
            state.SkipWithError("write failed");
    }
}

void saveDocument(benchmark::State &state)
{
    IniDocument doc;
    IniFileIo::load(g_files.large, doc);
    for (auto _ : state) {
        if (const QString error = IniFileIo::save(doc, g_files.output); !error.isEmpty())
            state.SkipWithError(qPrintable(error));
    }
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// A fresh process with a shown, empty tree view; then either the document with its model in the
// view, or only the file read and split. Prints the resident size before loading, the peak and
// the time to the painted tree.
int memoryChild(int argc, char **argv)
{
    const QByteArray mode = argv[2];
    const QString path = QString::fromLocal8Bit(argv[3]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setHeaderHidden(true);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    view.grab();
    const long before = statusKb("VmRSS");

    QElapsedTimer timer;
    timer.start();
    IniDocument doc;
    IniTreeModel model(&doc);
    QByteArray buffer;
    Lines lines;
    if (mode == "document") {
        IniFileIo::load(path, doc);
        view.setModel(&model);
    } else {
        lines = readAndSplit(path, buffer);
    }
    QApplication::processEvents();
    view.grab(); // paints the rows
    const qint64 elapsed = timer.elapsed();
    const long peak = statusKb("VmHWM");
    // Expanding every node puts every index through the view's hash sets.
    timer.restart();
    view.expandAll();
    view.grab();
    const qint64 expanded = timer.elapsed();
    std::printf("%ld %ld %lld %lld\n", before, peak, static_cast<long long>(elapsed),
                static_cast<long long>(expanded));
    return 0;
}

struct Memory
{
    double beforeMb = 0;
    double peakMb = 0;
    qint64 ms = 0;
    qint64 expandMs = 0;
    bool ok = false;
};

Memory measureMemory(const char *mode)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory-child"), QString::fromLatin1(mode), g_files.large});
    Memory m;
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return m;
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 4)
        return m;
    m.beforeMb = parts[0].toDouble() / 1024;
    m.peakMb = parts[1].toDouble() / 1024;
    m.ms = parts[2].toLongLong();
    m.expandMs = parts[3].toLongLong();
    m.ok = true;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--memory-child") == 0)
        return memoryChild(argc, argv);

    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_files.large = dir.filePath(QStringLiteral("large.ini"));
    g_files.huge = dir.filePath(QStringLiteral("huge.ini"));
    g_files.output = dir.filePath(QStringLiteral("out.ini"));
    g_files.bytes = generateIni(1'000'000, 20'000);
    {
        const QByteArray huge = generateIni(2'650'000, 53'000);
        g_files.hugeSize = huge.size();
        if (!writeFile(g_files.large, g_files.bytes) || !writeFile(g_files.huge, huge))
            return 1;
    }

    auto add = [](const char *name, auto fn) {
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    add("load/baseline: read + split into lines",
        [](benchmark::State &s) { readSplitBaseline(s, g_files.large); });
    add("load/IniDocument + IniTreeModel",
        [](benchmark::State &s) { loadDocument(s, g_files.large); });
    add("load100MB/baseline: read + split into lines",
        [](benchmark::State &s) { readSplitBaseline(s, g_files.huge); });
    add("load100MB/IniDocument + IniTreeModel",
        [](benchmark::State &s) { loadDocument(s, g_files.huge); });
    add("save/baseline: write the same bytes", writeBytesBaseline);
    add("save/baseline: the same bytes through QSaveFile", saveFileBytesBaseline);
    add("save/IniFileIo::save", saveDocument);

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    auto ms = [&](const char *name) {
        return collector.median(name);
    };
    auto ratioLine = [&](const char *what, const char *subject, const char *base, double target) {
        const double a = ms(subject);
        const double b = ms(base);
        std::printf("  %-34s %8.1f ms   baseline %8.1f ms   %5.2fx  (target <= %.0fx)\n", what, a,
                    b, b > 0 ? a / b : 0.0, target);
    };
    const double fileMb = double(g_files.bytes.size()) / (1024 * 1024);
    std::printf("\nDocument: 1,000,000 lines, 20,000 sections, %.1f MB; medians of 5 runs\n",
                fileMb);
    ratioLine("load into IniDocument + model", "load/IniDocument + IniTreeModel",
              "load/baseline: read + split into lines", 3);
    ratioLine("save (QSaveFile, CR LF per node)", "save/IniFileIo::save",
              "save/baseline: write the same bytes", 2);
    ratioLine("  the same bytes through QSaveFile",
              "save/baseline: the same bytes through QSaveFile",
              "save/baseline: write the same bytes", 2);
    std::printf("  %-34s %8.1f ms   baseline %8.1f ms   %5.2fx  (file of %.1f MB)\n",
                "load of the 100 MB file", ms("load100MB/IniDocument + IniTreeModel"),
                ms("load100MB/baseline: read + split into lines"),
                ms("load100MB/IniDocument + IniTreeModel") /
                    ms("load100MB/baseline: read + split into lines"),
                double(g_files.hugeSize) / (1024 * 1024));

    const Memory floor = measureMemory("floor");
    const Memory doc = measureMemory("document");
    if (!floor.ok || !doc.ok) {
        std::printf("memory: the measuring process failed\n");
        return 1;
    }
    std::printf("\nMemory (fresh process, offscreen tree view shown before loading):\n");
    auto memLine = [&](const char *what, const Memory &m) {
        const double growth = m.peakMb - m.beforeMb;
        std::printf("  %-34s before %6.1f MB   peak %6.1f MB (%4.2fx file)   growth %6.1f MB ="
                    " %4.2fx file   painted in %lld ms\n",
                    what, m.beforeMb, m.peakMb, m.peakMb / fileMb, growth, growth / fileMb,
                    static_cast<long long>(m.ms));
    };
    memLine("baseline: read + split into lines", floor);
    memLine("document + model + tree view", doc);
    std::printf("  document growth / baseline growth: %.2fx\n",
                (doc.peakMb - doc.beforeMb) / (floor.peakMb - floor.beforeMb));
    std::printf("  whole peak with the document: %.2fx file size; target: peak <= 3x file size\n",
                doc.peakMb / fileMb);
    std::printf("  expandAll() of all 1,000,000 lines, painted: %lld ms\n",
                static_cast<long long>(doc.expandMs));
    return 0;
}
