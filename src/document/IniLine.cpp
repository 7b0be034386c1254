/*
 * Makes a line's own copy of its bytes and splits a line at its first "=". Copy construction and
 * copy assignment both go through owning(), and the moves in the header hand its allocation on
 * without copying again.
 */
#include "document/IniLine.h"

#include <cstring>
#include <utility>

static_assert(sizeof(IniLine) == 16, "a document holds one IniLine per line of the file");

IniLine::IniLine(QByteArray bytes)
{
    // Bytes without an allocation of their own (raw data, literals) stay where they are, as a
    // span; others are copied, since the array's block cannot be taken over.
    if (bytes.capacity() == 0 && !bytes.isEmpty())
        *this = fromSpan(bytes.constData(), bytes.size());
    else if (bytes.isEmpty())
        m_data = bytes.isNull() ? nullptr : "";
    else
        *this = owning(bytes);
}

IniLine IniLine::owning(QByteArrayView bytes)
{
    // Both stay unowned, so release() does not free the literal.
    if (bytes.isEmpty())
        return IniLine(bytes.isNull() ? nullptr : "", 0, false);
    char *own = new char[std::size_t(bytes.size()) + 1];
    std::memcpy(own, bytes.data(), std::size_t(bytes.size()));
    own[bytes.size()] = '\0';
    return IniLine(own, bytes.size(), true);
}

IniLine::IniLine(const IniLine &other) : IniLine(owning(other.bytes())) {}

IniLine &IniLine::operator=(const IniLine &other)
{
    // The copy is finished before the move assignment frees the old bytes, so other may be a span
    // into them.
    if (this != &other)
        *this = owning(other.bytes());
    return *this;
}

QByteArray IniLine::toByteArray() const
{
    return bytes().toByteArray();
}

QByteArrayView IniLineView::keyName() const
{
    const qsizetype eq = m_bytes.indexOf('=');
    return eq < 0 ? m_bytes : m_bytes.first(eq);
}

QByteArrayView IniLineView::value() const
{
    const qsizetype eq = m_bytes.indexOf('=');
    // For "a=b=c", eq is 1 and the value is "b=c".
    return eq < 0 ? QByteArrayView() : m_bytes.sliced(eq + 1);
}

bool IniLineView::isDisabledKey() const
{
    if (!isKey())
        return false;
    const QByteArrayView key = keyName();
    return key.startsWith(';') || key.startsWith("//");
}
