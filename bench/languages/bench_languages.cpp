// Applying english.xml to all windows, beside reading the same file with QXmlStreamReader alone.
#include "../../tests/languages/ProgramWindows.h"
#include "BenchSupport.h"
#include "common/Settings.h"
#include "languages/LanguageFile.h"
#include "languages/Translator.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>

namespace {

// Compares three amounts of work on one language file: parsing it alone, reading it into a
// LanguageFile, and reading it plus translating all the program's windows. The path comes from the
// source folder fixed at build time, so the shipped file is measured. main builds the windows once
// and shares them through g_windows.
const QString kEnglish = QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/english.xml");
ProgramWindows *g_windows = nullptr;

// The floor: the file read and every token and attribute of it visited.
void baseline(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(kEnglish);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("english.xml not found");
            return;
        }
        QXmlStreamReader reader(file.readAll());
        qsizetype attributes = 0;
        // atEnd() also turns true on a parse error, so a malformed file ends the loop instead of
        // hanging it.
        while (!reader.atEnd()) {
            // Only start elements carry attributes. Summing their counts gives the loop a result
            // that must be computed.
            if (reader.readNext() == QXmlStreamReader::StartElement)
                attributes += reader.attributes().size();
        }
        benchmark::DoNotOptimize(attributes);
    }
}

void translate(benchmark::State &state)
{
    // The list of windows is gathered once, outside the timing.
    const QList<QWidget *> windows = g_windows->all();
    for (auto _ : state) {
        // Read again each round, so the time covers the whole way from file to windows.
        const LanguageFile file = LanguageFile::read(kEnglish);
        Translator::translateWindows(file, windows);
    }
}

// The file read into memory, which the translation then walks.
void readOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LanguageFile::read(kEnglish));
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Has to be set before QApplication is constructed, which is when Qt loads its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Points the settings at a fresh temporary folder, so a user's own settings do not affect the
    // result. It comes before the windows are built.
    Settings::instance().initialize(dir.filePath(QStringLiteral("zantix_ini")));
    ProgramWindows windows(dir.path());
    g_windows = &windows;

    const char *kBaseline = "baseline: QXmlStreamReader over english.xml";
    const char *kTranslate = "read english.xml + translate all windows";
    const char *kRead = "read english.xml into memory";
    for (const auto &[name, run] : {std::pair{kBaseline, &baseline}, std::pair{kRead, &readOnly},
                                    std::pair{kTranslate, &translate}})
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    // The ratio divides the full job by the bare parse: 450 us over 100 us prints 4.5x. The read
    // column shows how much of the full job is loading, and the rest is translation.
    const double base = collector.median(kBaseline);
    const double read = collector.median(kRead);
    const double translated = collector.median(kTranslate);
    if (base > 0 && translated > 0)
        std::printf("\n%14s %14s %16s %8s\n%14.1f %14.1f %16.1f %7.1fx\n", "baseline us", "read us",
                    "read+translate us", "ratio", base, read, translated, translated / base);
    // The windows are a local of main, so the pointer is cleared before they go.
    g_windows = nullptr;
    return 0;
}
