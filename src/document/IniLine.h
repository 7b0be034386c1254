#pragma once

#include <QByteArray>
#include <QByteArrayView>

// One line of a configuration file: its bytes exactly as read, without the line end.
//
// A line made by the loader points into the document's file buffer (no copy per line); any copy
// of such a line owns its bytes, so a copy taken out of a document outlives the document.
class IniLine
{
public:
    IniLine() = default;
    explicit IniLine(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    // The bytes stay where they are: the caller keeps them alive as long as the line.
    static IniLine fromSpan(const char *data, qsizetype size);

    IniLine(const IniLine &other);
    IniLine &operator=(const IniLine &other);
    IniLine(IniLine &&other) noexcept = default;
    IniLine &operator=(IniLine &&other) noexcept = default;
    ~IniLine() = default;

    // Valid while this line lives unchanged.
    QByteArrayView bytes() const { return m_bytes; }
    // Always owns its bytes.
    QByteArray toByteArray() const;
    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    bool isSpan() const;

    // First byte "[" and a "]" somewhere in the line.
    bool isSection() const;
    // Holds a "=".
    bool isKey() const;
    // Before the first "="; the whole line when there is none.
    QByteArrayView keyName() const;
    // After the first "="; empty when there is none.
    QByteArrayView value() const;
    // A key line whose key name begins with ";" or "//".
    bool isDisabledKey() const;

    friend bool operator==(const IniLine &a, const IniLine &b) { return a.bytes() == b.bytes(); }

private:
    QByteArray m_bytes;
};
