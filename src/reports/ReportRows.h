#pragma once

#include <QList>
#include <QString>
#include <optional>

// The rows a report prints from the records of a description table, by NrRaportu:
//   "0" all:          empty key hidden; the default text gives the key with an empty box of
//                     kAllModeBoxLines lines; any other text the key with its text.
//   "1" with text:    an empty text or the default text hidden; the others with their text.
//                     Any value other than "0" and "2" is this mode.
//   "2" empty fields: empty key hidden; an empty text or the default text gives the key with an
//                     empty box of the chosen number of lines; the others with their text.
// Every row takes its look from its own record alone.
namespace ReportRows {

inline constexpr int kAllModeBoxLines = 7;

struct SourceRecord
{
    QString key;
    QString text;
};

struct Row
{
    QString key;
    QString text;
    // Above 0: an empty framed box of that many lines in place of the text.
    int boxLines = 0;
};

struct Options
{
    QString nrRaportu = QStringLiteral("0");
    // Tekst_Domyslny: marks a key without a real description. An empty one marks nothing.
    QString defaultText;
    // The chosen number of lines of mode "2".
    int lines = 7;
};

QList<Row> build(const QList<SourceRecord> &records, const Options &options);

enum class Order
{
    // The file's order: for a table made from a configuration file, each section's record
    // before its keys' records and the placeholder last.
    Record,
    // The order of the lookups' index.
    Key
};

// The records of the table at tablePath, decoded from the interface code page, read through a
// dataset of their own: the program's other datasets on the table keep their cursors and
// indexes. A memo that cannot be read counts as an empty text and is counted in *unreadable.
// Nothing, with the reason in *error, when the table cannot be opened.
std::optional<QList<SourceRecord>> readTable(const QString &tablePath, Order order,
                                             int *unreadable = nullptr, QString *error = nullptr);

} // namespace ReportRows
