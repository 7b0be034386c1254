// Exports read back by tools of their own: pdftotext for the PDF, an HTML parser for the HTML,
// unrtf for the RTF, and the images as images.
#include "DiskLimits.h"
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "reports/ReportDocument.h"
#include "reports/ReportExport.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using ReportRows::Row;

namespace {

// Title of the reports built here; the read-back tests expect it as the first line of text,
// unchanged, slashes and spaces included.
const QString kTitle = u"/home/gracz/Dokumenty/My Games/Oblivion/Oblivion.ini"_s;

// Lays the rows out with the template that ships in the source tree, so the exports are tested on
// the real page design and not on one made up for the test.
ReportDocument makeDocument(const QList<Row> &rows)
{
    const TemplateLoad load = loadReportTemplate(
        QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/DescriptionKey_PLK.zrt"), MessageTable());
    // QVERIFY returns without a value and so cannot stand in a function that returns a document.
    // qFatal ends the whole run instead of letting the tests go on with an empty template.
    if (load.status != TemplateLoad::Status::Loaded)
        qFatal("the shipped template cannot be read: %s", qPrintable(load.error));
    return ReportDocument::layOut(load.report, kTitle, rows);
}

// Rows picked for what each format must escape: braces and a backslash for RTF, angle brackets, an
// ampersand and quotes for HTML, Polish letters for all of them, and a line break inside one text.
// The two section rows have no text, only a box of 7 or 3 lines.
const QList<Row> &sampleRows()
{
    // Static, so the reference handed out stays valid after the function returns.
    static const QList<Row> rows = {
        Row{u"General"_s, QString(), 7},
        Row{u"SLANGUAGE"_s, u"Język interfejsu gry: ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"_s, 0},
        Row{u"BFULL SCREEN"_s, u"Pełny ekran {1} lub okno \\ 0\r\ndruga linia"_s, 0},
        Row{u"Display"_s, QString(), 3},
        Row{u"ISIZE W"_s, u"Szerokość <obrazu> & \"piksele\""_s, 0},
    };
    return rows;
}

// The standard output of a tool; the test is skipped when the tool is not installed.
#define RUN_TOOL(output, program, ...)                                                             \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty())                     \
            QSKIP(program " is not installed; the export cannot be read back");                    \
        QProcess process;                                                                          \
        process.start(QStringLiteral(program), QStringList{__VA_ARGS__});                          \
        QVERIFY(process.waitForFinished(60000));                                                   \
        QCOMPARE(process.exitCode(), 0);                                                           \
        output = QString::fromUtf8(process.readAllStandardOutput());                               \
    } while (false)

// The cells of the tables read back, one row a line, cells joined by " | ".
QStringList expectedTableLines()
{
    // A row without text ends in a bare "|", because nonEmptyLines trims the blank after it. The
    // line break inside a cell is expected back as "/", which tells it apart from the end of a
    // row.
    return {kTitle,
            u"General |"_s,
            u"SLANGUAGE | Język interfejsu gry: ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"_s,
            u"BFULL SCREEN | Pełny ekran {1} lub okno \\ 0/druga linia"_s,
            u"Display |"_s,
            u"ISIZE W | Szerokość <obrazu> & \"piksele\""_s};
}

// Splits a tool's output into trimmed lines without the blank ones. Trimming also takes off the
// indentation of a centred title and the form feed that pdftotext leaves in front of a new page's
// first line.
QStringList nonEmptyLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines;
}

} // namespace

// The format tests export a report, let a separate tool read the file and compare its text with
// the rows. The failure tests compare folder and file contents after an export that could not
// finish.
class TestReportExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pdfHoldsTheTextInRecordOrder();
    void htmlReadsBackAsATable();
    void rtfReadsBackWithItsLetters();
    void jpegIsAnImageAPage();
    void failureNamesTheFileAndKeepsTheOldOne_data();
    void failureNamesTheFileAndKeepsTheOldOne();
    void jpegExportLeavesItsWholeSetOrNothingNew_data();
    void jpegExportLeavesItsWholeSetOrNothingNew();

private:
    // Shared by the tests of this class, so each writes under a file name of its own. It goes,
    // with what is in it, when the test object does.
    QTemporaryDir m_dir;
};

void TestReportExport::pdfHoldsTheTextInRecordOrder()
{
    QList<Row> rows = sampleRows();
    // Numbers padded to three digits, SKEY000 to SKEY119, push the report over several pages, so
    // that the order is also checked across page breaks.
    for (int i = 0; i < 120; ++i)
        rows.append(Row{u"SKEY%1"_s.arg(i, 3, 10, QChar(u'0')), u"opis numer %1"_s.arg(i), 0});
    const ReportDocument document = makeDocument(rows);
    QVERIFY(document.pageCount() >= 3);
    const QString path = m_dir.filePath(u"raport.pdf"_s);
    const ReportExport::Result result = ReportExport::writePdf(document, path);
    QVERIFY2(result.ok, qPrintable(result.reason));

    QString text;
    // With -layout a key and its text, printed side by side, come out on the same line; the last
    // "-" sends the text to standard output, where RUN_TOOL reads it.
    RUN_TOOL(text, "pdftotext", u"-layout"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s);
    // pdftotext closes each page with a form feed, so their number is the number of pages.
    QCOMPARE(text.count(u'\f'), document.pageCount());
    const QStringList lines = nonEmptyLines(text);
    QCOMPARE(lines.first(), kTitle);
    // Each key with its text on its line, in record order.
    qsizetype at = 0;
    const QStringList expected = {
        u"General"_s,
        u"SLANGUAGE Język interfejsu gry: ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"_s,
        u"BFULL SCREEN Pełny ekran {1} lub okno \\ 0"_s,
        u"druga linia"_s,
        u"Display"_s,
        u"ISIZE W Szerokość <obrazu> & \"piksele\""_s,
        u"SKEY000 opis numer 0"_s,
        u"SKEY119 opis numer 119"_s,
    };
    // The position is not set back between the wanted lines: a search starts on the line after the
    // last match. If "Display" came before "SLANGUAGE" in the PDF, the search for "SLANGUAGE"
    // would have passed it already and "Display" would not be found. Rows between SKEY000 and
    // SKEY119 are simply stepped over.
    for (const QString &want : expected) {
        bool found = false;
        for (; at < lines.size() && !found; ++at)
            found = lines[at].simplified() == want;
        QVERIFY2(found, qPrintable(u"not in order: "_s + want));
    }
    // Page numbers are looked for in the whole text, apart from the ordered search above.
    for (int page = 1; page <= document.pageCount(); ++page)
        QVERIFY(text.contains(u"Strona %1 z %2"_s.arg(page).arg(document.pageCount())));
}

void TestReportExport::htmlReadsBackAsATable()
{
    const QString path = m_dir.filePath(u"raport.html"_s);
    const ReportExport::Result result = ReportExport::writeHtml(makeDocument(sampleRows()), path);
    QVERIFY2(result.ok, qPrintable(result.reason));
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.contains("<meta charset=\"utf-8\">"));
    // Bytes that are not valid UTF-8 decode to a replacement character and do not encode back to
    // themselves, so equality proves the file is in the encoding its meta tag declares.
    QVERIFY(QString::fromUtf8(bytes).toUtf8() == bytes);
    QString text;
    RUN_TOOL(text, "python3", QStringLiteral(ZANTIX_TEXT_OF_HTML), path);
    QCOMPARE(nonEmptyLines(text), expectedTableLines());
}

// The RTF is read back in two steps: unrtf turns it into HTML, then the parser script of the HTML
// test lists the table cells, so both formats are held to the same expected lines.
void TestReportExport::rtfReadsBackWithItsLetters()
{
    const QString path = m_dir.filePath(u"raport.rtf"_s);
    const ReportExport::Result result = ReportExport::writeRtf(makeDocument(sampleRows()), path);
    QVERIFY2(result.ok, qPrintable(result.reason));
    const QByteArray bytes = readAll(path);
    // The cast matters where char is signed: a byte such as 0xB3 would be negative there and pass
    // as less than 0x80.
    for (const char c : bytes)
        QVERIFY2(uchar(c) < 0x80, "letters beyond ASCII are written as escapes");
    QVERIFY(bytes.contains("\\u322\\'b3")); // ł, and its code page 1250 byte for older readers
    QString html;
    RUN_TOOL(html, "unrtf", u"--html"_s, path);
    const QString htmlPath = m_dir.filePath(u"raport-rtf.html"_s);
    // The parser script takes a path, so the output of unrtf goes into a file first.
    QVERIFY(writeAll(htmlPath, html.toUtf8()));
    QString text;
    RUN_TOOL(text, "python3", QStringLiteral(ZANTIX_TEXT_OF_HTML), htmlPath);
    QCOMPARE(nonEmptyLines(text), expectedTableLines());
}

void TestReportExport::jpegIsAnImageAPage()
{
    QList<Row> rows;
    for (int i = 0; i < 80; ++i)
        rows.append(Row{u"KEY%1"_s.arg(i), u"opis"_s, 0});
    const ReportDocument document = makeDocument(rows);
    // The two file names below rest on this count; a template that fits more or fewer rows on a
    // page would need another number of rows here.
    QCOMPARE(document.pageCount(), 2);
    const QString path = m_dir.filePath(u"strony.jpg"_s);
    const ReportExport::Result result = ReportExport::writeJpeg(document, path);
    QVERIFY2(result.ok, qPrintable(result.reason));
    // With more than one page the asked name only serves as a pattern: strony.jpg becomes
    // strony_1.jpg and strony_2.jpg, and no file of the plain name appears.
    QVERIFY(!QFileInfo::exists(path));
    for (const QString &name : {u"strony_1.jpg"_s, u"strony_2.jpg"_s}) {
        QImage image;
        QVERIFY2(image.load(m_dir.filePath(name), "JPEG"), qPrintable(name));
        QCOMPARE(image.size(), QSize(1240, 1754)); // A4 at 150 dots an inch
        // Shows that the page was really painted. Every second dot both ways gives 620 x 877
        // samples; a blank white page would count none of them as dark.
        qsizetype dark = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 128;
        }
        QVERIFY2(dark > 2000, qPrintable(u"%1 dark dots"_s.arg(dark)));
    }

    // A report of one page is written under the very name asked for, without a number. An image
    // that failed to load has an empty size and fails the comparison.
    const QString single = m_dir.filePath(u"jedna.jpg"_s);
    QVERIFY(ReportExport::writeJpeg(makeDocument(sampleRows()), single).ok);
    QVERIFY(QImage(single).size() == QSize(1240, 1754));
}

// The enum travels through the data table as an int and is cast back in the test. The file name is
// used twice, once in a folder that does not exist and once in a real one.
void TestReportExport::failureNamesTheFileAndKeepsTheOldOne_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("PDF") << int(ReportExport::Format::Pdf) << u"r.pdf"_s;
    QTest::newRow("HTML") << int(ReportExport::Format::Html) << u"r.html"_s;
    QTest::newRow("RTF") << int(ReportExport::Format::Rtf) << u"r.rtf"_s;
    QTest::newRow("JPEG") << int(ReportExport::Format::Jpeg) << u"r.jpg"_s;
}

// Three failures in turn for each format: a folder that is missing, a file cut off while it is
// written, and a folder that takes no new files. Each must name the file and give a reason, and
// the last two must leave the earlier export untouched.
void TestReportExport::failureNamesTheFileAndKeepsTheOldOne()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    const ReportDocument document = makeDocument(sampleRows());
    const auto kind = ReportExport::Format(format);

    // The parent folder is never made, so no file can be opened under this path.
    const QString missing = m_dir.filePath(u"no such folder/"_s + name);
    ReportExport::Result result = ReportExport::write(kind, document, missing);
    QVERIFY(!result.ok);
    QCOMPARE(result.path, missing);
    QVERIFY(!result.reason.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeAll(path, "the earlier export"));
    {
        // A full disk: the export is cut short and must not be taken for a whole one.
        FileSizeLimit limit(600);
        // Without a working limit the export would succeed and the checks below would fail for the
        // wrong reason. The limit object lives only in this block, so it is gone before the files
        // are compared.
        QVERIFY(limit.isSet());
        result = ReportExport::write(kind, document, path);
    }
    QVERIFY(!result.ok);
    QCOMPARE(result.path, path);
    // The reason must carry the system's own wording for a file past its size limit, not just a
    // general message.
    QVERIFY2(result.reason.contains(u"too large"_s), qPrintable(result.reason));
    QCOMPARE(readAll(path), QByteArray("the earlier export"));
    // Hidden files are listed too, so a half-written temporary file with a leading dot would show
    // up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

    // Some users and file systems can write in spite of the folder's mode. The last part is then
    // skipped, after the first two failures have been checked.
    ReadOnlyFolder folder(dir.path());
    if (!folder.isEffective())
        QSKIP("this file system lets every file be written here");
    result = ReportExport::write(kind, document, path);
    QVERIFY(!result.ok);
    QCOMPARE(result.path, path);
    QVERIFY(!result.reason.isEmpty());
    QCOMPARE(readAll(path), QByteArray("the earlier export"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestReportExport::jpegExportLeavesItsWholeSetOrNothingNew_data()
{
    QTest::addColumn<int>("earlier"); // pages of the earlier export of the same name
    QTest::addColumn<int>("pages");   // pages of this one
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QStringList>("files");
    // Here r_3.jpg of the earlier export has to disappear, or the folder would show a third page
    // that is not part of this report.
    QTest::newRow("fewer pages: the earlier export's extra pages go")
        << 3 << 2 << false << QStringList{u"r_1.jpg"_s, u"r_2.jpg"_s};
    // The naming changes as well, from numbered files to the plain name, so all three old files
    // must go.
    QTest::newRow("one page after three: its one file only")
        << 3 << 1 << false << QStringList{u"r.jpg"_s};
    QTest::newRow("more pages") << 2 << 3 << false
                                << QStringList{u"r_1.jpg"_s, u"r_2.jpg"_s, u"r_3.jpg"_s};
    // The expected names are the same before and after; the test also compares the contents in
    // this case.
    QTest::newRow("the disk full after the first page: the earlier export as it was")
        << 3 << 3 << true << QStringList{u"r_1.jpg"_s, u"r_2.jpg"_s, u"r_3.jpg"_s};
}

void TestReportExport::jpegExportLeavesItsWholeSetOrNothingNew()
{
    QFETCH(int, earlier);
    QFETCH(int, pages);
    QFETCH(bool, diskFull);
    QFETCH(QStringList, files);
    // Rows, ten at a time, until the report has that many pages.
    const auto document = [](int count) {
        // Starts with ten rows and lays the whole report out anew after each further ten,
        // returning the first layout that has enough pages.
        QList<Row> rows;
        for (;;) {
            for (int i = 0; i < 10; ++i)
                rows.append(Row{u"KEY%1"_s.arg(rows.size()), u"opis"_s, 0});
            ReportDocument laidOut = makeDocument(rows);
            if (laidOut.pageCount() >= count)
                return laidOut;
        }
    };
    const ReportDocument before = document(earlier);
    const ReportDocument now = document(pages);
    // The lambda stops at "at least" so many pages; the expected file lists need exactly that
    // many.
    QCOMPARE(before.pageCount(), earlier);
    QCOMPARE(now.pageCount(), pages);

    // A page takes some 100 KB; the small disk holds the earlier export and one page more.
    SmallTmpfs disk(m_dir.filePath(u"disk"_s), 4 << 20);
    if (!disk.isMounted())
        QSKIP("only root can mount the small file system");
    const QString path = disk.folder() + u"/r.jpg"_s;
    QVERIFY(ReportExport::writeJpeg(before, path).ok);
    // The earlier pages by full path, read before the second export can touch them.
    QHash<QString, QByteArray> old;
    for (const QString &file : ReportExport::jpegPaths(path, earlier))
        old.insert(file, readAll(file));
    qsizetype largest = 0;
    for (const QByteArray &bytes : std::as_const(old))
        largest = qMax(largest, bytes.size());
    // Room for one and a half pages: if the largest page takes 100 KB, 150 KB stay free, enough
    // for the first new page but not for the second beside it. The export therefore fails midway,
    // with one page already written.
    if (diskFull)
        QVERIFY(disk.leaveFree(largest * 3 / 2));

    const ReportExport::Result result = ReportExport::writeJpeg(now, path);
    QCOMPARE(result.ok, !diskFull);
    QDir folder(disk.folder());
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), files);
    // Temporary files carry a leading dot and are left out of the listing above, so they are
    // looked for separately, after success and after failure.
    QCOMPARE(folder.entryList({u".*"_s}, QDir::Files | QDir::Hidden).filter(u".jpg"_s),
             QStringList());
    if (diskFull) {
        // Index 1 is the second page, the one that no longer fitted; the result names that file
        // and not the name asked for.
        QCOMPARE(result.path, ReportExport::jpegPaths(path, pages).at(1));
        for (auto it = old.cbegin(); it != old.cend(); ++it)
            QVERIFY2(readAll(it.key()) == it.value(), qPrintable(it.key()));
    } else {
        for (const QString &file : files)
            QVERIFY2(QImage(folder.filePath(file)).size() == QSize(1240, 1754), qPrintable(file));
    }
}

// Fonts and painting need a GUI application object, which this main creates before the test
// object; QTEST_GUILESS_MAIN would not.
QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
