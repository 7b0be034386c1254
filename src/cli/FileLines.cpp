/*
 * Loads a configuration file, ties its tree nodes to byte offsets and line numbers, and answers
 * questions about sections and keys from that list. load() has to succeed first: it builds m_lines
 * and the GameReading, and the methods for names, keys and text conversion go through that
 * reading. Positions refer to m_bytes, a copy of the loader's buffer. The Line pointers handed out
 * point into m_lines, so the next load() ends their use.
 */
#include "cli/FileLines.h"

#include "common/MessageTable.h"
#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "platform/CodePage.h"
#include "platform/ProfileNames.h"

#include <QDir>
#include <functional>

namespace {

// Looks only at the first bytes, so the caller trims first; in "x=1 ;y" the marker is part of the
// line.
bool isComment(QByteArrayView trimmedText)
{
    return trimmedText.startsWith(';') || trimmedText.startsWith("//");
}

} // namespace

FileLines::FileLines(const MessageTable &messages)
    : m_messages(messages), m_document(std::make_unique<IniDocument>())
{}

// Defined here because the header only declares GameReading and IniDocument, and unique_ptr needs
// the whole types to delete them.
FileLines::~FileLines()
{
    m_reading.reset();
}

QString FileLines::load(const QString &path)
{
    // The old reading was built over the document that is about to be loaded again, so it goes
    // first.
    m_reading.reset();
    m_lines.clear();
    if (const QString error = IniFileIo::load(path, *m_document, m_messages); !error.isEmpty())
        return error;
    m_bytes = m_document->fileBytes().toByteArray();
    // Every line of a loaded tree lies in the loader's buffer, in order, between line breaks
    // (CR LF, LF or a lone CR); empty lines have no node.
    const char *const data = m_document->fileBytes().data();
    const qsizetype size = m_bytes.size();
    int number = 1;
    qsizetype counted = 0;
    for (const IniNode *node = m_document->first(); node; node = m_document->next(node)) {
        const QByteArrayView text = node->text();
        const qsizetype start = text.data() - data;
        // std::less_equal orders pointers even when they belong to different buffers, where a
        // plain comparison promises nothing. Text outside the buffer or overlapping the line
        // before would give wrong offsets, so the load fails.
        if (!std::less_equal<>()(data, text.data()) || start + text.size() > size ||
            start < counted) {
            m_lines.clear();
            return m_messages.text(MessageTable::FileNotRead) + u' ' +
                   QDir::toNativeSeparators(path);
        }
        for (qsizetype i = counted; i < start; ++i) {
            if (m_bytes[i] == '\n' ||
                (m_bytes[i] == '\r' && (i + 1 >= size || m_bytes[i + 1] != '\n')))
                ++number;
        }
        const qsizetype contentEnd = start + text.size();
        qsizetype end = contentEnd;
        if (end < size && m_bytes[end] == '\r')
            ++end;
        if (end < size && m_bytes[end] == '\n' && (end == contentEnd || m_bytes[end - 1] == '\r'))
            ++end;
        m_lines.append({node, number, start, contentEnd, end, false});
        // Not end: this line's own break is counted on the way to the next line.
        counted = contentEnd;
    }
    // Needs the whole loaded document, hence the second pass for isHeader.
    m_reading = std::make_unique<GameReading>(*m_document);
    for (Line &line : m_lines)
        line.isHeader = m_reading->isHeader(line.node);
    return {};
}

bool FileLines::inCodePage() const
{
    return m_document->encoding() == IniDocument::Encoding::CodePage;
}

QByteArray FileLines::fileBytes(QByteArrayView bytes) const
{
    return m_document->encoding() == IniDocument::Encoding::CodePage ? bytes.toByteArray()
                                                                     : IniFileIo::utf16Bytes(bytes);
}

int FileLines::numberOf(const IniNode *node) const
{
    for (const Line &line : m_lines)
        if (line.node == node)
            return line.number;
    // No line has this number, as they count from 1.
    return 0;
}

QByteArray FileLines::lineBreak() const
{
    for (qsizetype i = 0; i < m_bytes.size(); ++i) {
        if (m_bytes[i] == '\n')
            return QByteArrayLiteral("\n");
        if (m_bytes[i] == '\r')
            return i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n' ? QByteArrayLiteral("\r\n")
                                                                    : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

QByteArray FileLines::encode(const QString &text) const
{
    return m_reading->isUtf8() ? text.toUtf8() : CodePage::encode(text);
}

QString FileLines::decode(QByteArrayView bytes) const
{
    return m_reading->isUtf8() ? QString::fromUtf8(bytes) : CodePage::decode(bytes);
}

bool FileLines::sameName(QByteArrayView a, QByteArrayView b)
{
    return ProfileNames::sameName(a, b);
}

QByteArrayView FileLines::headerName(const Line &line) const
{
    // As the game reads the header: its name ends at a NUL.
    return ProfileNames::beforeNul(
        ProfileNames::sectionName(ProfileNames::trimmed(m_reading->gameText(line.node))));
}

// With headers [A], [B], [a] and the name "A", allCopies gives the lines under the first and the
// third; without it the search ends at [B].
QList<const FileLines::Line *> FileLines::sectionLines(const QByteArray &name, bool allCopies) const
{
    QList<const Line *> out;
    const bool beforeFirst = ProfileNames::trimmed(name).isEmpty();
    bool inside = beforeFirst;
    bool seenCopy = false;
    for (const Line &line : m_lines) {
        if (line.isHeader) {
            if (beforeFirst || (inside && !allCopies))
                break;
            const bool match = sameName(headerName(line), name);
            inside = match && (allCopies || !seenCopy);
            seenCopy = seenCopy || match;
            continue;
        }
        if (inside)
            out.append(&line);
    }
    return out;
}

QList<const FileLines::Line *> FileLines::headers(const QByteArray &name) const
{
    QList<const Line *> out;
    for (const Line &line : m_lines)
        if (line.isHeader && sameName(headerName(line), name))
            out.append(&line);
    return out;
}

// Headers are not turned away here, so test isHeader first or take the lines from sectionLines().
// A line without "=" still yields a name.
std::optional<QByteArray> FileLines::keyOf(const Line &line) const
{
    const QByteArrayView t = ProfileNames::trimmed(m_reading->gameText(line.node));
    if (t.isEmpty() || isComment(t))
        return std::nullopt;
    return ProfileNames::keyName(t).toByteArray();
}

bool FileLines::isKeyLine(const Line &line) const
{
    return keyOf(line) && m_reading->gameText(line.node).contains('=');
}
