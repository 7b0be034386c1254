/*
 * Turns the text of recorded cases into values a test can compare. Scanner moves one position
 * forward through a view of the text, so each call picks up where the last one stopped, and
 * malformed quoting or lists set a flag that stays set. parseExpected() opens an Expected at each
 * command line and fills it from the lines below, with a new Scanner for each of them.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// The recorded cases of the profile functions (tests/fixtures/*/cases): commands.txt and
// expected.txt, as the fixtures' README describes them.
namespace ProfileCases {

// Reads the quoted strings, lists and words of the reference files (their escapes: \\ \" \r \n
// \t \0 \xHH).
class Scanner
{
public:
    // Keeps only a view, so the bytes behind text must outlive the scanner.
    explicit Scanner(QByteArrayView text) : m_text(text) {}

    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    // Matches a prefix, not a whole word. On a miss only the blanks before it are consumed, so
    // callers can try one word after another.
    bool take(QByteArrayView word)
    {
        skipBlanks();
        if (!m_text.sliced(m_pos).startsWith(word))
            return false;
        m_pos += word.size();
        return true;
    }
    // A quoted string, or nothing for the bare word NULL.
    std::optional<QByteArray> argument()
    {
        if (take("NULL"))
            return std::nullopt;
        return quoted();
    }
    // Without an opening quote this sets the failure flag and returns an empty array, which by
    // itself looks the same as a valid empty string.
    QByteArray quoted()
    {
        skipBlanks();
        QByteArray out;
        if (m_pos >= m_text.size() || m_text[m_pos] != '"') {
            m_failed = true;
            return out;
        }
        ++m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            char c = m_text[m_pos++];
            if (c == '\\' && m_pos < m_text.size()) {
                const char e = m_text[m_pos++];
                switch (e) {
                case 'r':
                    c = '\r';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case '0':
                    c = '\0';
                    break;
                case 'x':
                    // Two hex digits make one byte: \x41 gives 0x41, which is 65 or 'A'.
                    c = char(m_text.sliced(m_pos, 2).toByteArray().toInt(nullptr, 16));
                    m_pos += 2;
                    break;
                default:
                    c = e;
                    break;
                }
            }
            out.append(c);
        }
        ++m_pos;
        return out;
    }
    QList<QByteArray> list()
    {
        QList<QByteArray> items;
        if (!take("["))
            m_failed = true;
        // A bad item sets the flag inside quoted(), which ends the loop. Commas between items are
        // optional.
        while (!m_failed && !take("]")) {
            items.append(quoted());
            take(",");
        }
        return items;
    }
    // Reads unsigned decimal digits; with none it returns 0 and leaves the failure flag alone.
    qsizetype number()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            ++m_pos;
        return m_text.sliced(start, m_pos - start).toByteArray().toLongLong();
    }
    bool failed() const { return m_failed; }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

// One recorded result of expected.txt.
struct Expected
{
    QByteArray command;
    bool ok = false;                       // write: ret=1
    std::optional<QByteArray> str;         // read, section: nothing for str=-
    std::optional<QList<QByteArray>> list; // read of names, section
    std::optional<QByteArray> file;        // dump: nothing when the file is absent
};

inline QList<Expected> parseExpected(const QByteArray &text)
{
    QList<Expected> results;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("> ")) {
            results.append(Expected{line.mid(2), false, {}, {}, {}});
        } else if (line.startsWith("< ") && !results.isEmpty()) {
            Expected &e = results.last();
            Scanner s(QByteArrayView(line).sliced(2));
            if (s.take("absent"))
                continue;
            if (s.take("size=")) {
                // The size itself is not read. The empty array marks the file as present, and the
                // lines starting with | append its bytes.
                e.file = QByteArray();
                continue;
            }
            s.take("ret=");
            // For example, ret=1 str="ab" gives ok true and str ab, while str=- leaves str unset.
            e.ok = s.number() != 0;
            if (s.take("str=")) {
                if (!s.take("-"))
                    e.str = s.quoted();
            }
            if (s.take("list="))
                e.list = s.list();
        } else if (line.startsWith("| ") && !results.isEmpty()) {
            Scanner s(QByteArrayView(line).sliced(2));
            // Relies on an earlier size= line having set file.
            results.last().file = *results.last().file + s.quoted();
        }
    }
    return results;
}

} // namespace ProfileCases
