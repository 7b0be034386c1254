#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class GameReading;
class IniDocument;
class IniNode;
class MessageTable;

// A configuration file as the game reads it, with each line of the tree tied to its bytes, so
// that a change rewrites those bytes only and leaves every other byte as it was.
class FileLines
{
public:
    struct Line
    {
        const IniNode *node;
        int number;           // from 1, as text editors count
        qsizetype start;      // in bytes()
        qsizetype contentEnd; // where its line break starts
        qsizetype end;        // after its line break; contentEnd when it has none
        bool isHeader;
    };

    // The messages say why a file cannot be read; the table outlives the file.
    explicit FileLines(const MessageTable &messages);
    ~FileLines();
    FileLines(const FileLines &) = delete;
    FileLines &operator=(const FileLines &) = delete;

    // Empty on success, else the message.
    QString load(const QString &path);

    // The file's bytes; for a UTF-16 file its text in the code page, which fileBytes() turns
    // back.
    const QByteArray &bytes() const { return m_bytes; }
    QByteArray fileBytes(QByteArrayView bytes) const;
    // Not UTF-16: its bytes are written as they are.
    bool inCodePage() const;
    const GameReading &reading() const { return *m_reading; }
    const QList<Line> &lines() const { return m_lines; }
    int numberOf(const IniNode *node) const;
    // The line break the file uses: its first one; CR LF for a file without any.
    QByteArray lineBreak() const;
    // A name or value as the file holds it, and back.
    QByteArray encode(const QString &text) const;
    QString decode(QByteArrayView bytes) const;

    // The lines of the section named name (trimmed already; a-z in any case): of its first copy, or
    // of all its copies; an empty name stands for the lines before the first header. A copy's lines
    // follow its header, which is not among them.
    QList<const Line *> sectionLines(const QByteArray &name, bool allCopies) const;
    // The headers of every copy of the section.
    QList<const Line *> headers(const QByteArray &name) const;
    // The line's key name as the game sees it; nothing for a comment.
    std::optional<QByteArray> keyOf(const Line &line) const;
    // A line that sets a key: it holds "=" and is no comment.
    bool isKeyLine(const Line &line) const;
    static bool sameName(QByteArrayView a, QByteArrayView b);

private:
    QByteArrayView headerName(const Line &line) const;

    const MessageTable &m_messages;
    std::unique_ptr<IniDocument> m_document;
    std::unique_ptr<GameReading> m_reading;
    QByteArray m_bytes;
    QList<Line> m_lines;
};
