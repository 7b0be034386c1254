/*
 * Parses the bytes of an INI file once, in the constructor, and then answers lookups by section
 * and key name without copying text. Sections and keys are kept as offsets into the one byte
 * buffer, so the views handed out last only as long as that buffer. A section's keys lie next to
 * each other in one array, and section names and each section's key names are found through hash
 * tables with linear probing. Lookups take the first of several equal names, while walking a
 * section by key number still meets the later ones.
 */
#include "compare/ProfileView.h"

#include "platform/PlatformTexts.h"
#include "platform/ProfileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

using ProfileNames::kUpper;
using ProfileNames::trimmed;

// FNV-1a over the folded bytes, so names differing only in a-z case meet.
quint32 nameHash(QByteArrayView name)
{
    quint64 h = 14695981039346656037ULL;
    for (const char c : name) {
        h ^= kUpper[uchar(c)];
        h *= 1099511628211ULL;
    }
    // The tables pick a slot from the low bits, so the upper half is mixed into them.
    return quint32(h ^ (h >> 32));
}

// Open addressing with linear probing over a power-of-two number of slots from start, kept at
// most half full.
template <typename Table, typename Equal>
int findIn(const Table &table, size_t start, size_t size, quint32 hash, Equal equal)
{
    // An empty table would turn the mask into all ones and read slots that do not exist.
    if (size == 0)
        return -1;
    const size_t mask = size - 1;
    // Ends because at least half the slots are free, and a free slot means the name was never
    // added.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const auto &slot = table[start + i];
        if (slot.item < 0)
            return -1;
        if (slot.hash == hash && equal(slot.item))
            return slot.item;
    }
}

// Adds item unless an equal one is there; returns the one already there, or -1.
template <typename Table, typename Equal>
int insertInto(Table &table, size_t &count, quint32 hash, int item, Equal equal)
{
    // Growing before the search keeps a free slot for the probe to stop at: the first item makes
    // 16 slots, and with 8 held the next call makes 32, even if its item turns out to be a
    // duplicate.
    if ((count + 1) * 2 > table.size()) {
        Table grown(qMax<size_t>(16, table.size() * 2));
        const size_t mask = grown.size() - 1;
        for (const auto &slot : table) {
            if (slot.item < 0)
                continue;
            // The held items are already distinct, so the stored hash is enough to place them
            // again.
            size_t i = slot.hash & mask;
            while (grown[i].item >= 0)
                i = (i + 1) & mask;
            grown[i] = slot;
        }
        table.swap(grown);
    }
    const size_t mask = table.size() - 1;
    size_t i = hash & mask;
    for (; table[i].item >= 0; i = (i + 1) & mask) {
        if (table[i].hash == hash && equal(table[i].item))
            return table[i].item;
    }
    table[i].hash = hash;
    table[i].item = item;
    ++count;
    return -1;
}

} // namespace

bool ProfileView::sameName(QByteArrayView a, QByteArrayView b)
{
    return ProfileNames::sameName(a, b);
}

ProfileView::ProfileView(QByteArray bytes) : m_bytes(std::move(bytes))
{
    index();
}

// A path that is empty or does not exist gives an empty view and no error. A path that exists but
// cannot be read also gives an empty view, with the reason in error if that is not null. On
// success error is left as it was, so the caller clears it beforehand.
ProfileView ProfileView::fromFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return ProfileView();
    QFile file(path);
    QByteArray bytes;
    QString reason;
    if (!info.isFile())
        reason = PlatformTexts::text(PlatformTexts::Reason::NotAFile);
    else if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            reason = file.errorString();
            // A partly read file would otherwise look like one that lacks its later keys.
            bytes.clear();
        }
    }
    if (!reason.isEmpty() && error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return ProfileView(std::move(bytes));
}

void ProfileView::index()
{
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    size_t sectionsInTable = 0;
    // Room for every line as a key, so large files are not copied while they are indexed.
    qsizetype lines = std::count(data, data + size, '\n');
    if (lines == 0)
        lines = std::count(data, data + size, '\r');
    m_keys.reserve(size_t(lines) + 1);
    // Four slots per line are enough: a section of n keys takes at least n + 1 lines with its
    // header, and its table has 4 slots or fewer than 4n.
    m_keyTable.reserve(size_t(lines) * 4 + 4);
    // The section whose keys the next key lines are: -1 before the first header and inside a
    // repeated section, whose lines the reads never reach.
    int current = -1;
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype start = pos;
        while (pos < size && data[pos] != '\n' && data[pos] != '\r')
            ++pos;
        const QByteArrayView line(data + start, pos - start);
        // CR LF, LF and a lone CR each end a line.
        if (pos < size && data[pos] == '\r')
            ++pos;
        if (pos < size && data[pos] == '\n')
            ++pos;

        const QByteArrayView text = trimmed(line);
        if (ProfileNames::isSectionHeader(text)) {
            const QByteArrayView inner = ProfileNames::sectionName(text);
            const int number = int(m_sections.size());
            const int existing =
                insertInto(m_sectionTable, sectionsInTable, nameHash(inner), number,
                           [&](int other) { return sameName(sectionName(other), inner); });
            // The previous section is complete once another header appears, even a repeated one,
            // and its key table can only be sized now.
            if (current >= 0)
                indexKeys(m_sections[size_t(current)]);
            if (existing >= 0) {
                current = -1;
                continue;
            }
            m_sections.push_back(
                Section{inner.data() - data, int(inner.size()), int(m_keys.size()), 0, 0, 0});
            current = number;
            continue;
        }
        if (current < 0)
            continue;
        // Only the first "=" splits the line, so "a=b=c" is key "a" with value "b=c"; a line
        // without one is no key.
        const qsizetype equals = text.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArrayView name = trimmed(text.first(equals));
        const QByteArrayView value = ProfileNames::withoutQuotes(trimmed(text.sliced(equals + 1)));
        const int number = int(m_keys.size());
        // A comment line holding "=" is stored too, but as not listed. Each key starts as its own
        // first occurrence until indexKeys finds an earlier one.
        m_keys.push_back(Key{name.data() - data, value.data() - data, int(name.size()),
                             int(value.size()), number, !text.startsWith(';')});
        ++m_sections[size_t(current)].keyCount;
    }
    // No header follows the last section, so its keys are indexed here.
    if (current >= 0)
        indexKeys(m_sections[size_t(current)]);
}

// Gives the section its own stretch of the shared slot array, at least twice as long as its key
// count: 2 keys get 4 slots, 3 keys get 8. Keys are entered in file order, which makes the
// earliest of equal names the one that is found.
void ProfileView::indexKeys(Section &section)
{
    size_t size = 4;
    while (size < size_t(section.keyCount) * 2)
        size *= 2;
    section.tableStart = m_keyTable.size();
    section.tableSize = size;
    m_keyTable.resize(m_keyTable.size() + size);
    const size_t mask = size - 1;
    for (int key = section.firstKey; key < section.firstKey + section.keyCount; ++key) {
        const QByteArrayView name = keyName(key);
        const quint32 hash = nameHash(name);
        size_t i = hash & mask;
        for (; m_keyTable[section.tableStart + i].item >= 0; i = (i + 1) & mask) {
            const Slot &slot = m_keyTable[section.tableStart + i];
            if (slot.hash == hash && sameName(keyName(slot.item), name)) {
                m_keys[size_t(key)].first = slot.item; // reads find the first occurrence
                break;
            }
        }
        // The probe stopped either at a free slot, for a new name, or at the earlier key of the
        // same name, which must keep its slot.
        Slot &slot = m_keyTable[section.tableStart + i];
        if (slot.item < 0) {
            slot.hash = hash;
            slot.item = key;
        }
    }
}

QByteArrayView ProfileView::text(qsizetype start, qsizetype length) const
{
    return QByteArrayView(m_bytes.constData() + start, length);
}

QByteArrayView ProfileView::sectionName(int section) const
{
    const Section &s = m_sections[size_t(section)];
    return text(s.nameStart, s.nameLength);
}

int ProfileView::findSection(QByteArrayView name) const
{
    name = trimmed(name);
    return findIn(m_sectionTable, 0, m_sectionTable.size(), nameHash(name),
                  [&](int other) { return sameName(sectionName(other), name); });
}

int ProfileView::endKey(int section) const
{
    const Section &s = m_sections[size_t(section)];
    return s.firstKey + s.keyCount;
}

// Returns the first occurrence of the name or -1. A negative section is accepted, so the result of
// findSection can be passed on unchecked.
int ProfileView::findKey(int section, QByteArrayView name, int guess) const
{
    if (section < 0)
        return -1;
    name = trimmed(name);
    const Section &s = m_sections[size_t(section)];
    // A right guess saves the hashing, as when two files list their keys in the same order. It
    // counts only if it is a first occurrence: if keys 4 and 7 share a name, guess 7 is refused
    // and the table gives 4.
    if (guess >= s.firstKey && guess < s.firstKey + s.keyCount &&
        m_keys[size_t(guess)].first == guess && sameName(keyName(guess), name))
        return guess;
    return findIn(m_keyTable, s.tableStart, s.tableSize, nameHash(name),
                  [&](int other) { return sameName(keyName(other), name); });
}

QByteArrayView ProfileView::keyName(int key) const
{
    const Key &k = m_keys[size_t(key)];
    return text(k.nameStart, k.nameLength);
}

QByteArrayView ProfileView::keyValue(int key) const
{
    const Key &k = m_keys[size_t(key)];
    return text(k.valueStart, k.valueLength);
}

// With "a=1" and later "a=2" in a section, this gives "1" for both keys, while keyValue gives each
// its own.
QByteArrayView ProfileView::readValue(int key) const
{
    return keyValue(m_keys[size_t(key)].first);
}

QList<QByteArrayView> ProfileView::sectionNames() const
{
    QList<QByteArrayView> names;
    names.reserve(sectionCount());
    for (int s = 0; s < sectionCount(); ++s)
        names.append(sectionName(s));
    return names;
}

// A name written twice in the section appears twice here.
QList<QByteArrayView> ProfileView::keyNames(QByteArrayView section) const
{
    QList<QByteArrayView> names;
    const int s = findSection(section);
    if (s < 0)
        return names;
    names.reserve(endKey(s) - firstKey(s));
    for (int key = firstKey(s); key < endKey(s); ++key) {
        if (isListed(key))
            names.append(keyName(key));
    }
    return names;
}

bool ProfileView::keyExists(QByteArrayView section, QByteArrayView key) const
{
    // A listed name never starts with ";", and a comment line's name always does.
    const int found = findKey(findSection(section), key);
    return found >= 0 && isListed(found);
}

// A missing key gives a null view; a key with nothing after its "=" gives an empty one that is not
// null. Unlike keyExists, this also answers for the name of a commented-out key, leading ";"
// included.
QByteArrayView ProfileView::value(QByteArrayView section, QByteArrayView key) const
{
    const int found = findKey(findSection(section), key);
    return found >= 0 ? keyValue(found) : QByteArrayView();
}
