/*
 * Saves a laid-out report as PDF, HTML, RTF or JPEG. PDF and JPEG paint the placed pages, so they
 * show the layout's own line and page breaks; HTML and RTF are built from the rows and the
 * template, and leave the breaking to the program that opens them. The first three are made whole
 * in memory and saved in one step. JPEG gives a file for each page, written under temporary names
 * and renamed once all are complete. A failure returns the path concerned and the reason.
 */
#include "reports/ReportExport.h"

#include "platform/SafeSave.h"
#include "reports/ReportDocument.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringEncoder>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace ReportExport {

namespace {

Result failure(const QString &path, const QString &reason)
{
    return Result{false, path, reason};
}

Result writeBytes(const QString &path, QByteArrayView bytes)
{
    // An empty reason means that the file was saved.
    const QString reason = SafeSave::writeFile(path, bytes);
    if (!reason.isEmpty())
        return failure(path, reason);
    return {};
}

QString normalisedLines(const QString &text)
{
    QString result = text;
    // The pair goes first, as otherwise "\r\n" would count as two line breaks.
    result.replace(u"\r\n"_s, u"\n"_s);
    result.replace(u'\r', u'\n');
    return result;
}

// RTF measures in twips, 1/1440 inch; the report in 1/96 inch.
int twips(double units)
{
    // One unit is 15 twips, so a line of 17 units is 255.
    return int(std::lround(units * 1440.0 / ReportTemplate::UnitsPerInch));
}

int twipsOfMillimetres(double millimetres)
{
    // The template keeps page size and margins in millimetres. A width of 210 mm gives 210 * 1440
    // / 25.4 = 11905.5, rounded to 11906.
    return int(std::lround(millimetres * 1440.0 / 25.4));
}

// Turns text into plain ASCII that can stand anywhere in an RTF document. Control characters other
// than line breaks and tabs match no branch and are dropped.
QByteArray rtfText(const QString &text)
{
    static QStringEncoder toCodePage("windows-1250");
    QByteArray out;
    out.reserve(text.size() + 16);
    const QString lines = normalisedLines(text);
    for (const QChar c : lines) {
        const char16_t u = c.unicode();
        // These three have a meaning in RTF and would open a group, close one or start a control
        // word.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            // The space ends the control word and is not shown; without it the next letters would
            // be read as part of the word.
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            // A reader that knows Unicode takes \u, any other the code page byte after it.
            out += "\\u" + QByteArray::number(qint16(u));
            const QByteArray fallback = toCodePage.encode(QStringView(&c, 1));
            const unsigned char byte =
                fallback.size() == 1 && !toCodePage.hasError() ? uchar(fallback[0]) : '?';
            // The encoder is static and keeps its state between letters and calls, so an error
            // left in it would turn the following letters into '?'.
            toCodePage.resetState();
            out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        }
    }
    return out;
}

QByteArray rtfFont(const ReportFont &font)
{
    // RTF counts font sizes in half points: 10.5 points is \fs21. The closing space separates the
    // control word from the text that follows.
    return (font.bold ? "\\b" : "\\b0") + QByteArray("\\fs") +
           QByteArray::number(int(std::lround(font.pointSize * 2))) + ' ';
}

} // namespace

Result writePdf(const ReportDocument &document, const QString &path)
{
    // Made in memory, so that the file is written in one checked save.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block makes sure that the painter and the writer are finished before the
        // buffer is read.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(document.reportTemplate().pageSize, QPageSize::Millimeter));
        // The placed items already include the template's margins, so margins here would shift
        // them a second time.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(document.title());
        writer.setCreator(QCoreApplication::applicationName());
        QPainter painter;
        if (!painter.begin(&writer))
            return failure(path, buffer.errorString());
        for (int i = 0; i < document.pageCount(); ++i) {
            // The writer starts with a page of its own; asking for one before the first would
            // leave a blank sheet.
            if (i > 0)
                writer.newPage();
            document.paintPageAtSize(painter, i);
        }
        painter.end();
    }
    return writeBytes(path, buffer.data());
}

QByteArray html(const ReportDocument &document)
{
    const ReportTemplate &report = document.reportTemplate();
    const auto css = [](const ReportFont &font) {
        return u"font-family:'%1';font-size:%2pt;font-weight:%3"_s.arg(
            font.family, QString::number(font.pointSize), font.bold ? u"bold"_s : u"normal"_s);
    };
    QString out;
    out.reserve(document.rows().size() * 200 + 1024);
    out += u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"_s +
           document.title().toHtmlEscaped() + u"</title>\n<style>\n"_s;
    out += u"h1{%1;text-align:center}\n"_s.arg(css(report.title.font));
    out += u"table{border-collapse:collapse}\n"_s;
    out += u"td{vertical-align:top;padding:2px}\n"_s;
    // A CSS px is 1/96 inch, the same as a report unit, so widths are taken over unchanged.
    out += u"td.key{%1;width:%2px;overflow-wrap:anywhere}\n"_s.arg(css(report.key.font))
               .arg(report.key.width);
    // With pre-wrap the browser keeps the text's own line breaks and runs of spaces, so no tags
    // are needed for them.
    out += u"td.text{%1;width:%2px;white-space:pre-wrap;overflow-wrap:anywhere%3}\n"_s
               .arg(css(report.description.font))
               .arg(report.description.width)
               .arg(report.description.frame ? u";border:1px solid black"_s : QString());
    out += u"</style>\n</head>\n<body>\n<h1>"_s + document.title().toHtmlEscaped() +
           u"</h1>\n<table>\n"_s;
    for (const ReportRows::Row &row : document.rows()) {
        out += u"<tr><td class=\"key\">"_s + row.key.toHtmlEscaped() + u"</td>"_s;
        // An empty box has no content to give it height, so the height is set: 5 lines of 17 units
        // make 85px.
        if (row.boxLines > 0)
            out += u"<td class=\"text\" style=\"height:%1px\"></td>"_s.arg(row.boxLines *
                                                                           report.lineHeight);
        else
            out +=
                u"<td class=\"text\">"_s + normalisedLines(row.text).toHtmlEscaped() + u"</td>"_s;
        out += u"</tr>\n"_s;
    }
    out += u"</table>\n</body>\n</html>\n"_s;
    return out.toUtf8();
}

QByteArray rtf(const ReportDocument &document)
{
    const ReportTemplate &report = document.reportTemplate();
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset238 " +
                     rtfText(report.key.font.family) + ";}{\\f1\\fswiss\\fcharset238 " +
                     rtfText(report.description.font.family) + ";}{\\f2\\fswiss\\fcharset238 " +
                     rtfText(report.title.font.family) + ";}}\n";
    out += "\\paperw" + QByteArray::number(twipsOfMillimetres(report.pageSize.width())) +
           "\\paperh" + QByteArray::number(twipsOfMillimetres(report.pageSize.height())) +
           "\\margl" + QByteArray::number(twipsOfMillimetres(report.margins.left())) + "\\margr" +
           QByteArray::number(twipsOfMillimetres(report.margins.right())) + "\\margt" +
           QByteArray::number(twipsOfMillimetres(report.margins.top())) + "\\margb" +
           QByteArray::number(twipsOfMillimetres(report.margins.bottom())) + '\n';
    // The braces keep the centring and the title font from reaching the table.
    out += "{\\pard\\qc\\f2" + rtfFont(report.title.font) + rtfText(document.title()) + "\\par}\n";
    // RTF describes a cell by its right edge, not its width. A column at 10 units that is 190 wide
    // ends at 200, which is 3000 twips.
    const QByteArray keyEdge = QByteArray::number(twips(report.key.left + report.key.width));
    const QByteArray textEdge =
        QByteArray::number(twips(report.description.left + report.description.width));
    // Border settings apply to the next \cellx, so they are written between the two edges and
    // frame only the description cell.
    const QByteArray border = report.description.frame
                                  ? "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                    "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
                                  : "";
    for (const ReportRows::Row &row : document.rows()) {
        out += "\\trowd\\trgaph43\\trleft" + QByteArray::number(twips(report.key.left));
        // A positive \trrh is a minimum height, so a key longer than the box can still stretch the
        // row.
        if (row.boxLines > 0)
            out += "\\trrh" + QByteArray::number(twips(row.boxLines * report.lineHeight));
        out += "\\cellx" + keyEdge + border + "\\cellx" + textEdge + '\n';
        out += "\\pard\\intbl\\f0" + rtfFont(report.key.font) + rtfText(row.key) + "\\cell";
        out += "\\pard\\intbl\\f1" + rtfFont(report.description.font);
        // The cell is closed below in either case, because the row has declared two cells.
        if (row.boxLines == 0)
            out += rtfText(row.text);
        out += "\\cell\\row\n";
    }
    out += "\\pard\\par}\n";
    return out;
}

Result writeHtml(const ReportDocument &document, const QString &path)
{
    return writeBytes(path, html(document));
}

Result writeRtf(const ReportDocument &document, const QString &path)
{
    return writeBytes(path, rtf(document));
}

namespace {

// The file of page n of a report of more than one page.
QString pagePath(const QString &path, int n)
{
    // For page 3, "out/report.jpg" becomes "out/report_3.jpg" and "out/report" becomes
    // "out/report_3". Only the part after the last dot counts as the suffix, so "a.b.jpg" gives
    // "a.b_3.jpg".
    const QString suffix = QFileInfo(path).suffix();
    QString stem = path;
    if (!suffix.isEmpty())
        stem.chop(suffix.size() + 1);
    return stem + u'_' + QString::number(n) + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

} // namespace

QStringList jpegPaths(const QString &path, int pages)
{
    // A single page keeps the chosen name, without a number.
    if (pages <= 1)
        return {path};
    QStringList paths;
    for (int i = 1; i <= pages; ++i)
        paths.append(pagePath(path, i));
    return paths;
}

namespace {

// A page written whole under a name of the save's own beside its target, closed once on disk.
QString writePage(const QString &temporary, const QString &target, QByteArrayView bytes)
{
    // A file left by an interrupted save would make the open below fail, since NewOnly refuses an
    // existing file.
    QFile::remove(temporary);
    QFile file(temporary);
    // Cleared so that an older error is not reported as the reason. If it is still zero after a
    // failure, Qt's own message is used.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        return errno ? qt_error_string(errno) : file.errorString();
#ifdef Q_OS_UNIX
    // The data must be on disk before the rename puts this file in place of the old one. EINVAL
    // and EROFS mean that the file cannot be synchronised at all, which is not a failed write.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return qt_error_string(errno);
#endif
    // The rename replaces the old file together with its permissions, so they are copied to the
    // new one first.
    if (QFileInfo(target).isFile())
        file.setPermissions(QFile::permissions(target));
    return {};
}

QString moveOver(const QString &from, const QString &to)
{
    std::error_code code;
    // This replaces an existing target, which QFile::rename refuses to do. The error code overload
    // reports failure without throwing.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), code);
    return code ? qt_error_string(code.value()) : QString();
}

} // namespace

Result writeJpeg(const ReportDocument &document, const QString &path)
{
    const int pages = document.pageCount();
    const QStringList paths = jpegPaths(path, pages);
    const double scale = kJpegDpi / ReportTemplate::UnitsPerInch;
    const QSize size(int(std::lround(document.pageSize().width() * scale)),
                     int(std::lround(document.pageSize().height() * scale)));
    const int dotsPerMetre = int(std::lround(kJpegDpi / 0.0254));
    // Each page is written and closed as soon as it is painted (a report of thousands of pages
    // must not hold a file open for each), under a name of its own; only when every page is on
    // disk do they take their names. A failure leaves the earlier export as it was.
    QStringList written;
    const auto fail = [&written](const QString &file, const QString &reason) {
        for (const QString &temporary : std::as_const(written))
            QFile::remove(temporary);
        return failure(file, reason);
    };
    for (int i = 0; i < pages; ++i) {
        QImage image(size, QImage::Format_RGB32);
        // paintPageAtSize takes its scale from the image's resolution, so this must agree with the
        // pixel size worked out above.
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        // A new QImage has undefined contents, and painting covers only the text and the frames.
        image.fill(Qt::white);
        {
            // The painter must be finished before the image is saved, hence the block.
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            document.paintPageAtSize(painter, i);
        }
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        if (!image.save(&jpeg, "JPEG", 90))
            return fail(paths[i], jpeg.errorString());
        const QFileInfo target(paths[i]);
        // Placed in the target's own folder, so that the later rename stays within one file
        // system.
        const QString temporary =
            target.dir().filePath(SafeSave::leftoverPrefix(paths[i]) + u"page"_s);
        if (const QString reason = writePage(temporary, paths[i], jpeg.data()); !reason.isEmpty()) {
            // This page is not yet in the written list, so fail would not remove its partial file.
            QFile::remove(temporary);
            return fail(paths[i], reason);
        }
        written.append(temporary);
    }
    for (int i = 0; i < pages; ++i) {
        if (const QString reason = moveOver(written[i], paths[i]); !reason.isEmpty())
            return fail(paths[i], reason);
    }
    // The pages an earlier, longer export left beyond this one's are not part of this report.
    for (int extra = pages <= 1 ? 1 : pages + 1;; ++extra) {
        // If the earlier export had 5 pages and this one has 3, the search starts at 4, removes _4
        // and _5 and stops at the missing _6. A single page is saved without a number, so the
        // search then starts at _1.
        const QString old = pagePath(path, extra);
        if (!QFileInfo(old).isFile() || !QFile::remove(old))
            break;
    }
    return {};
}

// The format alone decides what is written; the suffix of the path is neither checked nor changed.
Result write(Format format, const ReportDocument &document, const QString &path)
{
    switch (format) {
    case Format::Pdf:
        return writePdf(document, path);
    case Format::Html:
        return writeHtml(document, path);
    case Format::Rtf:
        return writeRtf(document, path);
    case Format::Jpeg:
        return writeJpeg(document, path);
    }
    return {};
}

} // namespace ReportExport
