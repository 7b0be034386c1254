#pragma once

#include "StoredDescriptions.h"

#include <QByteArray>
#include <QString>

// The two tables the killed merger merges: the own one with `records` keys and the placeholder,
// the other with half of the own keys (half of those with a text of its own, half with the own
// text in other letter case) and as many keys the own table lacks.
inline QByteArray mergerKey(int i)
{
    return "IKEY" + QByteArray::number(i * 7919 % 100003).rightJustified(6, '0');
}

inline bool makeMergerTables(const QString &ownDbf, const QString &otherDbf, int records)
{
    DescriptionRecords own;
    DescriptionRecords other;
    for (int i = 0; i < records; ++i)
        own.append({mergerKey(i), "Opis numer " + QByteArray::number(i) + QByteArray(40, '.')});
    own.append({QByteArray("{"), QByteArray("Opis klucza")});
    for (int i = 0; i < records / 2; ++i) {
        other.append(
            {mergerKey(i), i % 2 ? QByteArray("Inny opis ") + QByteArray::number(i)
                                 : "OPIS  NUMER " + QByteArray::number(i) + QByteArray(40, '.')});
        other.append({mergerKey(records + i), QByteArray("Nowy opis ") + QByteArray::number(i)});
    }
    return makeDescriptionTable(ownDbf, own) && makeDescriptionTable(otherDbf, other);
}
