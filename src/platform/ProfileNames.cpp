/*
 * Splits already trimmed profile lines into section name, key and value, each a view into the
 * caller's bytes.
 */
#include "platform/ProfileNames.h"

namespace ProfileNames {

QByteArrayView withoutQuotes(QByteArrayView text)
{
    // The size test keeps a lone quote, which would otherwise match itself, as text.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        return text.sliced(1, text.size() - 2);
    return text;
}

QByteArrayView sectionName(QByteArrayView trimmedHeader)
{
    if (!isSectionHeader(trimmedHeader))
        return {};
    // The last "]" closes the name: "[a]b]c" gives "a]b".
    const qsizetype close =
        trimmedHeader.back() == ']' ? trimmedHeader.size() - 1 : trimmedHeader.lastIndexOf(']');
    return trimmed(trimmedHeader.sliced(1, close - 1));
}

QByteArrayView keyName(QByteArrayView trimmedLine)
{
    const qsizetype equals = trimmedLine.indexOf('=');
    return beforeNul(equals < 0 ? trimmedLine : trimmed(trimmedLine.first(equals)));
}

QByteArrayView keyValue(QByteArrayView trimmedLine)
{
    const qsizetype equals = trimmedLine.indexOf('=');
    if (equals < 0)
        return {};
    // Cutting at the NUL first lets a quote before it count as the closing one.
    return withoutQuotes(beforeNul(trimmed(trimmedLine.sliced(equals + 1))));
}

} // namespace ProfileNames
