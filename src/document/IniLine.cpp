#include "document/IniLine.h"

IniLine IniLine::fromSpan(const char *data, qsizetype size)
{
    return IniLine(QByteArray::fromRawData(data, size));
}

IniLine::IniLine(const IniLine &other) : m_bytes(other.toByteArray()) {}

IniLine &IniLine::operator=(const IniLine &other)
{
    if (this != &other)
        m_bytes = other.toByteArray();
    return *this;
}

QByteArray IniLine::toByteArray() const
{
    if (isSpan())
        return QByteArray(m_bytes.constData(), m_bytes.size());
    return m_bytes;
}

bool IniLine::isSpan() const
{
    // Raw data has no allocation of its own, so no capacity.
    return m_bytes.capacity() == 0 && !m_bytes.isEmpty();
}

bool IniLine::isSection() const
{
    return m_bytes.startsWith('[') && m_bytes.indexOf(']', 1) >= 0;
}

bool IniLine::isKey() const
{
    return m_bytes.contains('=');
}

QByteArrayView IniLine::keyName() const
{
    const qsizetype eq = m_bytes.indexOf('=');
    return eq < 0 ? bytes() : bytes().first(eq);
}

QByteArrayView IniLine::value() const
{
    const qsizetype eq = m_bytes.indexOf('=');
    return eq < 0 ? QByteArrayView() : bytes().sliced(eq + 1);
}

bool IniLine::isDisabledKey() const
{
    if (!isKey())
        return false;
    const QByteArrayView key = keyName();
    return key.startsWith(';') || key.startsWith("//");
}
