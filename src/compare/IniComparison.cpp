#include "compare/IniComparison.h"

#include "compare/ProfileView.h"
#include "platform/CodePage.h"

#include <QByteArrayMatcher>
#include <QSet>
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
// once; any other goes through the whole text, as a line of the list may hold it in part.
class ListedText
{
public:
    explicit ListedText(const LineBuffer &list) : m_list(list)
    {
        m_lines.reserve(qsizetype(list.count()));
        for (size_t i = 0; i < list.count(); ++i)
            m_lines.insert(list.line(i));
    }
    bool contains(QByteArrayView line) const
    {
        if (m_lines.contains(line))
            return true;
        return QByteArrayMatcher(line.toByteArray()).indexIn(m_list.text()) >= 0;
    }

private:
    const LineBuffer &m_list;
    QSet<QByteArrayView> m_lines;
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

QStringList IniComparison::CompareINI(const ProfileView &file1, const ProfileView &file2)
{
    LineBuffer list;
    LineBuffer work;

    // Plik 1 -> Plik 2: every key of file 1 that file 2 lacks or holds with another value.
    for (const QByteArrayView section : file1.sectionNames()) {
        const QList<QByteArrayView> keys = file1.keyNames(section);
        const QByteArray lookup = lookupName(section);
        for (const QByteArrayView key : keys) {
            const QByteArrayView value1 = file1.value(lookup, key);
            if (!file2.keyExists(lookup, key)) {
                work.add({key, Separator, value1, MissingMark});
                work.add(Dots);
                work.add(Rule);
                continue;
            }
            const QByteArrayView value2 = file2.value(lookup, key);
            if (sameValue(value1, value2))
                continue;
            work.add({key, Separator, value1});
            work.add({key, Separator, value2});
            work.add(Rule);
        }
    }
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
        const ListedText listed(list);
        QByteArray line;
        for (const QByteArrayView section : file2.sectionNames()) {
            const QList<QByteArrayView> keys = file2.keyNames(section);
            const QByteArray lookup = lookupName(section);
            for (const QByteArrayView key : keys) {
                if (!file1.keyExists(lookup, key)) {
                    work.add({key, Separator, MissingMark});
                    work.add(Dots);
                    work.add(Rule);
                    continue;
                }
                const QByteArrayView value1 = file1.value(lookup, key);
                if (sameValue(value1, file2.value(lookup, key)))
                    continue;
                line.clear();
                line.append(key).append(Separator).append(value1);
                if (!listed.contains(line))
                    work.add(line);
            }
        }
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
