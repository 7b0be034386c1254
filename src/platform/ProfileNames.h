#pragma once

#include <QByteArrayView>
#include <array>

// How reads of a profile (INI) file see names and values. ProfileFile and the comparison's
// ProfileView both use these, so the two read every file alike.
namespace ProfileNames {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Without the blanks and tabs around it.
inline QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Each byte with a-z made upper case and every other byte as it is: the Windows functions fold
// only ASCII letters.
inline constexpr std::array<uchar, 256> kUpper = [] {
    std::array<uchar, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = uchar((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
    return table;
}();

// The same name for the reads: equal but for the case of a-z.
inline bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (kUpper[uchar(a[i])] != kUpper[uchar(b[i])])
            return false;
    }
    return true;
}

// Without one pair of enclosing double or single quotes.
QByteArrayView withoutQuotes(QByteArrayView text);

// Whether a line, trimmed, starts a section.
inline bool isSectionHeader(QByteArrayView trimmedLine)
{
    return trimmedLine.startsWith('[');
}

// The name a trimmed header line gives its section: what follows "[" up to the last "]" (or to
// the end without one), trimmed.
QByteArrayView sectionName(QByteArrayView trimmedHeader);

} // namespace ProfileNames
