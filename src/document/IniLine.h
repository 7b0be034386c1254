#pragma once

#include "platform/ProfileNames.h"

#include <QByteArray>
#include <QByteArrayView>
#include <utility>

// A line's bytes where they lie, with what is asked of a line; valid while the line it was taken
// from lives unchanged.
class IniLineView
{
public:
    IniLineView() = default;
    explicit IniLineView(QByteArrayView bytes) : m_bytes(bytes) {}

    QByteArrayView bytes() const { return m_bytes; }
    QByteArray toByteArray() const { return m_bytes.toByteArray(); }
    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }

    // First byte "[" and a "]" after it.
    bool isSection() const { return ProfileNames::isSectionHeader(m_bytes); }
    // Holds a "=".
    bool isKey() const { return m_bytes.contains('='); }
    // Before the first "="; the whole line when there is none.
    QByteArrayView keyName() const;
    // After the first "="; empty when there is none.
    QByteArrayView value() const;
    // A key line whose key name begins with ";" or "//".
    bool isDisabledKey() const;

private:
    QByteArrayView m_bytes;
};

// One line of a configuration file: its bytes exactly as read, without the line end.
//
// A line made by the loader points into the document's file buffer (no copy per line); any copy
// of such a line owns its bytes, so a copy taken out of a document outlives the document.
class IniLine
{
public:
    IniLine() = default;
    explicit IniLine(QByteArray bytes);
    // The bytes stay where they are: the caller keeps them alive as long as the line.
    static IniLine fromSpan(const char *data, qsizetype size)
    {
        Q_ASSERT(size >= 0);
        return IniLine(data, size, false);
    }

    // Owns a copy of the bytes, as any copy does.
    IniLine(IniLineView line) : IniLine(owning(line.bytes())) {}
    IniLine(const IniLine &other);
    IniLine &operator=(const IniLine &other);
    // Inline: a document makes, moves and drops one line per line of its file.
    IniLine(IniLine &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_sizeAndOwned(std::exchange(other.m_sizeAndOwned, 0))
    {}
    IniLine &operator=(IniLine &&other) noexcept
    {
        if (this != &other) {
            release();
            m_data = std::exchange(other.m_data, nullptr);
            m_sizeAndOwned = std::exchange(other.m_sizeAndOwned, 0);
        }
        return *this;
    }
    ~IniLine() { release(); }

    // Valid while this line lives unchanged.
    QByteArrayView bytes() const { return QByteArrayView(m_data, size()); }
    // Always owns its bytes.
    QByteArray toByteArray() const;
    qsizetype size() const { return qsizetype(m_sizeAndOwned >> 1); }
    bool isEmpty() const { return size() == 0; }
    bool isSpan() const { return !isOwned() && !isEmpty(); }
    IniLineView view() const { return IniLineView(bytes()); }

    bool isSection() const { return view().isSection(); }
    bool isKey() const { return view().isKey(); }
    QByteArrayView keyName() const { return view().keyName(); }
    QByteArrayView value() const { return view().value(); }
    bool isDisabledKey() const { return view().isDisabledKey(); }

    friend bool operator==(const IniLine &a, const IniLine &b) { return a.bytes() == b.bytes(); }

private:
    // A document holds one line per file line, so a line is a pointer and a size; only an edited
    // line has storage of its own, allocated here with a closing NUL.
    IniLine(const char *data, qsizetype size, bool owned)
        : m_data(data), m_sizeAndOwned(quint64(size) << 1 | quint64(owned))
    {}
    static IniLine owning(QByteArrayView bytes);
    bool isOwned() const { return m_sizeAndOwned & 1; }
    void release()
    {
        if (isOwned())
            delete[] m_data;
        m_data = nullptr;
        m_sizeAndOwned = 0;
    }

    const char *m_data = nullptr;
    // The size, shifted left once; the lowest bit tells whether m_data is ours to free.
    quint64 m_sizeAndOwned = 0;
};
