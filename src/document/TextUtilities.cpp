/*
 * Trims, pads, filters, searches, matches and upper-cases text byte by byte, with no shared state.
 * The functions take views and leave the caller's bytes alone; those that change text return a new
 * array. FindCharFrom() counts positions from 1 and keeps 0 for "not found", which MatchWildcard()
 * builds on.
 */
#include "document/TextUtilities.h"

#include <QtGlobal>

namespace {

bool isLowCharacter(char c, unsigned char highest)
{
    // Where char is signed, bytes from 128 up would be negative and count as low without the cast.
    return static_cast<unsigned char>(c) <= highest;
}

QByteArray withoutBytes(QByteArrayView text, unsigned char highest, bool blankOnly)
{
    // Written through a pointer: appending byte by byte checks the capacity each time.
    QByteArray result(text.size(), Qt::Uninitialized);
    char *out = result.data();
    for (char c : text) {
        const bool drop = blankOnly ? c == ' ' : isLowCharacter(c, highest);
        if (!drop)
            *out++ = c;
    }
    result.truncate(out - result.constData());
    return result;
}

} // namespace

// The result points into the caller's bytes, so it must not outlive them.
QByteArrayView TrimLowCharacters(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isLowCharacter(text[begin], 32))
        ++begin;
    while (end > begin && isLowCharacter(text[end - 1], 32))
        --end;
    return text.sliced(begin, end - begin);
}

// Trims first and never cuts: "  ab " at width 4 gives "ab" and two blanks, while longer text
// keeps its length.
QByteArray PadToWidth(QByteArrayView text, qsizetype width)
{
    QByteArray result = TrimLowCharacters(text).toByteArray();
    if (result.size() < width)
        result.append(width - result.size(), ' ');
    return result;
}

QByteArray RemoveSpaces(QByteArrayView text)
{
    return withoutBytes(text, 0, true);
}

QByteArray StripLowCharacters(QByteArrayView text)
{
    return withoutBytes(text, 39, false);
}

qsizetype FindCharFrom(QByteArrayView text, char c, qsizetype start)
{
    Q_ASSERT_X(start >= 1, "FindCharFrom", "positions count from 1");
    if (start < 1 || text.isEmpty() || start > text.size())
        return 0;
    const qsizetype index = text.indexOf(c, start - 1);
    return index < 0 ? 0 : index + 1;
}

bool MatchWildcard(QByteArrayView text, QByteArrayView pattern)
{
    // The recursive definition ends every step with a call on what is left, so a loop gives the
    // same results without a stack that grows with the number of "*".
    for (;;) {
        const qsizetype star = FindCharFrom(pattern, '*', 1);
        if (star == 0)
            return text == pattern;
        // The part before the star must match exactly. For "a*b" the star is at 2, so head is 1
        // and sliced(star) leaves "b".
        const qsizetype head = star - 1;
        if (text.size() < head || text.first(head) != pattern.first(head))
            return false;
        text = text.sliced(head);
        pattern = pattern.sliced(star);
        const qsizetype nextStar = pattern.indexOf('*');
        const QByteArrayView piece = nextStar < 0 ? pattern : pattern.first(nextStar);
        if (!piece.isEmpty()) {
            const qsizetype found = text.indexOf(piece);
            if (found < 0)
                return false;
            // The piece itself stays in text, as the next round compares it as the head. Each
            // round uses up one star, so the loop ends.
            text = text.sliced(found);
        }
        if (pattern.isEmpty())
            return true;
    }
}

QByteArray UpperAZ(QByteArrayView text)
{
    QByteArray result(text.data(), text.size());
    for (char &c : result)
        c = UpperAZ(c);
    return result;
}
