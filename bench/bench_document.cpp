// Loading, saving and memory of configuration files of three sizes, each beside its floor
// measured in the same run: reading and splitting the file, writing, syncing and renaming the
// same bytes, the same process with only the file read. The save command is also measured as the
// window gives it: the checks before it, the backup of a run's first save, the write, and the
// look the file watch takes after the rename.
#include "BenchSupport.h"
#include "IniGenerator.h"
#include "common/MessageTable.h"
#include "common/SessionState.h"
#include "common/Settings.h"
#include "document/DocumentFile.h"
#include "document/FileChangedBar.h"
#include "document/FileWatchController.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/IniTreeModel.h"
#include "platform/UserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// The generated files by line count, their bytes, and where saves go.
struct Files
{
    std::map<int, QString> paths;
    std::map<int, QByteArray> bytes;
    QString output;
};

Files g_files;
const MessageTable g_messages;

// The memory measurement asks for the entry of 1,000,000 by value, so that size has to stay in
// this list.
constexpr int kSizes[] = {10'000, 100'000, 1'000'000};

using Lines = std::vector<QByteArrayView>;

// The buffer is new in each iteration, so allocating it is part of the floor, as a load also
// starts from nothing.
void readSplitBaseline(benchmark::State &state)
{
    const QString &path = g_files.paths[int(state.range(0))];
    for (auto _ : state) {
        QByteArray buffer;
        const Lines lines = readAndSplit(path, buffer);
        // Makes the compiler treat the result as used, so that it cannot drop the work that
        // produced it.
        benchmark::DoNotOptimize(lines.data());
    }
}

void loadDocument(benchmark::State &state)
{
    const QString &path = g_files.paths[int(state.range(0))];
    for (auto _ : state) {
        IniDocument doc;
        IniTreeModel model(&doc);
        if (const QString error = IniFileIo::load(path, doc, g_messages); !error.isEmpty())
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// The floor of a safe save: the same bytes written to a new file, synced, renamed over the old.
bool writeSyncRename(const QByteArray &bytes, const QString &path)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        ok = n > 0;
        done += n;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = fd >= 0 && ::close(fd) == 0 && ok;
    return ok && ::rename(temporary.constData(), target.constData()) == 0;
}

// Returns one figure of this process in kB from the Linux status file, or -1 when the file cannot
// be opened or has no such field.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon is part of the key, so a field whose name merely begins the same way does not
    // match.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmRSS:   51200 kB" the cut and trim leave "51200 kB", and the part before the
        // blank gives 51200.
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
        IniFileIo::load(path, doc, g_messages);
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

// Starts this same program again with the child arguments and reads its four numbers. A process of
// its own is needed because the peak of this one already contains the benchmarks.
Memory measureMemory(const char *mode)
{
    QProcess child;
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--memory-child"), QString::fromLatin1(mode), g_files.paths[1'000'000]});
    Memory m;
    // Waits up to two minutes. It is also false when the child could not start. A child still
    // running is killed when QProcess is destroyed, and the result goes back with ok still false.
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return m;
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 4)
        return m;
    // The child reports kB, so 51200 becomes 50 MB.
    m.beforeMb = parts[0].toDouble() / 1024;
    m.peakMb = parts[1].toDouble() / 1024;
    m.ms = parts[2].toLongLong();
    m.expandMs = parts[3].toLongLong();
    m.ok = true;
    return m;
}

// Times what the window does in its event loop: the file watch's reading of its notices and its
// look at the file after the rename.
class TimedApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!timing || m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const bool done = QApplication::notify(receiver, event);
        busyNs += timer.nsecsElapsed();
        --m_depth;
        return done;
    }

    bool timing = false;
    qint64 busyNs = 0;

private:
    int m_depth = 0;
};

// The save command never asks here: the file is neither read-only nor changed by another program.
class AnswerYes final : public UserPrompts
{
public:
    void warning(const QString &text) override { std::printf("warning: %s\n", qPrintable(text)); }
    bool question(const QString &) override { return true; }
    QString openFileName(const FileDialogRequest &) override { return {}; }
    QString saveFileName(const FileDialogRequest &) override { return {}; }
    std::optional<QFont> font(const QFont &) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor &) override { return std::nullopt; }
    int execDialog(QDialog &) override { return 0; }
};

// Bytes this process has read through system calls so far.
qint64 readBytes()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct CommandRun
{
    double ms = 0;
    double readMb = 0;
    bool ok = false;
};

// One save command through the window's file, with the watch's look after it.
CommandRun timeSave(TimedApplication &app, DocumentFile &file, FileWatchController &watch)
{
    bool checked = false;
    const QMetaObject::Connection connection =
        QObject::connect(&watch, &FileWatchController::diskChecked, [&] { checked = true; });
    const qint64 readBefore = readBytes();
    app.busyNs = 0;
    app.timing = true;
    QElapsedTimer timer;
    timer.start();
    CommandRun run;
    run.ok = file.save();
    const qint64 saveNs = timer.nsecsElapsed();
    // The watch looks once the writer's steps have settled; the wait is not the program's time.
    while (!checked && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    app.timing = false;
    QObject::disconnect(connection);
    run.ok = run.ok && checked;
    run.ms = double(saveNs + app.busyNs) / 1e6;
    run.readMb = double(readBytes() - readBefore) / (1024 * 1024);
    return run;
}

// IniFileIo::save of a loaded document and the floor, in turn, round by round.
void saveInTurn(int lines)
{
    IniDocument doc;
    IniFileIo::load(g_files.paths[lines], doc, g_messages);
    const QString floorTarget = g_files.output + QStringLiteral(".floor");
    std::vector<double> saves, floors;
    bool ok = true;
    for (int round = 0; round < 9 && ok; ++round) {
        QElapsedTimer timer;
        timer.start();
        ok = writeSyncRename(g_files.bytes[lines], floorTarget);
        floors.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        ok = ok && IniFileIo::save(doc, g_files.output, g_messages).isEmpty();
        saves.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (!ok) {
        std::printf("  %8d lines: the save failed\n", lines);
        return;
    }
    const double a = median(saves);
    const double b = median(floors);
    std::printf("  %8d lines (%5.1f MB)  %8.2f ms   baseline %8.2f ms   %5.2fx\n", lines,
                double(g_files.bytes[lines].size()) / (1024 * 1024), a, b, b > 0 ? a / b : 0.0);
}

// Each round writes the floor's bytes in another folder (the watch sees nothing of it), then
// gives the save command; the first save of each fresh window's file makes its backup.
void saveCommand(TimedApplication &app, const QString &folder, int lines)
{
    Settings settings;
    settings.initialize(QDir(folder).filePath(QStringLiteral("program/zantix_ini")));
    SessionState session;
    AnswerYes prompts;
    const QString target = QDir(folder).filePath(QStringLiteral("game/Game.ini"));
    const QString floorTarget = QDir(folder).filePath(QStringLiteral("floor/Game.ini"));
    QDir().mkpath(QFileInfo(target).path());
    QDir().mkpath(QFileInfo(floorTarget).path());
    const QByteArray &bytes = g_files.bytes[lines];

    std::vector<double> first, firstFloor, later, laterFloor, firstRead, laterRead;
    bool ok = true;
    auto floor = [&](std::vector<double> &into) {
        QElapsedTimer timer;
        timer.start();
        ok = writeSyncRename(bytes, floorTarget) && ok;
        into.push_back(double(timer.nsecsElapsed()) / 1e6);
    };
    for (int round = 0; round < 5 && ok; ++round) {
        QDir(settings.programDir() + QStringLiteral("Backups")).removeRecursively();
        // A file the game wrote a while before the window opened it.
        ok = writeSyncRename(bytes, target) && ok;
        QThread::msleep(100);
        DocumentFile file(session, prompts, settings);
        FileChangedBar bar(nullptr);
        FileWatchController watch(prompts, settings.messages(), file, &bar, nullptr);
        file.load(target);
        IniDocument &doc = file.document();
        IniNode *middle = doc.child(doc.child(nullptr, doc.childCount(nullptr) / 2), 1);
        for (int save = 0; save < 3 && ok; ++save) {
            doc.setText(middle, "sEdited=" + QByteArray::number(round * 10 + save));
            floor(save == 0 ? firstFloor : laterFloor);
            const CommandRun run = timeSave(app, file, watch);
            ok = run.ok && ok;
            (save == 0 ? first : later).push_back(run.ms);
            (save == 0 ? firstRead : laterRead).push_back(run.readMb);
        }
    }
    if (!ok) {
        std::printf("  %8d lines: the save command failed\n", lines);
        return;
    }
    auto line = [&](const char *what, const std::vector<double> &ms,
                    const std::vector<double> &base, const std::vector<double> &read) {
        const double a = median(ms);
        const double b = median(base);
        std::printf("  %8d lines, %-11s %8.2f ms   baseline %8.2f ms   %5.2fx   read %6.1f MB\n",
                    lines, what, a, b, b > 0 ? a / b : 0.0, median(read));
    };
    line("first save", first, firstFloor, firstRead);
    line("later saves", later, laterFloor, laterRead);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--memory-child") == 0)
        return memoryChild(argc, argv);

    benchmark::Initialize(&argc, argv);
    // The save command's file watch lives beside a widget.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_files.output = dir.filePath(QStringLiteral("out.ini"));
    for (int lines : kSizes) {
        g_files.paths[lines] = dir.filePath(QStringLiteral("lines%1.ini").arg(lines));
        g_files.bytes[lines] = generateIni(lines, lines / 50);
        if (!writeFile(g_files.paths[lines], g_files.bytes[lines]))
            return 1;
    }

    auto add = [](const char *name, auto fn) {
        for (int lines : kSizes) {
            benchmark::RegisterBenchmark(name, fn)
                ->Arg(lines)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    };
    add("load/baseline: read + split into lines", readSplitBaseline);
    add("load/IniDocument + IniTreeModel", loadDocument);

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    auto ratioLines = [&](const char *what, const std::string &subject, const std::string &base,
                          const char *goal) {
        std::printf("\n%s (goal: %s); medians of 5:\n", what, goal);
        for (int lines : kSizes) {
            const std::string size = '/' + std::to_string(lines);
            const double a = collector.median(subject + size);
            const double b = collector.median(base + size);
            std::printf("  %8d lines (%5.1f MB)  %8.2f ms   baseline %8.2f ms   %5.2fx\n", lines,
                        double(g_files.bytes[lines].size()) / (1024 * 1024), a, b,
                        b > 0 ? a / b : 0.0);
        }
    };
    ratioLines("Load into IniDocument + model, beside read + split into lines",
               "load/IniDocument + IniTreeModel", "load/baseline: read + split into lines",
               "at most 1.5x");
    std::printf("\nIniFileIo::save (CR LF after every line), beside write + fsync + rename of the"
                " same bytes, in turn (goal: at most 1.3x); medians of 9:\n");
    for (int lines : kSizes)
        saveInTurn(lines);

    std::printf(
        "\nThe save command as the window gives it (its checks, the backup of a run's first"
        " save, the write, the watch's look after the rename), beside write + fsync + rename"
        " of the same bytes, in turn (goal: at most 1.3x); medians of 5 and 10:\n");
    for (int lines : {100'000, 1'000'000})
        saveCommand(app, dir.filePath(QStringLiteral("command%1").arg(lines)), lines);

    const double fileMb = double(g_files.bytes[1'000'000].size()) / (1024 * 1024);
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
    std::printf("  whole peak with the document: %.2fx file size (goal: at most 2x)\n",
                doc.peakMb / fileMb);
    std::printf("  expandAll() of all 1,000,000 lines, painted: %lld ms\n",
                static_cast<long long>(doc.expandMs));
    return 0;
}
