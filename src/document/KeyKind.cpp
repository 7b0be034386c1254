/*
 * Tells a key's value type from the first letter of its name and checks value texts against it. A
 * caller gets a KeyKind from keyKindOf and hands it with the value to valueCheckMessage, which
 * picks the matching check and turns a failure into a message number. The number checks walk the
 * text by index through the skip helpers and pass only when the whole text is consumed. LookupKey
 * stands apart and builds the key for a line's description.
 */
#include "document/KeyKind.h"

#include "common/MessageTable.h"
#include "document/IniLine.h"
#include "document/TextUtilities.h"

#include <QString>
#include <cmath>
#include <limits>

namespace {

constexpr qsizetype kLookupKeyWidth = 48;

KeyKind kindOfFirst(char16_t first)
{
    switch (first) {
    case u'b':
        return KeyKind::Logical;
    case u's':
        return KeyKind::Text;
    case u'i':
        return KeyKind::Whole;
    case u'f':
        return KeyKind::Real;
    default:
        return KeyKind::None;
    }
}

// ASCII digits only, unlike QChar::isDigit; isWholeNumber relies on this when it subtracts '0'.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Index just past a run of digits starting at i.
qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

qsizetype skipSign(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == u'+' || text[i] == u'-') ? i + 1 : i;
}

} // namespace

KeyKind keyKindOf(QStringView keyName)
{
    return keyName.isEmpty() ? KeyKind::None : kindOfFirst(keyName.front().unicode());
}

KeyKind keyKindOf(QByteArrayView keyName)
{
    return keyName.isEmpty() ? KeyKind::None : kindOfFirst(char16_t(uchar(keyName.front())));
}

bool isWholeNumber(QStringView value)
{
    // An empty value and a lone sign both stop here, so front() below is safe to read.
    const qsizetype digits = skipSign(value, 0);
    if (digits == value.size() || skipDigits(value, digits) != value.size())
        return false;
    // Leading zeros may make the text long; the value itself decides.
    qint64 number = 0;
    for (qsizetype i = digits; i < value.size(); ++i) {
        number = number * 10 + (value[i].unicode() - u'0');
        // The limit lets 2147483648 through because "-2147483648" is valid; the final range test
        // rejects it without the minus. Stopping here also keeps a long run of digits from
        // overflowing the qint64.
        if (number > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    if (value.front() == u'-')
        number = -number;
    return number >= std::numeric_limits<qint32>::min() &&
           number <= std::numeric_limits<qint32>::max();
}

bool isRealNumber(QStringView value)
{
    qsizetype i = skipSign(value, 0);
    const qsizetype intEnd = skipDigits(value, i);
    bool anyDigit = intEnd > i;
    i = intEnd;
    if (i < value.size() && value[i] == u'.') {
        const qsizetype fracEnd = skipDigits(value, i + 1);
        // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
        anyDigit = anyDigit || fracEnd > i + 1;
        i = fracEnd;
    }
    if (!anyDigit)
        return false;
    if (i < value.size() && (value[i] == u'e' || value[i] == u'E')) {
        const qsizetype expDigits = skipSign(value, i + 1);
        const qsizetype expEnd = skipDigits(value, expDigits);
        // An exponent needs a digit of its own, so "1e" and "1e+" fail.
        if (expEnd == expDigits)
            return false;
        i = expEnd;
    }
    if (i != value.size())
        return false;
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    // Underflow to zero still converts; an overflow does not.
    return std::isfinite(number) && (ok || number == 0.0);
}

bool isLogicalValue(QStringView value)
{
    // The empty test is needed because contains() finds an empty view in any text. "10" fails, as
    // it is no part of "01".
    return !value.isEmpty() && QStringView(u"01").contains(value);
}

int valueCheckMessage(KeyKind kind, QStringView value)
{
    if (value.isEmpty())
        return 0;
    switch (kind) {
    case KeyKind::Logical:
        return isLogicalValue(value) ? 0 : MessageTable::NotLogical;
    case KeyKind::Whole:
        return isWholeNumber(value) ? 0 : MessageTable::NotWholeNumber;
    case KeyKind::Real:
        return isRealNumber(value) ? 0 : MessageTable::NotRealNumber;
    case KeyKind::Text:
    case KeyKind::None:
        break;
    }
    return 0;
}

QByteArray LookupKey(const IniLine &line)
{
    if (!line.isKey())
        return line.toByteArray();
    return UpperAZ(PadToWidth(line.keyName(), kLookupKeyWidth));
}
