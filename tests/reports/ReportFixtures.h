#pragma once

#include "descriptions/dbase/DbfDataset.h"
#include "platform/CodePage.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTest>

using RecordList = QList<QPair<QString, QString>>;

// A description table holding the records in this order, open and ordered by key as the
// program keeps ActiveSet.
inline bool makeTable(DbfDataset &dataset, const QString &path, const RecordList &records)
{
    dataset.setFileName(path);
    if (!dataset.createTable({QStringLiteral("klucz;C;48;0"), QStringLiteral("tekst;M;10;0")}))
        return false;
    for (const auto &[key, text] : records) {
        if (!dataset.append() ||
            !dataset.setFieldText(QStringLiteral("klucz"), CodePage::encode(key)) ||
            !dataset.writeMemo(QStringLiteral("tekst"), CodePage::encode(text)) || !dataset.post())
            return false;
    }
    return dataset.buildIndex(QStringLiteral("ActiveSet.cdx"), QStringLiteral("Upper(klucz)"));
}

// The keys of the dataset in its current order, from the first record.
inline QStringList keysInOrder(DbfDataset &dataset)
{
    QStringList keys;
    for (bool on = dataset.first(); on && !dataset.eof(); on = dataset.next())
        keys.append(CodePage::decode(dataset.fieldText(QStringLiteral("klucz"))));
    return keys;
}

inline const QString kDefault = QStringLiteral("Opis klucza - popraw lub wyczyść");
