// Time from starting a process to its first painted window, offscreen: the program beside a
// minimal Qt Widgets program that shows one empty window, measured in the same run.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString probePath()
{
    return QStringLiteral(ZANTIX_STARTUP_PROBE);
}

void startUntilPainted(benchmark::State &state, const QString &mode)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Keep the program's lock, runtime files and game look-ups away from the user's own.
    QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QTemporaryDir home;
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("WINEPREFIX"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        process.start(probePath(), {mode});
        if (!process.waitForStarted(10000)) {
            state.SkipWithError("probe did not start");
            return;
        }
        QByteArray out;
        while (!out.contains("painted") && process.waitForReadyRead(10000))
            out += process.readAllStandardOutput();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!process.waitForFinished(10000))
            process.kill();
        if (!out.contains("painted")) {
            state.SkipWithError("no window was painted");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_MinimalWidgetsWindow(benchmark::State &state)
{
    startUntilPainted(state, QStringLiteral("minimal"));
}

void BM_ProgramMainWindow(benchmark::State &state)
{
    startUntilPainted(state, QStringLiteral("program"));
}

} // namespace

BENCHMARK(BM_MinimalWidgetsWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ProgramMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
