#pragma once

#include "descriptions/dbase/DbfDataset.h"

#include <QByteArray>
#include <QString>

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
