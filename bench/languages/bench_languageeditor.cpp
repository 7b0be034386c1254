// The language editor opening a 5 MB translation file with highlighting, beside reading the file
// alone; and switching language with english.xml and a 10,000-record description table.
#include "../../tests/languages/ProgramWindows.h"
#include "BenchSupport.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "languages/LanguageController.h"
#include "languages/LanguageSwitch.h"
#include "languages/Qsci.h"
#include "languages/TFVerLanguage.h"
#include "platform/UserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Measures how long a large translation file takes to appear in the language editor and how long
// the program takes to change language, the latter also split into translating the windows and
// reopening the description table. main builds a complete small installation in a temporary
// folder: settings, two language files, an ini file and the program windows. It goes through both
// languages once before timing. The benchmarks reach this state through the two globals here, so
// they can run only between the setup and the end of main.
QString g_bigFile;
// Not owned: it points at a local of main and is reset before that local goes.
ProgramWindows *g_windows = nullptr;

// No prompt may stop a benchmark; any that comes is counted as a fault.
class SilentPrompts final : public UserPrompts
{
public:
    void warning(const QString &text) override { complain(text); }
    bool question(const QString &text) override
    {
        // The text goes to stderr and the answer is no, so the run carries on. The choosers below
        // return nothing and print nothing.
        complain(text);
        return false;
    }
    QString openFileName(const FileDialogRequest &) override { return {}; }
    QString saveFileName(const FileDialogRequest &) override { return {}; }
    std::optional<QFont> font(const QFont &) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor &) override { return std::nullopt; }
    int execDialog(QDialog &) override { return 0; }

private:
    static void complain(const QString &text)
    {
        std::fprintf(stderr, "unexpected prompt: %s\n", qPrintable(text));
    }
};

// The size is checked before a window is added, so the file ends with a whole window, a little
// over 5,242,880 bytes. The Polish letters take two bytes each in UTF-8, which gives the decoder
// more than plain ASCII to do.
QByteArray bigLanguageFile()
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZANTIX_INI>\n";
    for (int window = 0; bytes.size() < 5 * 1024 * 1024; ++window) {
        bytes += "  <Window" + QByteArray::number(window) + " Caption=\"Okno numer\">\n";
        for (int control = 0; control < 50; ++control)
            bytes += "    <Control" + QByteArray::number(control) +
                     " Caption=\"Zażółć gęślą jaźń\" Hint=\"Krótka podpowiedź|[]Długa podpowiedź "
                     "do kontrolki\"/>\n";
        bytes += "  </Window" + QByteArray::number(window) + ">\n";
    }
    return bytes + "</ZANTIX_INI>\n";
}

// The floor for the editor figures: raw bytes, with no decoding.
void readAlone(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(g_bigFile);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("file not found");
            return;
        }
        benchmark::DoNotOptimize(file.readAll());
    }
}

// Read and decoded, as the editor takes it.
void readDecoded(benchmark::State &state)
{
    for (auto _ : state) {
        EditedTextFile file;
        QString error;
        benchmark::DoNotOptimize(file.read(g_bigFile, Settings::instance().messages(), &error));
    }
}

// Read, decoded, put into the editor and shown: the lines on screen highlighted and painted
// (argument 0), or the whole file highlighted to its last line (argument 1).
void openInEditor(benchmark::State &state)
{
    // Built once outside the loop, so creating the dialog is not timed. The fixed size keeps the
    // number of visible lines the same from run to run.
    TFVerLanguage dialog(UserPrompts::instance(), Settings::instance(), nullptr);
    dialog.resize(1000, 700);
    for (auto _ : state) {
        EditedTextFile file;
        QString error;
        if (!file.read(g_bigFile, Settings::instance().messages(), &error)) {
            state.SkipWithError("file not read");
            return;
        }
        dialog.editor()->setText(file.text());
        // grab paints the widget into a pixmap, which forces the visible lines to be styled and
        // drawn although the dialog is never shown. SCI_COLOURISE with an end of -1 styles to the
        // end of the document instead, without painting.
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(dialog.editor()->grab());
        else
            dialog.editor()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        // Emptying the editor is left out of the time, and the next round starts from an empty
        // editor again.
        state.PauseTiming();
        dialog.editor()->clear();
        state.ResumeTiming();
    }
}

// Finds the menu by its object name. The index follows the Language_0 and Language_1 entries
// written in main: 0 is Polish, 1 is English.
QAction *languageEntry(int index)
{
    return g_windows->main->findChild<QMenu *>(QStringLiteral("PopupMenuLng"))->actions().at(index);
}

// Polish and English in turn, as chosen from the language button's list.
void switchLanguage(benchmark::State &state)
{
    LanguageController *languages = g_windows->main->languageController();
    // main leaves Polish chosen, so the first pass goes to English; 1 - next then alternates
    // between 1 and 0.
    int next = 1;
    for (auto _ : state) {
        // Goes through the handler of the menu itself, so the measurement covers what a user's
        // choice sets off.
        languages->OnClikMenuLang(languageEntry(next));
        next = 1 - next;
    }
}

// Its two parts alone: translating every window, and opening the table anew.
void translateOnly(benchmark::State &state)
{
    int next = 1;
    for (auto _ : state) {
        g_windows->main->languageSwitch().ApplyLanguage(next, true);
        next = 1 - next;
    }
}

// Makes the same call with which main first opened the table, now with the table already filled.
void reopenTableOnly(benchmark::State &state)
{
    for (auto _ : state)
        g_windows->main->descriptionController()->TabelaOpisowKluczy();
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // The platform is picked when QApplication is constructed, so this has to be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilentPrompts prompts;
    // Installed before any window exists, so that prompts during setup cannot block the run
    // either.
    UserPrompts::install(&prompts);
    QTemporaryDir dir;
    g_bigFile = dir.filePath(QStringLiteral("big.xml"));
    if (!writeFile(g_bigFile, bigLanguageFile()))
        return 1;

    // Has to be on disk before initialize is called below. It makes Polish the active language and
    // defines the two entries that languageEntry picks by index.
    writeFile(dir.filePath(QStringLiteral("zantix_ini_Src.INI")),
              "[Main]\r\nLangActive=0\r\n[Language]\r\n"
              "Language_0=PLK;polski;polish.xml;Opis klucza\r\n"
              "Language_1=ENU;angielski;english.xml;Key description\r\n");
    Settings::instance().initialize(dir.filePath(QStringLiteral("zantix_ini")));
    // languageDir is asked for only after initialize, so the folder and the two language files
    // come after it.
    QDir().mkpath(Settings::instance().languageDir());
    for (const char *name : {"polish.xml", "english.xml"})
        QFile::copy(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/") + QLatin1String(name),
                    Settings::instance().languageDir() + QLatin1String(name));
    // The keys sKey0 to sKey9999 are distinct, so none of the 10,000 falls together with another.
    QByteArray ini = "[General]\r\n";
    for (int key = 0; key < 10000; ++key)
        ini += "sKey" + QByteArray::number(key) + "=value\r\n";
    const QString iniPath = dir.filePath(QStringLiteral("Big.ini"));
    writeFile(iniPath, ini);

    ProgramWindows windows(dir.path());
    g_windows = &windows;
    // TabelaOpisowKluczy takes no arguments, so the ini path and the active game must be set
    // before it is called.
    windows.main->file().setPath(iniPath);
    DescriptionController *descriptions = windows.main->descriptionController();
    descriptions->setActiveGame(QStringLiteral("Big"), QStringLiteral("Big"));
    descriptions->TabelaOpisowKluczy();
    // Both tables made before timing: the switch is measured, not the first filling.
    windows.main->languageController()->OnClikMenuLang(languageEntry(1));
    // Ends on Polish, the state from which switchLanguage expects to start.
    windows.main->languageController()->OnClikMenuLang(languageEntry(0));

    // The names are kept in constants because they are used twice, to register a benchmark and to
    // look up its median.
    const char *kRead = "baseline: read the 5 MB file";
    const char *kDecoded = "read and decode the 5 MB file";
    const char *kOpen = "open the 5 MB file in the editor";
    const char *kSwitch = "switch language (english.xml, 10,000-record table)";
    const char *kTranslate = "  of it: translate all windows";
    const char *kReopen = "  of it: open the table anew";
    for (const auto &[name, run] :
         {std::pair{kRead, &readAlone}, std::pair{kDecoded, &readDecoded},
          std::pair{kSwitch, &switchLanguage}, std::pair{kTranslate, &translateOnly},
          std::pair{kReopen, &reopenTableOnly}})
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);

    // Registered apart from the others because it takes an argument, which the library appends to
    // the name; hence the /0 and /1 in the lookups below.
    benchmark::RegisterBenchmark(kOpen, &openInEditor)
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double read = collector.median(kRead);
    const double decoded = collector.median(kDecoded);
    const double shown = collector.median(std::string(kOpen) + "/0");
    const double whole = collector.median(std::string(kOpen) + "/1");
    // Both are checked because read is the divisor and shown the figure of interest. A run
    // filtered to other benchmarks skips this table.
    if (read > 0 && shown > 0)
        std::printf("\n%14s %14s %14s %8s %18s %8s\n%14.2f %14.2f %14.2f %7.1fx %18.2f %7.1fx\n",
                    "read file ms", "decoded ms", "shown ms", "ratio", "all highlighted ms",
                    "ratio", read, decoded, shown, shown / read, whole, whole / read);
    std::printf("\n%18s %16s %16s\n%18.2f %16.2f %16.2f\n", "switch ms", "translate ms",
                "reopen table ms", collector.median(kSwitch), collector.median(kTranslate),
                collector.median(kReopen));
    g_windows = nullptr;
    // The prompts object is a local of main, so its pointer is withdrawn before it is destroyed.
    UserPrompts::install(nullptr);
    return 0;
}
