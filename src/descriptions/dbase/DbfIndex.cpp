#include "descriptions/dbase/DbfIndex.h"

#include "descriptions/dbase/DbfTable.h"
#include "descriptions/dbase/DbfThreads.h"
#include "descriptions/dbase/DbfUpper.h"

#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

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

// Smaller tables are sorted as one part, larger ones placed by their first two bytes first.
constexpr quint32 kPlacedSort = 4096;

// A record in the sort, with its key's first bytes side by side: nearly every comparison reads
// no key.
struct SortEntry
{
    static constexpr int kInline = 32;
    quint64 high;
    quint64 low;
    quint64 third;
    quint64 fourth;
    quint32 recno;
    quint16 length;

    int byteAt(int depth) const
    {
        const quint64 word = depth < 8 ? high : depth < 16 ? low : depth < 24 ? third : fourth;
        return int((word >> (56 - 8 * (depth % 8))) & 0xFF);
    }
};

// Sorted in place by one byte of the inline prefix after the other, from the first: a step
// costs a pass over its part rather than a comparison per level of a tree. Small parts and keys
// equal in their inline bytes go to the comparison, which decides everything itself, so the
// steps may move equal keys about.
template <typename Before>
void sortEntries(SortEntry *first, SortEntry *last, int depth, const Before &before)
{
    while (true) {
        const std::ptrdiff_t n = last - first;
        if (n < 96 || depth >= SortEntry::kInline) {
            std::sort(first, last, before);
            return;
        }
        std::array<std::ptrdiff_t, 256> count{};
        for (const SortEntry *e = first; e != last; ++e)
            ++count[size_t(e->byteAt(depth))];
        if (count[size_t(first->byteAt(depth))] == n) {
            ++depth; // a byte all of them share
            continue;
        }
        // The bytes in use, in order, and where each one's part begins and ends.
        std::array<quint8, 256> used;
        std::array<std::ptrdiff_t, 256> next;
        std::array<std::ptrdiff_t, 256> end;
        int usedCount = 0;
        std::ptrdiff_t at = 0;
        for (int b = 0; b < 256; ++b) {
            if (count[size_t(b)] == 0)
                continue;
            used[size_t(usedCount++)] = quint8(b);
            next[size_t(b)] = at;
            at += count[size_t(b)];
            end[size_t(b)] = at;
        }
        for (int u = 0; u < usedCount; ++u) {
            const size_t b = used[size_t(u)];
            while (next[b] < end[b]) {
                SortEntry e = first[next[b]];
                size_t k = size_t(e.byteAt(depth));
                while (k != b) {
                    std::swap(e, first[next[k]++]);
                    k = size_t(e.byteAt(depth));
                }
                first[next[b]++] = e;
            }
        }
        std::ptrdiff_t from = 0;
        for (int u = 0; u < usedCount; ++u) {
            const std::ptrdiff_t to = end[used[size_t(u)]];
            if (to - from > 1)
                sortEntries(first + from, first + to, depth + 1, before);
            from = to;
        }
        return;
    }
}

qsizetype trimmedLength(QByteArrayView bytes)
{
    // Keys fill half their field or less: the blanks go eight at a time first.
    constexpr quint64 kBlanks = 0x2020202020202020ull;
    qsizetype n = bytes.size();
    for (quint64 word; n >= 8; n -= 8) {
        std::memcpy(&word, bytes.data() + n - 8, 8);
        if (word != kBlanks)
            break;
    }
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
    index.m_table = &table;
    const quint32 count = table.recordCount();
    index.m_lengths.resize(count);
    if (index.m_upper)
        index.m_foldedAt.resize(count);
    quint16 *lengths = index.m_lengths.data();
    quint32 *foldedAt = index.m_upper ? index.m_foldedAt.data() : nullptr;
    // Each part folds its keys into a copy of its own; the copies are then joined in record
    // order, as one pass would have made them.
    const unsigned threads = DbfThreads::threadsFor(count);
    std::vector<QByteArray> folded(threads);
    DbfThreads::run(threads, [&](unsigned t) {
        const auto [from, to] = DbfThreads::rangeOf(count, t, threads);
        for (quint32 recno = from; recno <= to; ++recno)
            index.takeKey(recno, lengths + recno - 1, foldedAt ? foldedAt + recno - 1 : nullptr,
                          folded[t]);
    });
    index.m_folded = std::move(folded[0]);
    for (unsigned t = 1; t < threads && foldedAt; ++t) {
        const quint32 shift = quint32(index.m_folded.size());
        const auto [from, to] = DbfThreads::rangeOf(count, t, threads);
        for (quint32 recno = from; recno <= to; ++recno) {
            if (foldedAt[recno - 1] != 0)
                foldedAt[recno - 1] += shift;
        }
        index.m_folded.append(folded[t]);
    }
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
    // The order is that of less() alone, ties included; only keys longer than the inline bytes
    // that agree on those are compared whole.
    constexpr int kInline = SortEntry::kInline;
    const auto before = [this](const SortEntry &a, const SortEntry &b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        if (a.third != b.third)
            return a.third < b.third;
        if (a.fourth != b.fourth)
            return a.fourth < b.fourth;
        // Equal up to the shorter key's end: the shorter one first.
        if (a.length <= kInline && b.length <= kInline)
            return a.length != b.length ? a.length < b.length : a.recno < b.recno;
        return less(a.recno, b.recno);
    };
    // Placed by their first two bytes, each part then fits the cache for the byte-by-byte
    // steps. The records are counted and placed, and the parts sorted, on a few threads for a
    // large table: they share nothing but the keys, which are only read.
    // A small table is one part: counting 65,536 would cost more than its whole sort.
    const bool onePart = m_indexed < kPlacedSort;
    const auto part = [onePart](QByteArrayView key) {
        if (onePart)
            return size_t(0);
        return size_t((key.size() > 0 ? quint8(key[0]) << 8 : 0) |
                      (key.size() > 1 ? quint8(key[1]) : 0));
    };
    const size_t partCount = onePart ? 1 : 65536;
    const unsigned threads = DbfThreads::threadsFor(m_indexed);
    const auto rangeOf = [&](unsigned t) {
        return DbfThreads::rangeOf(m_indexed, t, threads);
    };
    // Per thread and part: how many, then where the next one goes.
    std::vector<std::vector<quint32>> cursor(threads, std::vector<quint32>(partCount, 0));
    DbfThreads::run(threads, [&](unsigned t) {
        const auto [from, to] = rangeOf(t);
        for (quint32 recno = from; recno <= to; ++recno) {
            if (!table.isDeleted(recno))
                ++cursor[t][part(keyOf(recno))];
        }
    });
    std::vector<quint32> starts(partCount + 1, 0);
    for (size_t i = 0; i < partCount; ++i) {
        quint32 at = starts[i];
        for (unsigned t = 0; t < threads; ++t)
            at += std::exchange(cursor[t][i], at);
        starts[i + 1] = at;
    }
    const size_t live = starts.back();
    // Left unset: every one is written below.
    const std::unique_ptr<SortEntry[]> entries(new SortEntry[live]);
    DbfThreads::run(threads, [&](unsigned t) {
        const auto [from, to] = rangeOf(t);
        std::vector<quint32> &next = cursor[t];
        for (quint32 recno = from; recno <= to; ++recno) {
            if (table.isDeleted(recno))
                continue;
            const QByteArrayView key = keyOf(recno);
            char bytes[kInline] = {};
            std::memcpy(bytes, key.data(), size_t(std::min<qsizetype>(key.size(), kInline)));
            entries[next[part(key)]++] = {qFromBigEndian<quint64>(bytes),
                                          qFromBigEndian<quint64>(bytes + 8),
                                          qFromBigEndian<quint64>(bytes + 16),
                                          qFromBigEndian<quint64>(bytes + 24),
                                          recno,
                                          quint16(key.size())};
        }
    });
    // The largest parts first, so that no thread is left with one at the end.
    std::vector<size_t> parts;
    for (size_t i = 0; i < partCount; ++i) {
        if (starts[i + 1] - starts[i] > 1)
            parts.push_back(i);
    }
    std::sort(parts.begin(), parts.end(), [&](size_t a, size_t b) {
        return starts[a + 1] - starts[a] > starts[b + 1] - starts[b];
    });
    // Jobs 0 and 1 make the order's two lists while the first parts are sorted: the first
    // touches of their memory cost about as much as the copying into them.
    std::atomic<size_t> taken{0};
    DbfThreads::run(threads, [&](unsigned) {
        for (size_t k = taken++; k < parts.size() + 2; k = taken++) {
            if (k < 2) {
                if (k == 0)
                    m_order.resize(qsizetype(live));
                else
                    m_prefixes.resize(qsizetype(live));
                continue;
            }
            const size_t i = parts[k - 2];
            sortEntries(entries.get() + starts[i], entries.get() + starts[i + 1], onePart ? 0 : 2,
                        before);
        }
    });
    quint32 *order = m_order.data();
    Prefix *prefixes = m_prefixes.data();
    DbfThreads::run(threads, [&](unsigned t) {
        for (size_t i = live * t / threads; i < live * (t + 1) / threads; ++i) {
            order[i] = entries[i].recno;
            prefixes[i] = {entries[i].high, entries[i].low};
        }
    });
}

void DbfIndex::refresh(const DbfTable &table)
{
    Q_ASSERT(&table == m_table);
    const std::vector<quint32> &log = table.changeLog();
    const size_t pending = log.size() - m_seenChanges + (table.recordCount() - m_indexed);
    if (pending == 0)
        return;
    std::vector<quint32> changed;
    for (; m_seenChanges < log.size(); ++m_seenChanges) {
        if (log[m_seenChanges] <= m_indexed)
            changed.push_back(log[m_seenChanges]);
    }
    // Many changes at once (a merge) cost less as one sort than as inserts one by one.
    if (pending > 64 && pending * 64 > size_t(m_order.size())) {
        for (const quint32 recno : changed)
            storeKey(recno);
        for (quint32 recno = m_indexed + 1; recno <= table.recordCount(); ++recno)
            storeKey(recno);
        m_indexed = table.recordCount();
        sortAll(table);
        return;
    }
    // The rewritten records leave the order in one pass before any key is read: their old keys,
    // which the order stands on, are gone from the table.
    if (!changed.empty()) {
        std::vector<bool> rewritten(m_indexed + 1);
        for (const quint32 recno : changed)
            rewritten[recno] = true;
        qsizetype kept = 0;
        for (qsizetype pos = 0; pos < m_order.size(); ++pos) {
            if (rewritten[m_order.at(pos)])
                continue;
            if (kept != pos) {
                m_order[kept] = m_order.at(pos);
                m_prefixes[kept] = m_prefixes.at(pos);
            }
            ++kept;
        }
        m_order.resize(kept);
        m_prefixes.resize(kept);
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        for (const quint32 recno : changed)
            storeKey(recno);
        for (const quint32 recno : changed) {
            if (!table.isDeleted(recno))
                insert(recno);
        }
    }
    for (quint32 recno = m_indexed + 1; recno <= table.recordCount(); ++recno) {
        storeKey(recno);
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
    const qsizetype length = m_lengths.at(recno - 1);
    if (m_upper) {
        if (const quint32 at = m_foldedAt.at(recno - 1); at != 0)
            return QByteArrayView(m_folded.constData() + at - 1, length);
    }
    return QByteArrayView(m_table->record(recno).data() + m_offset, length);
}

void DbfIndex::storeKey(quint32 recno)
{
    if (m_lengths.size() < qsizetype(recno)) {
        m_lengths.resize(recno);
        if (m_upper)
            m_foldedAt.resize(recno);
    }
    takeKey(recno, m_lengths.data() + recno - 1, m_upper ? m_foldedAt.data() + recno - 1 : nullptr,
            m_folded);
}

void DbfIndex::takeKey(quint32 recno, quint16 *length, quint32 *foldedAt, QByteArray &folded) const
{
    // Upper-casing makes no blank and takes none away, so the blanks go first.
    const QByteArrayView field = m_table->record(recno).sliced(m_offset, m_width);
    const QByteArrayView key = field.first(trimmedLength(field));
    *length = quint16(key.size());
    if (!foldedAt)
        return;
    if (!DbfUpper::changes(key)) {
        *foldedAt = 0;
        return;
    }
    // A key taken in again gets a new copy; the old one stays behind, unused.
    const qsizetype at = folded.size();
    folded.resize(at + key.size());
    DbfUpper::upperInto(key, folded.data() + at);
    *foldedAt = quint32(at + 1);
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
