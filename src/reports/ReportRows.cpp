/*
 * Reads the records of a table into memory and picks from them the rows a report shows. readTable
 * opens the table, puts it in key order if asked, and decodes key and text. build works only on
 * such a list and needs no table: the report number decides which records stay and which have
 * their text replaced by empty lines.
 */
#include "reports/ReportRows.h"

#include "descriptions/DescriptionTable.h"
#include "descriptions/dbase/DbfDataset.h"
#include "platform/CodePage.h"

using namespace Qt::StringLiterals;

namespace ReportRows {

namespace {

// An empty default must match nothing, though contains would find it in every text. The default
// counts wherever it stands in the text.
bool isDefault(const QString &text, const QString &defaultText)
{
    return !defaultText.isEmpty() && text.contains(defaultText);
}

} // namespace

QList<Row> build(const QList<SourceRecord> &records, const Options &options)
{
    // Every value but "0" and "2", an empty one included, means mode 1.
    const int mode = options.nrRaportu == "0"_L1 ? 0 : options.nrRaportu == "2"_L1 ? 2 : 1;
    // A count of zero or less becomes one line.
    const int chosenLines = qMax(1, options.lines);
    QList<Row> rows;
    rows.reserve(records.size());
    for (const SourceRecord &record : records) {
        const bool noKey = record.key.trimmed().isEmpty();
        const bool noText = record.text.trimmed().isEmpty();
        const bool defaultText = isDefault(record.text, options.defaultText);
        Row row{record.key, record.text, 0};
        switch (mode) {
        case 0:
            if (noKey)
                continue;
            if (defaultText)
                row = Row{record.key, QString(), kAllModeBoxLines};
            break;
        // The key is not checked here, so a record with text but no key is kept.
        case 1:
            if (noText || defaultText)
                continue;
            break;
        // Needs a key. With 5 lines chosen, a record with blank or default text becomes an empty
        // row of 5 lines.
        default:
            if (noKey)
                continue;
            if (noText || defaultText)
                row = Row{record.key, QString(), chosenLines};
            break;
        }
        rows.append(row);
    }
    return rows;
}

// Gives nullopt when the table cannot be opened or indexed. A memo that cannot be read does not
// stop the reading: its record stays with empty text and is added to the caller's count, which is
// not reset here. Both pointers may be null.
std::optional<QList<SourceRecord>> readTable(const QString &tablePath, Order order, int *unreadable,
                                             QString *error)
{
    DbfDataset dataset;
    dataset.setFileName(tablePath);
    // Opened afresh, a dataset stands in record order.
    if (!dataset.open() ||
        (order == Order::Key &&
         !dataset.buildIndex(u"Report.cdx"_s, QLatin1StringView(Descriptions::KeyExpression)))) {
        if (error)
            *error = dataset.errorString();
        return std::nullopt;
    }
    const QString keyField = QLatin1StringView(Descriptions::KeyField);
    const QString textField = QLatin1StringView(Descriptions::TextField);
    QList<SourceRecord> records;
    records.reserve(qsizetype(dataset.recordCount()));
    for (bool on = dataset.first(); on && !dataset.eof(); on = dataset.next()) {
        QByteArray text;
        if (!dataset.readMemo(textField, text)) {
            text.clear();
            if (unreadable)
                ++*unreadable;
        }
        records.append({CodePage::decode(dataset.fieldText(keyField)), CodePage::decode(text)});
    }
    return records;
}

} // namespace ReportRows
