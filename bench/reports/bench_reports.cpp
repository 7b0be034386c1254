// The whole report of 10,000 descriptions (a third of 300-byte texts, a third empty, a third the
// default text, mode "all") laid out and written as PDF, and the first page of the preview,
// beside the floor: the same lines in the same font drawn one by one with QPainter::drawText into
// a QPdfWriter, with no layout, no frames and a plain write of the file. And the reading of the
// same descriptions from their table while the memo's dataset stands open on it, beside reading
// the table's two files whole.
#include "BenchSupport.h"
#include "descriptions/DescriptionTable.h"
#include "descriptions/dbase/DbfDataset.h"
#include "platform/CodePage.h"
#include "reports/ReportDocument.h"
#include "reports/ReportExport.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Compares the report's real work with bare minimum versions of it. main makes the records, stores
// them in a table that stays open, and lays the report out once to collect its template, its PDF
// font and its lines of text page by page. The drawing floor replays those lines with no layout,
// while the report benchmarks start again from the records. Reading the table for printing has a
// floor of its own, the two files read as plain bytes. The globals carry these inputs, so they
// must be filled before the benchmarks run.
constexpr int kRecords = 10'000;
// Used both as the text of a third of the records and as the default text given to
// ReportRows::build. The two must be the same string for those records to count as default ones.
const QString kDefault = u"Opis klucza - popraw lub wyczyść"_s;

QTemporaryDir *g_dir = nullptr;
// Empty for the first layout only; main then replaces it with the template that this layout
// reports.
ReportTemplate g_template;
QList<ReportRows::SourceRecord> g_records;
// The lines the report shows, page by page, for the floor.
QList<QStringList> g_pageLines;
// The descriptions' font as the report sizes it for a PDF.
QFont g_font;
// The table of g_records, open in key order as the memo's dataset keeps it.
DbfDataset *g_shown = nullptr;

// Repeats the sentence until at least 300 characters are there and cuts to exactly 300. The count
// is in QString characters; the number near the start makes the texts differ.
QString textOf(int i)
{
    QString text = u"Opis %1: ustawienie gry, które zmienia zachowanie silnika; wartość "_s.arg(i);
    while (text.size() < 300)
        text += u"domyślna działa dobrze, większa zwiększa jakość obrazu kosztem szybkości. "_s;
    return text.left(300);
}

void makeRecords()
{
    for (int i = 0; i < kRecords; ++i) {
        // Padding to five digits, as in SKEYNUMBER00042, makes key order equal to record order.
        const QString key = u"SKEYNUMBER%1"_s.arg(i, 5, 10, QChar(u'0'));
        // The remainder by 3 picks the kind: 0 a long text, 1 an empty one, 2 the default. Over
        // 10,000 records that is 3,334, 3,333 and 3,333.
        g_records.append({key, i % 3 == 0 ? textOf(i) : i % 3 == 1 ? QString() : kDefault});
    }
}

// Builds the rows anew on each call, so benchmarks that call it time the rows as well as the
// layout.
ReportDocument layOut()
{
    const QList<ReportRows::Row> rows = ReportRows::build(g_records, {u"0"_s, kDefault, 7});
    return ReportDocument::layOut(g_template, u"/home/gracz/Oblivion.ini"_s, rows);
}

void floorDrawText(benchmark::State &state)
{
    const QString path = g_dir->filePath(u"floor.pdf"_s);
    for (auto _ : state) {
        // In memory and then written at once, as the export does; the report's own font.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setFont(g_font);
        // A line of 17 pixels at 96 dots an inch, scaled to the writer: at 1200 dots an inch it is
        // 212, the fraction dropped.
        const int line = writer.resolution() * 17 / 96;
        for (qsizetype page = 0; page < g_pageLines.size(); ++page) {
            // The writer starts on its first page, so a new one is asked for only from the second
            // on.
            if (page > 0)
                writer.newPage();
            // drawText takes y as the baseline; starting at 0 would put the first line above the
            // page.
            int y = line;
            for (const QString &text : g_pageLines[page]) {
                painter.drawText(0, y, text);
                y += line;
            }
        }
        // Ending the painter finishes the PDF, so the buffer is complete only after this.
        painter.end();
        if (!writeFile(path, buffer.data())) {
            state.SkipWithError("cannot write the PDF");
            return;
        }
    }
}

void reportToPdf(benchmark::State &state)
{
    const QString path = g_dir->filePath(u"report.pdf"_s);
    for (auto _ : state) {
        // Laid out inside the loop, so the time runs from the bare records to the file on disk.
        const ReportDocument document = layOut();
        const ReportExport::Result result = ReportExport::writePdf(document, path);
        if (!result.ok) {
            state.SkipWithError("cannot write the PDF");
            return;
        }
        state.counters["pages"] = document.pageCount();
    }
}

bool makeTable(DbfDataset &dataset)
{
    dataset.setFileName(g_dir->filePath(u"Oblivion_PLK.dbf"_s));
    // One list per field, in the order of the field list below. appendRecords gets views into
    // these byte arrays, so they must live until it returns.
    QList<QByteArray> texts[2];
    for (const ReportRows::SourceRecord &record : std::as_const(g_records)) {
        texts[0].append(CodePage::encode(record.key));
        texts[1].append(CodePage::encode(record.text));
    }
    // The order matters: the table is created, then filled, then indexed, and a failure stops the
    // rest. The dataset is left open for the benchmarks.
    return dataset.createTable({u"klucz;C;48;0"_s, u"tekst;M;10;0"_s}) &&
           dataset.appendRecords(
               g_records.size(),
               [&texts](qsizetype row, int field) { return QByteArrayView(texts[field][row]); }) &&
           dataset.buildIndex(u"ActiveSet.cdx"_s, QLatin1StringView(Descriptions::KeyExpression));
}

void floorReadFiles(benchmark::State &state)
{
    const QString dbf = g_shown->tablePath();
    // Drops the four characters of .dbf to reach the memo file beside it.
    const QString dbt = dbf.chopped(4) + u".dbt"_s;
    for (auto _ : state) {
        for (const QString &path : {dbf, dbt}) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("cannot read the table");
                return;
            }
            benchmark::DoNotOptimize(file.readAll().size());
        }
    }
}

void readForPrinting(benchmark::State &state)
{
    for (auto _ : state) {
        int unreadable = 0;
        // Reads by path rather than through g_shown, so the open dataset keeps its place while the
        // table is read a second time.
        const auto records =
            ReportRows::readTable(g_shown->tablePath(), ReportRows::Order::Record, &unreadable);
        // A short or partly unreadable result would look fast, so it fails the run instead of
        // being timed.
        if (!records || records->size() != kRecords || unreadable != 0) {
            state.SkipWithError("the table was not read");
            return;
        }
    }
}

void layOutOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(layOut().pageCount());
}

void firstPreviewPage(benchmark::State &state)
{
    // The preview at fit width on a screen of 96 dots an inch.
    QImage screen(1100, 1560, QImage::Format_RGB32);
    for (auto _ : state) {
        const ReportDocument document = layOut();
        // The image is reused from round to round, so the page before has to be wiped.
        screen.fill(Qt::white);
        QPainter painter(&screen);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(1.4, 1.4);
        // Only page 0 is painted, but the whole document was laid out first, so this is the full
        // wait until the preview shows something.
        document.paintPage(painter, 0);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A platform set from outside is respected; otherwise no display is needed. It has to be
    // decided before QGuiApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_dir = &dir;
    makeRecords();
    // Declared after dir, so it is destroyed first and the table is closed before its folder is
    // removed.
    DbfDataset shown;
    if (!makeTable(shown))
        return 1;
    g_shown = &shown;
    {
        const ReportDocument document = layOut();
        g_template = document.reportTemplate();
        // The writer here is only asked for its default resolution and nothing is painted on it.
        // The floor's writer keeps that default too, so the font has the right size there.
        g_font = document.font(ReportDocument::TextFont, QPdfWriter(u"-"_s).resolution());
        for (int page = 0; page < document.pageCount(); ++page) {
            QStringList lines;
            for (const ReportDocument::Item &item : document.page(page).items) {
                // Items of other kinds are left out, which is why the floor draws text alone.
                if (item.kind == ReportDocument::Item::Kind::Text)
                    lines.append(item.text);
            }
            g_pageLines.append(lines);
        }
    }

    // Five repetitions of one iteration each, so the median is over five single runs. The names
    // are repeated as literals in the lookups below and must match them.
    const auto add = [](const char *name, void (*run)(benchmark::State &)) {
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    add("floor: drawText line by line into QPdfWriter", floorDrawText);
    add("rows + layout + PDF", reportToPdf);
    add("rows + layout", layOutOnly);
    add("rows + layout + first preview page", firstPreviewPage);
    add("floor: the table's two files read whole", floorReadFiles);
    add("table read for printing", readForPrinting);

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double floor = collector.median("floor: drawText line by line into QPdfWriter");
    const double pdf = collector.median("rows + layout + PDF");
    const double layout = collector.median("rows + layout");
    const double first = collector.median("rows + layout + first preview page");
    const double filesFloor = collector.median("floor: the table's two files read whole");
    const double read = collector.median("table read for printing");
    qsizetype lines = 0;
    for (const QStringList &page : g_pageLines)
        lines += page.size();
    std::printf("\n%d records, %lld pages, %lld lines of text\n", kRecords,
                static_cast<long long>(g_pageLines.size()), static_cast<long long>(lines));
    std::printf("%-40s %10s %10s %8s\n", "", "floor ms", "ms", "ratio");
    // Shown only when both medians are above zero, which also keeps the division valid; the other
    // rows do the same.
    if (floor > 0 && pdf > 0)
        std::printf("%-40s %10.1f %10.1f %7.2fx\n", "whole report as PDF", floor, pdf, pdf / floor);
    // Here the divisor is the whole PDF time, so 0.25 would mean that rows and layout take a
    // quarter of it.
    if (pdf > 0 && layout > 0)
        std::printf("%-40s %10s %10.1f %7.2f of the PDF time\n", "rows + layout", "", layout,
                    layout / pdf);
    if (pdf > 0 && first > 0)
        std::printf("%-40s %10s %10.1f %7.2f of the PDF time\n", "first preview page", "", first,
                    first / pdf);
    if (filesFloor > 0 && read > 0)
        std::printf("%-40s %10.1f %10.1f %7.2fx\n", "table read for printing", filesFloor, read,
                    read / filesFloor);
    return 0;
}
