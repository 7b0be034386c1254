/*
 * Keeps the live records of a table sorted by one field, so that a record or a key is found by
 * binary search. Keys are copied from the table into one flat buffer by record number; m_order
 * lists record numbers in key order, and m_prefixes runs parallel to it. make() fills them once,
 * and refresh() catches up from two marks: the number of records taken in and the position in the
 * table's change log. Lookups do not consult the table, so refresh() has to come first once it has
 * changed.
 */
#include "descriptions/dbase/DbfIndex.h"

#include "descriptions/dbase/DbfTable.h"
#include "descriptions/dbase/DbfUpper.h"

#include <QRegularExpression>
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
    quint64 words[2] = {0, 0};
    // The key "AB" becomes 0x4142000000000000 and 0: earlier bytes weigh more, so integer order is
    // byte order.
    for (qsizetype i = 0; i < 16; ++i)
        words[i / 8] = words[i / 8] << 8 | (i < key.size() ? quint8(key[i]) : 0u);
    return {words[0], words[1]};
}

qsizetype trimmedLength(QByteArrayView bytes)
{
    qsizetype n = bytes.size();
    while (n > 0 && bytes[n - 1] == ' ')
        --n;
    return n;
}

} // namespace

std::optional<DbfIndex> DbfIndex::make(const DbfTable &table, const QString &name,
                                       const QString &expression, QString *error)
{
    static const QRegularExpression pattern(
        u"^\\s*(?:(upper)\\s*\\(\\s*(\\w+)\\s*\\)|(\\w+))\\s*$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(expression);
    // Group 2 is the field inside Upper(), group 3 a bare field name; without a match the name
    // stays empty and ends in the error below.
    const QString fieldName = match.hasMatch()
                                  ? (match.hasCaptured(2) ? match.captured(2) : match.captured(3))
                                  : QString();
    const int field = fieldName.isEmpty() ? -1 : table.header().fieldIndex(fieldName);
    // A memo field holds a block number and not its text. Other types pass and are keyed by their
    // bytes as stored.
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
    const quint32 count = table.recordCount();
    index.m_keys.reserve(qsizetype(count) * index.m_width);
    index.m_lengths.reserve(count);
    index.m_order.reserve(count);
    for (quint32 recno = 1; recno <= count; ++recno)
        index.storeKey(table, recno);
    // sortAll() walks the records up to m_indexed, so this is set first. Rewrites logged so far
    // are already in the keys just read, hence the mark at the end of the log.
    index.m_indexed = count;
    index.m_seenChanges = table.changeLog().size();
    index.sortAll(table);
    return index;
}

void DbfIndex::sortAll(const DbfTable &table)
{
    m_order.clear();
    for (quint32 recno = 1; recno <= m_indexed; ++recno) {
        if (!table.isDeleted(recno))
            m_order.push_back(recno);
    }
    std::sort(m_order.begin(), m_order.end(), [this](quint32 a, quint32 b) { return less(a, b); });
    m_prefixes.clear();
    m_prefixes.reserve(m_order.size());
    for (const quint32 recno : m_order)
        m_prefixes.push_back(prefixOf(keyOf(recno)));
}

void DbfIndex::refresh(const DbfTable &table)
{
    const std::vector<quint32> &log = table.changeLog();
    // 100 changes against 5000 entries give 6400 > 5000 and a full sort; against 10000 entries
    // they are taken in one by one, as 64 or fewer are in any case.
    const size_t pending = log.size() - m_seenChanges + (table.recordCount() - m_indexed);
    // Many changes at once (a merge) cost less as one sort than as inserts one by one.
    if (pending > 64 && pending * 64 > m_order.size()) {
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
        // The old position must be found before storeKey() replaces the key, since the binary
        // search goes by it. Records still waiting in the log keep their old keys until their
        // turn, so m_order stays sorted throughout.
        const qsizetype pos = positionOf(recno);
        if (pos >= 0) {
            m_order.erase(m_order.begin() + pos);
            m_prefixes.erase(m_prefixes.begin() + pos);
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
    // Ties break by record number, so the search lands on the record itself and not on another
    // with the same key.
    const auto it = std::lower_bound(m_order.begin(), m_order.end(), recno,
                                     [this](quint32 a, quint32 b) { return less(a, b); });
    if (it == m_order.end() || *it != recno)
        return -1;
    return it - m_order.begin();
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
    // With ADAMS, BAKER and CLARK, a search for "B" equals no prefix, so the range is empty at
    // position 1, which is the answer. When all keys are smaller the result is size().
    const auto [from, to] = std::equal_range(m_prefixes.begin(), m_prefixes.end(), prefix);
    const auto first = m_order.begin() + (from - m_prefixes.begin());
    const auto last = m_order.begin() + (to - m_prefixes.begin());
    const auto it = std::lower_bound(first, last, key, [this](quint32 recno, QByteArrayView k) {
        return compareKeys(keyOf(recno), k) < 0;
    });
    return it - m_order.begin();
}

QByteArrayView DbfIndex::keyOf(quint32 recno) const
{
    // Record 3 at width 20 starts at byte 40. The view points into m_keys, so it must not be kept
    // across a storeKey().
    return QByteArrayView(m_keys.constData() + qsizetype(recno - 1) * m_width,
                          m_lengths[recno - 1]);
}

// Runs for deleted records as well, so that keyOf() finds a slot for each record number up to
// m_indexed.
void DbfIndex::storeKey(const DbfTable &table, quint32 recno)
{
    const QByteArrayView field = table.record(recno).sliced(m_offset, m_width);
    const QByteArray key = m_upper ? DbfUpper::upper(field) : field.toByteArray();
    const qsizetype at = qsizetype(recno - 1) * m_width;
    if (m_keys.size() < at + m_width) {
        m_keys.resize(at + m_width);
        m_lengths.resize(recno);
    }
    m_keys.replace(at, m_width, key);
    m_lengths[recno - 1] = quint16(trimmedLength(key));
}

bool DbfIndex::less(quint32 a, quint32 b) const
{
    const int c = compareKeys(keyOf(a), keyOf(b));
    return c < 0 || (c == 0 && a < b);
}

void DbfIndex::insert(quint32 recno)
{
    const auto it = std::upper_bound(m_order.begin(), m_order.end(), recno,
                                     [this](quint32 a, quint32 b) { return less(a, b); });
    // Done before m_order changes, because the position is worked out from an iterator that
    // inserting there would invalidate.
    m_prefixes.insert(m_prefixes.begin() + (it - m_order.begin()), prefixOf(keyOf(recno)));
    m_order.insert(it, recno);
}
