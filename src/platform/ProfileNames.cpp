/*
 * Cuts quotes, brackets and blanks off by narrowing views, so the results point into the caller's
 * bytes.
 */
#include "platform/ProfileNames.h"

namespace ProfileNames {

QByteArrayView withoutQuotes(QByteArrayView text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        return text.sliced(1, text.size() - 2);
    return text;
}

QByteArrayView sectionName(QByteArrayView trimmedHeader)
{
    // Needs a non-empty header; "[a]b] x" gives "a]b".
    QByteArrayView inner = trimmedHeader.sliced(1);
    const qsizetype close = inner.lastIndexOf(']');
    if (close >= 0)
        inner = inner.first(close);
    return trimmed(inner);
}

} // namespace ProfileNames
