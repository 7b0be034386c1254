#pragma once

#include "descriptions/DescriptionTable.h"
#include "descriptions/dbase/DbfDataset.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <utility>

// Keys and texts of a table, in record order.
using DescriptionRecords = QList<std::pair<QByteArray, QByteArray>>;

// A table pair made directly, holding these records in this order.
inline bool makeDescriptionTable(const QString &dbfPath, const DescriptionRecords &records)
{
    QDir().mkpath(QFileInfo(dbfPath).absolutePath());
    DbfDataset ds;
    ds.setFileName(dbfPath);
    if (!CreateDescriptionTable(ds))
        return false;
    for (const auto &[key, text] : records) {
        if (!ds.append() || !ds.setFieldText(QStringLiteral("klucz"), key) ||
            (!text.isEmpty() && !ds.writeMemo(QStringLiteral("tekst"), text)) || !ds.post())
            return false;
    }
    return true;
}

// The stored text of a key, read through a dataset of its own on the same files.
inline QByteArray storedText(const QString &dbfPath, const QByteArray &key)
{
    DbfDataset ds;
    ds.setFileName(dbfPath);
    if (!ds.open() || !ds.buildIndex(QStringLiteral("t"), QStringLiteral("Upper(klucz)")) ||
        !ds.find(key, true, false))
        return "<no record>";
    QByteArray text;
    ds.readMemo(QStringLiteral("tekst"), text);
    return text;
}
