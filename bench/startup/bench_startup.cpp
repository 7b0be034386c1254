// The real program's start-up to its first painted main window, and the load of a file the games
// list names, each beside its floor measured in the same run: an empty Qt Widgets window, and
// reading and splitting the same file in this process. Every run gets a fresh program folder (a
// link to the executable), home and runtime folder, so no run sees what another left. The
// program and the floor alternate, and ratios are taken round by round.
#include "BenchSupport.h"
#include "IniGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

struct Run
{
    double ms = 0;
    double peakMb = 0;
    bool ok = false;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A games list whose one game, the one start-up opens, has its configuration file at iniPath.
QByteArray gamesList(const QString &iniPath, const QString &gameDir)
{
    return "[Oblivion]\r\nNAZWA=Oblivion\r\nEXE=" + QFile::encodeName(gameDir) +
           "/Oblivion.exe\r\nPRODUCENT=Bethesda SoftWorks\r\nSCIEZKA=" +
           QFile::encodeName(iniPath) + "\r\nSUBDIR=Oblivion\r\nIKONKA=\r\n";
}

// Puts the files of the folders in from into to, folder by folder: hard links where they can be
// (start-up only reads a table that has its placeholder), copies where they cannot.
bool copyFolders(const QString &from, const QString &to, const QStringList &skip = {})
{
    const QDir source(from);
    for (const QString &dir : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (skip.contains(dir))
            continue;
        if (!QDir(to).mkpath(dir))
            return false;
        for (const QString &file : QDir(source.filePath(dir)).entryList(QDir::Files)) {
            const QString src = source.filePath(dir + u'/' + file);
            const QString dst = to + u'/' + dir + u'/' + file;
            if (::link(QFile::encodeName(src).constData(), QFile::encodeName(dst).constData()) !=
                    0 &&
                !QFile::copy(src, dst))
                return false;
        }
    }
    return true;
}

// The bytes of the files in the folders in dir.
qint64 folderBytes(const QString &dir)
{
    qint64 bytes = 0;
    const QDir root(dir);
    for (const QString &sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo &file : QDir(root.filePath(sub)).entryInfoList(QDir::Files))
            bytes += file.size();
    }
    return bytes;
}

// The floor of a table's opening: reading every file in the folders in dir.
double readFoldersMs(const QString &dir)
{
    QElapsedTimer timer;
    timer.start();
    qint64 total = 0;
    const QDir root(dir);
    for (const QString &sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo &info : QDir(root.filePath(sub)).entryInfoList(QDir::Files)) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                total += file.readAll().size();
        }
    }
    return total > 0 ? double(timer.nsecsElapsed()) / 1e6 : 0;
}

// The floor of a table's creation: the same number of bytes in 1 MiB writes and an fsync.
double writeBytesMs(const QString &path, qint64 bytes)
{
    QFile::remove(path);
    const QByteArray chunk(1 << 20, 'x');
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 0;
    for (qint64 left = bytes; left > 0; left -= chunk.size()) {
        if (file.write(chunk.constData(), std::min<qint64>(left, chunk.size())) <= 0)
            return 0;
    }
    ::fsync(file.handle());
    file.close();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QFile::remove(path);
    return ms;
}

// Starts the program in a scratch folder and waits for its first paint. With iniPath empty the
// program finds no games list, as on its first start. The folders in seed (the game's description
// tables) are copied into the program folder first; keep, when given, receives the folders the
// program left in its own.
Run start(const QString &program, const QStringList &arguments, const QString &iniPath,
          const QString &seed = {}, const QString &keep = {})
{
    QTemporaryDir scratch;
    Run run;
    if (!scratch.isValid())
        return run;
    const QDir root(scratch.path());
    for (const char *dir : {"program", "home", "runtime", "game"})
        root.mkdir(QString::fromLatin1(dir));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString copy = root.filePath(QStringLiteral("program/") + QFileInfo(program).fileName());
    // A hard link keeps the executable's own path in the scratch folder, where it keeps its files.
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(copy).constData()) != 0 &&
        !QFile::copy(program, copy))
        return run;
    // The shipped language files and descriptions beside it, as an installed program has them.
    const QString shipped = QFileInfo(program).absolutePath();
    const QStringList shippedFolders{QStringLiteral("LANGUAGE"), QStringLiteral("DESCRIPTIONS")};
    for (const QString &folder : shippedFolders) {
        const QDir from(shipped + u'/' + folder);
        if (!from.exists())
            continue;
        const QString to = root.filePath(QStringLiteral("program/") + folder);
        if (!QDir().mkpath(to))
            return run;
        for (const QString &file : from.entryList(QDir::Files)) {
            if (!QFile::copy(from.filePath(file), to + u'/' + file))
                return run;
        }
    }
    if (!iniPath.isEmpty() &&
        !writeFile(root.filePath(QStringLiteral("program/") +
                                 QFileInfo(program).completeBaseName() + QStringLiteral(".INI")),
                   gamesList(iniPath, root.filePath(QStringLiteral("game")))))
        return run;

    if (!seed.isEmpty() && !copyFolders(seed, root.filePath(QStringLiteral("program"))))
        return run;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"WINEPREFIX", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "STEAM_COMPAT_DATA_PATH"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZANTIX_BENCH_PLUGINS));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zantixfirstpaint"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(root.filePath(QStringLiteral("home")));
    QElapsedTimer timer;
    timer.start();
    process.start(copy, arguments);
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    if (!process.waitForFinished(10000))
        process.kill();
    const QList<QByteArray> words = out.trimmed().split(' ');
    run.ok = words.size() == 2 && words[0] == "painted";
    run.peakMb = run.ok ? words[1].toDouble() / 1024 : 0;
    // Only the game's tables: the shipped folders come with every start.
    if (!keep.isEmpty() &&
        !copyFolders(root.filePath(QStringLiteral("program")), keep, shippedFolders))
        run.ok = false;
    return run;
}

// What a user compares the program with: vim opening the same file and quitting, in Ex mode,
// since it waits on output that is no terminal. 0 when vim is not installed.
double vimMs(const QString &path)
{
    const QString vim = QStandardPaths::findExecutable(QStringLiteral("vim"));
    if (vim.isEmpty())
        return 0;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(vim, {QStringLiteral("-u"), QStringLiteral("NONE"), QStringLiteral("-es"),
                        QStringLiteral("-c"), QStringLiteral("q"), path});
    if (!process.waitForFinished(60000))
        return 0;
    return double(timer.nsecsElapsed()) / 1e6;
}

double readAndSplitMs(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray buffer;
    const std::vector<QByteArrayView> lines = readAndSplit(path, buffer);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return lines.empty() ? 0 : ms;
}

enum class Floor
{
    None,
    ReadAndSplit, // the file the games list names
    ReadTables,   // the seeded description tables
    WriteTables,  // bytes as many as the seeded tables of the case before
};

struct Case
{
    const char *name;
    QString program;
    QStringList arguments;
    QString ini; // empty: the first start, no games list
    // The game's description tables copied in before the start; none: the program makes them.
    QString seed;
    int lines = 0;
    double fileMb = 0;
    Floor floor = Floor::None;
    qint64 tableBytes = 0;
    std::vector<double> ms, peakMb, floorMs, vimMs;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir files;
    if (!files.isValid())
        return 1;
    // "--program=PATH" starts another build of the program (its LANGUAGE and DESCRIPTIONS beside
    // it), so that two builds can be measured in turn with the same floors.
    QString program = QStringLiteral(ZANTIX_PROGRAM);
    // "--rounds=N": more rounds than the nine that count by default, on a busy machine.
    int rounds = 9;
    for (const QString &argument : app.arguments()) {
        if (argument.startsWith(QStringLiteral("--program=")))
            program = QFileInfo(argument.mid(10)).absoluteFilePath();
        if (argument.startsWith(QStringLiteral("--rounds=")))
            rounds = std::max(1, argument.mid(9).toInt());
    }
    const QString minimal = QStringLiteral(ZANTIX_MINIMAL_WINDOW);
    const QString scratchFile = files.filePath(QStringLiteral("floor.bin"));

    std::vector<Case> cases;
    cases.push_back({"empty Qt Widgets window", minimal, {}, {}});
    cases.push_back({"zantix_ini, first start", program, {}, {}});
    cases.push_back({"the window with one label", minimal, {QStringLiteral("text")}, {}});
    cases.push_back({"a label and a tree view", minimal, {QStringLiteral("tree")}, {}});
    // "--start-up" measures the start-up rows alone, for a quick comparison.
    const bool startUpOnly = app.arguments().contains(QStringLiteral("--start-up"));
    // "--own-table" measures the starts with the largest file alone, with either table.
    const bool ownTableOnly = app.arguments().contains(QStringLiteral("--own-table"));
    struct Size
    {
        int lines;
        std::size_t smallCase, ownCase, firstOpenCase;
    };
    std::vector<Size> sizes;
    const QString empty = files.filePath(QStringLiteral("empty.ini"));
    writeFile(empty, "[General]\r\n");
    // The small table: the one the program makes for a one-line file.
    const QString small = files.filePath(QStringLiteral("tables"));
    if (!start(program, {}, empty, {}, small).ok) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    const std::size_t baseCase = cases.size();
    cases.push_back({"zantix_ini, a one-line file", program, {}, empty, small, 1});
    for (int lines : {10'000, 100'000, 1'000'000}) {
        if (startUpOnly)
            break;
        if (ownTableOnly && lines != 1'000'000)
            continue;
        const QString path = files.filePath(QStringLiteral("lines%1.ini").arg(lines));
        const QByteArray bytes = generateIni(lines, lines / 50);
        if (!writeFile(path, bytes))
            return 1;
        // The game's own table as the program makes it for the file, at its first open.
        const QString own = files.filePath(QStringLiteral("tables%1").arg(lines));
        if (!start(program, {}, path, {}, own).ok) {
            std::fprintf(stderr, "the program did not start with %d lines\n", lines);
            return 1;
        }
        const double mb = double(bytes.size()) / (1024 * 1024);
        Size size{lines, cases.size(), cases.size() + 1, 0};
        cases.push_back({"with the file, a small table",
                         program,
                         {},
                         path,
                         small,
                         lines,
                         mb,
                         Floor::ReadAndSplit});
        cases.push_back({"with the file and its own table",
                         program,
                         {},
                         path,
                         own,
                         lines,
                         mb,
                         Floor::ReadTables,
                         folderBytes(own)});
        if (lines >= 100'000 && !ownTableOnly) {
            size.firstOpenCase = cases.size();
            cases.push_back({"with the file, no table yet",
                             program,
                             {},
                             path,
                             {},
                             lines,
                             mb,
                             Floor::WriteTables,
                             folderBytes(own)});
        }
        sizes.push_back(size);
    }

    // One round to warm the caches, then rounds that count, each case once per round in turn.
    for (int round = 0; round <= rounds; ++round) {
        for (Case &c : cases) {
            const Run run = start(c.program, c.arguments, c.ini, c.seed);
            if (!run.ok) {
                std::fprintf(stderr, "%s: no window was painted\n", c.name);
                return 1;
            }
            double floor = 0;
            switch (c.floor) {
            case Floor::None:
                break;
            case Floor::ReadAndSplit:
                floor = readAndSplitMs(c.ini);
                if (round > 0 && c.lines == 1'000'000)
                    c.vimMs.push_back(vimMs(c.ini));
                break;
            case Floor::ReadTables:
                floor = readFoldersMs(c.seed);
                break;
            case Floor::WriteTables:
                floor = writeBytesMs(scratchFile, c.tableBytes);
                break;
            }
            if (round == 0)
                continue;
            c.ms.push_back(run.ms);
            c.peakMb.push_back(run.peakMb);
            c.floorMs.push_back(floor);
        }
    }

    const auto spread = [](const std::vector<double> &v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return std::pair(*lo, *hi);
    };
    const Case &window = cases[0];
    std::printf("Start-up to the first painted main window (offscreen; fresh program folder, home "
                "and runtime folder each run; questions answered No); medians of %d rounds:\n",
                rounds);
    const Case &treeWindow = cases[3];
    // The first start, the floors, and a start with a games list, settings and a small table.
    for (const std::size_t i :
         {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3), baseCase}) {
        std::vector<double> ratios, treeRatios;
        for (int r = 0; r < rounds; ++r) {
            ratios.push_back(cases[i].ms[r] / window.ms[r]);
            treeRatios.push_back(cases[i].ms[r] / treeWindow.ms[r]);
        }
        std::printf("  %-28s %7.1f ms   peak %6.1f MB   %5.2fx the empty window", cases[i].name,
                    median(cases[i].ms), median(cases[i].peakMb), median(ratios));
        if (cases[i].program == program) {
            const auto [lo, hi] = spread(treeRatios);
            std::printf("   %5.2fx (%.2f-%.2f) a label and a tree view (goal: at most 1.5x)",
                        median(treeRatios), lo, hi);
        }
        std::printf("\n");
    }
    if (startUpOnly)
        return 0;

    // The load rows need the smaller files.
    if (!ownTableOnly) {
        const Case &base = cases[baseCase];
        std::printf(
            "\nLoad of the file the games list names, to the painted tree: start-up with the "
            "file less start-up with a one-line file (both with a small description table), "
            "beside reading and splitting the file in this process (goal: at most 1.5x):\n");
        for (const Size &size : sizes) {
            const Case &c = cases[size.smallCase];
            std::vector<double> extra, ratios;
            for (int r = 0; r < rounds; ++r) {
                extra.push_back(c.ms[r] - base.ms[r]);
                ratios.push_back(extra.back() / c.floorMs[r]);
            }
            std::printf("  %8d lines (%5.1f MB)  load %7.1f ms   read + split %7.1f ms   %5.2fx   "
                        "peak %6.1f MB = %4.2fx the file\n",
                        c.lines, c.fileMb, median(extra), median(c.floorMs), median(ratios),
                        median(c.peakMb), median(c.peakMb) / c.fileMb);
        }
        const Case &largest = cases[sizes.back().smallCase];
        std::vector<double> growth, vimRatios;
        for (int r = 0; r < rounds; ++r) {
            growth.push_back((largest.peakMb[r] - base.peakMb[r]) / largest.fileMb);
            if (largest.vimMs[r] > 0)
                vimRatios.push_back(largest.ms[r] / largest.vimMs[r]);
        }
        std::printf("  peak memory with the largest file shown: %.1f MB, %.2fx its size; above the "
                    "start with a one-line file (%.1f MB): %.2fx its size (goal: at most 1.5x)\n",
                    median(largest.peakMb), median(largest.peakMb) / largest.fileMb,
                    median(base.peakMb), median(growth));
        if (!vimRatios.empty())
            std::printf(
                "  the whole start to the painted tree with the largest file: %.1f ms, %.2fx "
                "vim -u NONE -es opening the file and quitting (%.1f ms) (goal: at most "
                "1x)\n",
                median(largest.ms), median(vimRatios), median(largest.vimMs));
    }

    std::printf("\nThe same starts with the game's own description table, the one the program made "
                "for the file at its first open, beside the start with a small table (goal at "
                "1,000,000 lines: at most 2x); the extra time beside reading the table's .dbf and "
                ".dbt in this process (goal: at most 1.5x):\n");
    for (const Size &size : sizes) {
        const Case &own = cases[size.ownCase];
        const Case &c = cases[size.smallCase];
        std::vector<double> times, extra, ratios;
        for (int r = 0; r < rounds; ++r) {
            times.push_back(own.ms[r] / c.ms[r]);
            extra.push_back(own.ms[r] - c.ms[r]);
            ratios.push_back(extra.back() / own.floorMs[r]);
        }
        const auto [lo, hi] = spread(times);
        std::printf("  %8d lines, table %6.1f MB  start %7.1f ms = %5.2fx (%.2f-%.2f)   extra "
                    "%7.1f ms   read both %6.1f ms   %5.2fx   peak %6.1f MB\n",
                    own.lines, double(own.tableBytes) / (1024 * 1024), median(own.ms),
                    median(times), lo, hi, median(extra), median(own.floorMs), median(ratios),
                    median(own.peakMb));
    }

    if (ownTableOnly)
        return 0;
    std::printf("\nFirst open of the file with no description table yet (the program makes it, a "
                "record per key line): start-up less the start with the table made, beside "
                "writing as many bytes in 1 MiB writes and an fsync (goal: at most 5x):\n");
    for (const Size &size : sizes) {
        if (size.firstOpenCase == 0)
            continue;
        const Case &fresh = cases[size.firstOpenCase];
        const Case &own = cases[size.ownCase];
        std::vector<double> extra, ratios;
        for (int r = 0; r < rounds; ++r) {
            extra.push_back(fresh.ms[r] - own.ms[r]);
            ratios.push_back(extra.back() / fresh.floorMs[r]);
        }
        const auto [lo, hi] = spread(ratios);
        std::printf("  %8d lines, table %6.1f MB  extra %8.1f ms   write + fsync %6.1f ms   "
                    "%6.2fx (%.2f-%.2f)\n",
                    fresh.lines, double(fresh.tableBytes) / (1024 * 1024), median(extra),
                    median(fresh.floorMs), median(ratios), lo, hi);
    }
    return 0;
}
