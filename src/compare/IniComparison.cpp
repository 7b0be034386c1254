#include "compare/IniComparison.h"

#include "compare/ProfileView.h"
#include "platform/CodePage.h"
#include "platform/ProfileNames.h"

#include <QByteArrayMatcher>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Lines kept end to end in one buffer, each ending in "\n": no allocation per line.
class LineBuffer
{
public:
    void add(std::initializer_list<QByteArrayView> parts)
    {
        for (const QByteArrayView part : parts)
            m_text.append(part);
        m_text.append('\n');
        m_ends.push_back(m_text.size());
    }
    void add(QByteArrayView line) { add({line}); }
    void addAll(const LineBuffer &other)
    {
        const qsizetype offset = m_text.size();
        m_text.append(other.m_text);
        for (const qsizetype end : other.m_ends)
            m_ends.push_back(offset + end);
    }
    bool isEmpty() const { return m_ends.empty(); }
    void clear()
    {
        m_text.clear();
        m_ends.clear();
    }
    size_t count() const { return m_ends.size(); }
    QByteArrayView line(size_t i) const
    {
        const qsizetype start = i == 0 ? 0 : m_ends[i - 1];
        return QByteArrayView(m_text).sliced(start, m_ends[i] - start - 1);
    }
    // The lines joined with line breaks (one after the last line too).
    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text;
    std::vector<qsizetype> m_ends;
};

// Whether the differences list's text holds a line. A line that is itself in the list answers at
// once. Any other may be part of a longer line: the first few are looked for through the whole
// text; after them an index of every 8 bytes of the text (a line break never among them, as no
// line asked for holds one) gives the places where the line can start, and a line with 8 bytes
// that occur nowhere is in no line at all.
class ListedText
{
public:
    explicit ListedText(const LineBuffer &list) : m_list(list)
    {
        m_lines.reserve(qsizetype(list.count()));
        for (size_t i = 0; i < list.count(); ++i)
            m_lines.insert(list.line(i));
    }
    bool contains(QByteArrayView line)
    {
        if (m_lines.contains(line))
            return true;
        if (line.size() < qsizetype(sizeof(Gram)) || m_scans < kScansBeforeIndex) {
            ++m_scans;
            return QByteArrayMatcher(line.toByteArray()).indexIn(m_list.text()) >= 0;
        }
        if (!m_indexed)
            buildIndex();
        return lookUp(line);
    }

private:
    using Gram = quint64;
    struct Place
    {
        Gram gram;
        qsizetype position;
        bool operator<(const Place &other) const
        {
            return gram < other.gram || (gram == other.gram && position < other.position);
        }
    };
    static constexpr int kScansBeforeIndex = 32;

    static Gram gramAt(const char *p)
    {
        Gram gram;
        std::memcpy(&gram, p, sizeof gram);
        return gram;
    }
    void buildIndex()
    {
        const QByteArray &text = m_list.text();
        const char *data = text.constData();
        for (size_t i = 0; i < m_list.count(); ++i) {
            const QByteArrayView line = m_list.line(i);
            const qsizetype start = line.data() - data;
            for (qsizetype p = start; p + qsizetype(sizeof(Gram)) <= start + line.size(); ++p)
                m_grams.push_back(Place{gramAt(data + p), p});
        }
        std::sort(m_grams.begin(), m_grams.end());
        m_indexed = true;
    }
    bool lookUp(QByteArrayView line) const
    {
        struct ByGram
        {
            bool operator()(const Place &place, Gram gram) const { return place.gram < gram; }
            bool operator()(Gram gram, const Place &place) const { return gram < place.gram; }
        };
        // The rarest 8 bytes of the line give the fewest places to check.
        using Range =
            std::pair<std::vector<Place>::const_iterator, std::vector<Place>::const_iterator>;
        Range best;
        qsizetype bestOffset = -1;
        for (qsizetype offset = 0; offset + qsizetype(sizeof(Gram)) <= line.size(); ++offset) {
            const Range range = std::equal_range(m_grams.cbegin(), m_grams.cend(),
                                                 gramAt(line.data() + offset), ByGram());
            if (range.first == range.second)
                return false;
            if (bestOffset < 0 || range.second - range.first < best.second - best.first) {
                best = range;
                bestOffset = offset;
            }
        }
        const QByteArrayView text(m_list.text());
        for (auto place = best.first; place != best.second; ++place) {
            const qsizetype start = place->position - bestOffset;
            if (start >= 0 && start + line.size() <= text.size() &&
                text.sliced(start, line.size()) == line)
                return true;
        }
        return false;
    }

    const LineBuffer &m_list;
    QSet<QByteArrayView> m_lines;
    int m_scans = 0;
    bool m_indexed = false;
    std::vector<Place> m_grams;
};

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

QStringList toLines(const LineBuffer &lines)
{
    if (lines.isEmpty())
        return {};
    // One decoding of the whole text: a line break byte stays a line break in the code page.
    QString text = CodePage::decode(lines.text());
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace

QByteArray IniComparison::lookupName(QByteArrayView section)
{
    QByteArray name = section.toByteArray();
    const qsizetype open = name.indexOf('[');
    if (open >= 0)
        name.remove(open, 1);
    const qsizetype close = name.indexOf(']');
    if (close >= 0)
        name.remove(close, 1);
    return name;
}

bool IniComparison::sameValue(QByteArrayView a, QByteArrayView b)
{
    if (ProfileView::sameName(a, b))
        return true;
    if (isAscii(a) && isAscii(b))
        return false;
    return CodePage::decode(a).compare(CodePage::decode(b), Qt::CaseInsensitive) == 0;
}

namespace {

// One file's key as the other file's section holds it: whether that section lists it, and the
// value a read there gives (empty when it has no such key).
struct OtherKey
{
    bool exists = false;
    QByteArrayView value;
};

OtherKey lookUp(const ProfileView &file, int section, QByteArrayView name, int *cursor = nullptr)
{
    const int key = file.findKey(section, name, cursor ? *cursor : -1);
    if (key < 0)
        return {};
    if (cursor)
        *cursor = key + 1;
    return {file.isListed(key), file.keyValue(key)};
}

// The section numbers of a walked section's lookup name, in the walked file and in the other.
struct Lookup
{
    int walked;
    int other;
};

Lookup lookUpSection(const ProfileView &walked, const ProfileView &other, int section)
{
    const QByteArrayView name = walked.sectionName(section);
    const QByteArray lookup = IniComparison::lookupName(name);
    // Without brackets in the name the lookup name is the section itself.
    const int own = lookup.size() == name.size() ? section : walked.findSection(lookup);
    return {own, other.findSection(lookup)};
}

// The value a read of the walked key gives under the lookup name in the walked file.
QByteArrayView ownValue(const ProfileView &file, int section, const Lookup &lookup, int key)
{
    if (lookup.walked == section)
        return file.readValue(key);
    return lookUp(file, lookup.walked, file.keyName(key)).value;
}

// Every listed key of the walked file, with the value a read of it gives there and the other
// file's key of that name.
template <typename Visit>
void forEachListedKey(const ProfileView &walked, const ProfileView &other, Visit &&visit)
{
    for (int section = 0; section < walked.sectionCount(); ++section) {
        const Lookup lookup = lookUpSection(walked, other, section);
        int cursor = lookup.other < 0 ? -1 : other.firstKey(lookup.other);
        for (int key = walked.firstKey(section); key < walked.endKey(section); ++key) {
            if (!walked.isListed(key))
                continue;
            const QByteArrayView name = walked.keyName(key);
            const OtherKey found = lookUp(other, lookup.other, name, &cursor);
            visit(section, name, ownValue(walked, section, lookup, key), found);
        }
    }
}

} // namespace

QStringList IniComparison::CompareINI(const ProfileView &file1, const ProfileView &file2)
{
    LineBuffer list;
    LineBuffer work;

    // Plik 1 -> Plik 2: every key of file 1 that file 2 lacks or holds with another value.
    forEachListedKey(
        file1, file2,
        [&work](int, QByteArrayView name, QByteArrayView value1, const OtherKey &other) {
            if (!other.exists) {
                work.add({name, Separator, value1, MissingMark});
                work.add(Dots);
                work.add(Rule);
            } else if (!sameValue(value1, other.value)) {
                work.add({name, Separator, value1});
                work.add({name, Separator, other.value});
                work.add(Rule);
            }
        });
    if (!work.isEmpty()) {
        list.add(Rule);
        list.add(Title1);
        list.add(Rule);
        list.addAll(work);
    }

    // Plik 2 -> Plik 1: the keys file 1 lacks, and a differing key only where its line is not
    // in the list yet, which happens when file 2 writes the key name in other letter case.
    work.clear();
    {
        ListedText listed(list);
        QByteArray line;
        forEachListedKey(
            file2, file1,
            [&](int, QByteArrayView name, QByteArrayView value2, const OtherKey &other) {
                if (!other.exists) {
                    work.add({name, Separator, MissingMark});
                    work.add(Dots);
                    work.add(Rule);
                    return;
                }
                if (sameValue(other.value, value2))
                    return;
                line.clear();
                line.append(name).append(Separator).append(other.value);
                if (!listed.contains(line))
                    work.add(line);
            });
    } // the list's lines move once more lines join them
    if (!work.isEmpty()) {
        list.add(Rule);
        list.add(Title2);
        list.add(Rule);
        list.add(Spacer);
        list.addAll(work);
    }
    return toLines(list);
}

QList<IniComparison::Difference> IniComparison::differences(const ProfileView &file1,
                                                            const ProfileView &file2)
{
    QList<Difference> out;
    QSet<QByteArray> seen;
    // Names folded, so a key the other file spells in other letter case is the same key.
    const auto firstTime = [&seen](QByteArrayView section, QByteArrayView key) {
        QByteArray id = lookupName(section) + '\n' + key.toByteArray();
        for (char &c : id)
            c = char(ProfileNames::kUpper[uchar(c)]);
        const bool isNew = !seen.contains(id);
        seen.insert(std::move(id));
        return isNew;
    };
    forEachListedKey(
        file1, file2,
        [&](int section, QByteArrayView name, QByteArrayView value1, const OtherKey &other) {
            if (other.exists && sameValue(value1, other.value))
                return;
            if (!firstTime(file1.sectionName(section), name))
                return;
            out.append({file1.sectionName(section).toByteArray(), name.toByteArray(),
                        value1.toByteArray(),
                        other.exists ? std::optional(other.value.toByteArray()) : std::nullopt});
        });
    forEachListedKey(
        file2, file1,
        [&](int section, QByteArrayView name, QByteArrayView value2, const OtherKey &other) {
            if (other.exists && sameValue(other.value, value2))
                return;
            if (!firstTime(file2.sectionName(section), name))
                return;
            out.append({file2.sectionName(section).toByteArray(), name.toByteArray(),
                        other.exists ? std::optional(other.value.toByteArray()) : std::nullopt,
                        value2.toByteArray()});
        });
    return out;
}

QString IniComparison::keyOfLine(const QString &line)
{
    const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? QString() : line.left(semicolon);
}

QString IniComparison::valueOfLine(const QString &line)
{
    const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? QString() : trimmedBlanks(QStringView(line).sliced(semicolon + 1));
}

QString IniComparison::trimmedBlanks(QStringView text)
{
    // Blanks and control characters, not every Unicode space.
    while (!text.isEmpty() && text.front().unicode() <= 0x20)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= 0x20)
        text.chop(1);
    return text.toString();
}
