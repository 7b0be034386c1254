#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <compare>
#include <optional>

class DbfTable;

// An index kept in memory on a character field or "Upper(field)": ascending, duplicate keys in
// record order, deleted records left out. Keys are compared byte by byte without their trailing
// blanks, so a key sorts before the longer keys it begins.
//
// Datasets on one table that ask for the same key while its records are unchanged share one copy
// of the keys and the order; the first change one of them takes in gives it its own.
class DbfIndex
{
public:
    // nullopt (and *error) for an expression other than "field" or "Upper(field)".
    static std::optional<DbfIndex> make(DbfTable &table, const QString &name,
                                        const QString &expression, QString *error);

    const QString &name() const { return m_name; }
    const QString &expression() const { return m_expression; }

    // Takes in the records appended and rewritten since the last call.
    void refresh(const DbfTable &table);

    qsizetype size() const { return m_order.size(); }
    quint32 recordAt(qsizetype pos) const { return m_order.at(pos); }
    // The position of a record, -1 when it is not in the index (deleted).
    qsizetype positionOf(quint32 recno) const;
    // A search text in the index's terms: upper-cased like the keys, trailing blanks removed.
    QByteArray searchKey(QByteArrayView text) const;
    // The first position whose key is not less than the search key.
    qsizetype lowerBound(QByteArrayView key) const;
    QByteArrayView keyAt(qsizetype pos) const { return keyOf(recordAt(pos)); }

    // A key's first bytes, as numbers that sort like them.
    struct Prefix
    {
        quint64 high;
        quint64 low;
        friend auto operator<=>(const Prefix &, const Prefix &) = default;
    };

private:
    DbfIndex() = default;
    QByteArrayView keyOf(quint32 recno) const;
    // Takes in a record's key as the table holds it now.
    void storeKey(quint32 recno);
    // The same into the given places of m_lengths and m_foldedAt (none for a plain index), the
    // upper-cased copy appended to folded.
    void takeKey(quint32 recno, quint16 *length, quint32 *foldedAt, QByteArray &folded) const;
    bool less(quint32 a, quint32 b) const;
    void insert(quint32 recno);
    // Orders every live record taken in so far.
    void sortAll(const DbfTable &table);

    bool sameKeyAs(const DbfIndex &other) const;

    QString m_name;
    QString m_expression;
    int m_offset = 0;
    int m_width = 0;
    bool m_upper = false;
    // Implicitly shared: copying an index copies no key.
    QList<quint32> m_order;
    // The first sixteen bytes of each key, in index order (with m_order).
    QList<Prefix> m_prefixes;
    // Keys are read from the table's records, which hold them as they were when the index last
    // took them in: a record the table rewrote since leaves the order before any key is read.
    const DbfTable *m_table = nullptr;
    QList<quint16> m_lengths; // key lengths without trailing blanks, by record number
    // Keys upper-casing changes, copied upper-cased: by record number 1 + where the copy starts
    // in m_folded, 0 for a key the record holds as it is.
    QList<quint32> m_foldedAt;
    QByteArray m_folded;
    quint32 m_indexed = 0;
    size_t m_seenChanges = 0;
};
