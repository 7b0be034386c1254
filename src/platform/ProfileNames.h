#pragma once

#include <QByteArrayView>
#include <array>

// How the profile (INI) functions read a file's lines, names and values. The tree's loader,
// GameReading, ProfileFile and the comparison's ProfileView all read by these rules, which follow
// GetPrivateProfileStringA as Wine (and so Proton) implements it.
namespace ProfileNames {

// The blanks the reads trim: space, tab, vertical tab, form feed and 0x1A (0xA0 is none).
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

// Without the blanks around it.
inline QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Up to its first NUL byte: the reads hand names and values on as C strings.
inline QByteArrayView beforeNul(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.first(nul);
}

// Each byte with a-z made upper case and every other byte as it is: the reads fold only ASCII
// letters.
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

// Whether a line starts a section: its first byte is "[" and a "]" follows somewhere. The reads
// ask it of the trimmed line; the tree's loader of the line as it stands, so an indented header
// stays a line of the section above it there.
inline bool isSectionHeader(QByteArrayView line)
{
    // Most headers end in their "]"; the loader asks this of every line.
    return line.size() >= 2 && line.front() == '[' &&
           (line.back() == ']' || line.lastIndexOf(']') >= 1);
}

// The name a header gives its section: what lies between "[" and the last "]", trimmed. Empty
// for a line that is no header. (The game's reads end it at a NUL, as GameReading does.)
QByteArrayView sectionName(QByteArrayView trimmedHeader);

// The name of a trimmed line that is no header: before its first "=" (the whole line without
// one), trimmed, up to a NUL.
QByteArrayView keyName(QByteArrayView trimmedLine);
// What a key line gives the reads: after its first "=", trimmed, up to a NUL, without one pair
// of quotes. Empty without an "=".
QByteArrayView keyValue(QByteArrayView trimmedLine);

// The longest name the ANSI functions find.
inline constexpr qsizetype kLongestName = 32766;
// Whether a program can ask for a section or key of this name (as keyName() or sectionName() give
// it): the reads trim what they are asked for, and find no empty name and none too long.
inline bool canBeAskedFor(QByteArrayView name)
{
    return !name.isEmpty() && name.size() <= kLongestName && !isBlank(name.front()) &&
           !isBlank(name.back());
}

} // namespace ProfileNames
