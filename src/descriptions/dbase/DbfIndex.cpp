#include "descriptions/dbase/DbfIndex.h"

#include "descriptions/dbase/DbfTable.h"
#include "descriptions/dbase/DbfUpper.h"

#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

int compareKeys(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    if (n > 0) {
        // memcmp compares as unsigned char, which is the order of the code page's bytes.
        const int c = std::memcmp(a.data(), b.data(), size_t(n));
        if (c != 0)
            return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A key's first sixteen bytes as two numbers, zeros after a shorter key. Comparing these orders
// keys as comparing the keys does, except that equal prefixes leave it open.
DbfIndex::Prefix prefixOf(QByteArrayView key)
{
    char bytes[16] = {};
    std::memcpy(bytes, key.data(), size_t(std::min<qsizetype>(key.size(), 16)));
    return {qFromBigEndian<quint64>(bytes), qFromBigEndian<quint64>(bytes + 8)};
}

qsizetype trimmedLength(QByteArrayView bytes)
{
    qsizetype n = bytes.size();
    while (n > 0 && bytes[n - 1] == ' ')
        --n;
    return n;
}

} // namespace

std::optional<DbfIndex> DbfIndex::make(DbfTable &table, const QString &name,
                                       const QString &expression, QString *error)
{
    static const QRegularExpression pattern(
        u"^\\s*(?:(upper)\\s*\\(\\s*(\\w+)\\s*\\)|(\\w+))\\s*$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(expression);
    const QString fieldName = match.hasMatch()
                                  ? (match.hasCaptured(2) ? match.captured(2) : match.captured(3))
                                  : QString();
    const int field = fieldName.isEmpty() ? -1 : table.header().fieldIndex(fieldName);
    if (field < 0 || table.header().fields[field].type == 'M') {
        *error =
            u"Cannot build the index %1: unsupported key expression \"%2\""_s.arg(name, expression);
        return std::nullopt;
    }
    DbfIndex index;
    index.m_name = name;
    index.m_expression = expression;
    index.m_offset = table.header().fields[field].offset;
    index.m_width = table.header().fields[field].length;
    index.m_upper = match.hasCaptured(1);
    if (const DbfIndex *shared = table.sharedIndex(); shared && shared->sameKeyAs(index)) {
        DbfIndex copy = *shared;
        copy.m_name = name;
        copy.m_expression = expression;
        return copy;
    }
    const quint32 count = table.recordCount();
    index.m_keys.resize(qsizetype(count) * index.m_width);
    index.m_lengths.resize(count);
    for (quint32 recno = 1; recno <= count; ++recno)
        index.storeKey(table, recno);
    index.m_indexed = count;
    index.m_seenChanges = table.changeLog().size();
    index.sortAll(table);
    table.shareIndex(index);
    return index;
}

bool DbfIndex::sameKeyAs(const DbfIndex &other) const
{
    return m_offset == other.m_offset && m_width == other.m_width && m_upper == other.m_upper;
}

void DbfIndex::sortAll(const DbfTable &table)
{
    // Sorted by the prefixes first, which lie side by side and compare as numbers; only records
    // whose prefixes are equal are compared by their whole keys after. The record number breaks
    // ties, so the order is that of less() alone.
    struct Entry
    {
        Prefix prefix;
        quint32 recno;
    };
    std::vector<Entry> entries;
    entries.reserve(m_indexed);
    for (quint32 recno = 1; recno <= m_indexed; ++recno) {
        if (!table.isDeleted(recno))
            entries.push_back({prefixOf(keyOf(recno)), recno});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.prefix.high != b.prefix.high)
            return a.prefix.high < b.prefix.high;
        if (a.prefix.low != b.prefix.low)
            return a.prefix.low < b.prefix.low;
        return a.recno < b.recno;
    });
    for (auto from = entries.begin(); from != entries.end();) {
        auto to = from + 1;
        while (to != entries.end() && to->prefix == from->prefix)
            ++to;
        if (to - from > 1) {
            std::sort(from, to,
                      [this](const Entry &a, const Entry &b) { return less(a.recno, b.recno); });
        }
        from = to;
    }
    m_order.clear();
    m_prefixes.clear();
    m_order.reserve(qsizetype(entries.size()));
    m_prefixes.reserve(qsizetype(entries.size()));
    for (const Entry &e : entries) {
        m_order.push_back(e.recno);
        m_prefixes.push_back(e.prefix);
    }
}

void DbfIndex::refresh(const DbfTable &table)
{
    const std::vector<quint32> &log = table.changeLog();
    const size_t pending = log.size() - m_seenChanges + (table.recordCount() - m_indexed);
    // Many changes at once (a merge) cost less as one sort than as inserts one by one.
    if (pending > 64 && pending * 64 > size_t(m_order.size())) {
        for (; m_seenChanges < log.size(); ++m_seenChanges) {
            if (log[m_seenChanges] <= m_indexed)
                storeKey(table, log[m_seenChanges]);
        }
        for (quint32 recno = m_indexed + 1; recno <= table.recordCount(); ++recno)
            storeKey(table, recno);
        m_indexed = table.recordCount();
        sortAll(table);
        return;
    }
    for (; m_seenChanges < log.size(); ++m_seenChanges) {
        const quint32 recno = log[m_seenChanges];
        if (recno > m_indexed)
            continue; // taken in below with the appended records
        const qsizetype pos = positionOf(recno);
        if (pos >= 0) {
            m_order.remove(pos);
            m_prefixes.remove(pos);
        }
        storeKey(table, recno);
        if (!table.isDeleted(recno))
            insert(recno);
    }
    for (quint32 recno = m_indexed + 1; recno <= table.recordCount(); ++recno) {
        storeKey(table, recno);
        if (!table.isDeleted(recno))
            insert(recno);
    }
    m_indexed = table.recordCount();
}

qsizetype DbfIndex::positionOf(quint32 recno) const
{
    if (recno < 1 || recno > m_indexed)
        return -1;
    const auto it = std::lower_bound(m_order.cbegin(), m_order.cend(), recno,
                                     [this](quint32 a, quint32 b) { return less(a, b); });
    if (it == m_order.cend() || *it != recno)
        return -1;
    return it - m_order.cbegin();
}

QByteArray DbfIndex::searchKey(QByteArrayView text) const
{
    const QByteArrayView trimmed = text.first(trimmedLength(text));
    return m_upper ? DbfUpper::upper(trimmed) : trimmed.toByteArray();
}

qsizetype DbfIndex::lowerBound(QByteArrayView key) const
{
    // The prefixes lie side by side in index order, so most of the search reads no key; only the
    // keys that share the search key's first sixteen bytes are compared whole.
    const Prefix prefix = prefixOf(key);
    const auto [from, to] = std::equal_range(m_prefixes.cbegin(), m_prefixes.cend(), prefix);
    const auto first = m_order.cbegin() + (from - m_prefixes.cbegin());
    const auto last = m_order.cbegin() + (to - m_prefixes.cbegin());
    const auto it = std::lower_bound(first, last, key, [this](quint32 recno, QByteArrayView k) {
        return compareKeys(keyOf(recno), k) < 0;
    });
    return it - m_order.cbegin();
}

QByteArrayView DbfIndex::keyOf(quint32 recno) const
{
    return QByteArrayView(m_keys.constData() + qsizetype(recno - 1) * m_width,
                          m_lengths.at(recno - 1));
}

void DbfIndex::storeKey(const DbfTable &table, quint32 recno)
{
    const QByteArrayView field = table.record(recno).sliced(m_offset, m_width);
    const qsizetype at = qsizetype(recno - 1) * m_width;
    if (m_keys.size() < at + m_width) {
        m_keys.resize(at + m_width);
        m_lengths.resize(recno);
    }
    char *key = m_keys.data() + at;
    if (m_upper)
        DbfUpper::upperInto(field, key);
    else
        std::memcpy(key, field.data(), size_t(m_width));
    m_lengths[recno - 1] = quint16(trimmedLength(QByteArrayView(key, m_width)));
}

bool DbfIndex::less(quint32 a, quint32 b) const
{
    const int c = compareKeys(keyOf(a), keyOf(b));
    return c < 0 || (c == 0 && a < b);
}

void DbfIndex::insert(quint32 recno)
{
    const qsizetype pos = std::upper_bound(m_order.cbegin(), m_order.cend(), recno,
                                           [this](quint32 a, quint32 b) { return less(a, b); }) -
                          m_order.cbegin();
    m_prefixes.insert(pos, prefixOf(keyOf(recno)));
    m_order.insert(pos, recno);
}
