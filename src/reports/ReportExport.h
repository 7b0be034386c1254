#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class ReportDocument;

// Writing a prepared report to files. Every file is written to a temporary file and renamed over
// the target, so a failure leaves no half file and an earlier file of that name whole.
namespace ReportExport {

enum class Format
{
    Pdf,
    Html,
    Rtf,
    Jpeg
};

struct Result
{
    bool ok = true;
    // For a failure: the file that could not be written and the system's reason.
    QString path;
    QString reason;
};

inline constexpr int kJpegDpi = 150;

// PDF pages as the preview shows them, with selectable text.
Result writePdf(const ReportDocument &document, const QString &path);
// One UTF-8 HTML file: the title and a table with a row for each row of the report.
Result writeHtml(const ReportDocument &document, const QString &path);
// An RTF file with a table for each row; letters beyond ASCII as escapes.
Result writeRtf(const ReportDocument &document, const QString &path);
// One image a page at kJpegDpi; the files are jpegPaths(path, pages), all of them or none new.
// Page files an earlier export of more pages left under the same name are removed.
Result writeJpeg(const ReportDocument &document, const QString &path);
Result write(Format format, const ReportDocument &document, const QString &path);

QByteArray html(const ReportDocument &document);
QByteArray rtf(const ReportDocument &document);
// The path itself for one page, otherwise the name with "_1", "_2", ... before its extension.
QStringList jpegPaths(const QString &path, int pages);

} // namespace ReportExport
