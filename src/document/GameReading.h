#pragma once

#include "document/IniDocumentObserver.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QVarLengthArray>
#include <functional>
#include <optional>

class IniDocument;
class IniNode;

// Which lines of a document the game reads. The game reads its file through the profile
// functions, so the lines are taken in tree order (the order a save writes them) by the rules of
// ProfileNames: a trimmed line that starts with "[" and holds a "]" starts a section; only the
// first section of a name counts (a-z in any case), and in it only the first line of each key
// name, whether it has an "=" or not. A UTF-8 byte-order mark before the first line is skipped,
// as Wine does.
//
// Every answer depends on the tree as it is when asked, never on what was asked before. Section
// headers are found when the document is loaded (the lines under the top-level ones as far down
// as a line is asked about); what the lines of a section give is worked out when one of them is
// asked about and forgotten at every edit.
class GameReading final : private IniDocumentObserver
{
public:
    enum class Reason : quint8
    {
        Read,
        // An earlier line of the same section sets the key; other: that line.
        KeySetEarlier,
        // The section occurred before; other: the header of its first occurrence.
        RepeatedSection,
        BeforeFirstSection,
        // A line of a section with no "=" that is no comment.
        NoEquals,
        // A section or key no program can ask for: an empty name, or one too long.
        CannotBeAskedFor,
    };
    struct Mark
    {
        Reason reason = Reason::Read;
        const IniNode *other = nullptr;
    };

    explicit GameReading(IniDocument &document);
    ~GameReading() override;
    GameReading(const GameReading &) = delete;
    GameReading &operator=(const GameReading &) = delete;

    Mark mark(const IniNode *node) const;
    bool isRead(const IniNode *node) const { return mark(node).reason == Reason::Read; }
    // The line whose value the game takes for the key of this key line: the line itself when the
    // game reads it; nullptr when the game finds the key on no line, or this is no key line.
    const IniNode *readLine(const IniNode *node) const;
    // The value the game gets for the key of this key line: readLine()'s value as
    // ProfileNames::keyValue() gives it, in the interface code page when the file holds UTF-8.
    // Nothing when readLine() is nullptr.
    std::optional<QByteArray> effectiveValue(const IniNode *node) const;
    // The line the game reads in place of a line it skips: the key's line, or the first header
    // of a repeated section; nullptr when there is none or the game reads the line itself.
    const IniNode *gameLine(const IniNode *node) const;

    // After an edit: the lines from first to last (tree order) whose marks may have changed.
    std::function<void(const IniNode *first, const IniNode *last)> marksChanged;

    // The line the game reads when it asks for this section and key, or nullptr when it gets
    // its default. Looks at the whole document the first time.
    const IniNode *lineFor(QByteArrayView section, QByteArrayView key) const;
    // What the game gets when it asks for this section and key; nothing for its default.
    std::optional<QByteArray> valueFor(QByteArrayView section, QByteArrayView key) const;
    // The first line carries a UTF-8 byte-order mark before a header, which Wine skips but
    // Windows does not: there the header is not seen.
    bool windowsMissesHeader(const IniNode *node) const;
    // The file holds UTF-8 (it starts with the mark): the game gets its values in its ANSI code
    // page.
    bool isUtf8() const;

    // The text the game sees of a line: the first without its byte-order mark.
    QByteArrayView gameText(const IniNode *node) const;
    // Whether the game takes the line for a section header.
    bool isHeader(const IniNode *node) const { return isHeaderLine(node); }

private:
    struct Section
    {
        QHash<QByteArray, const IniNode *> keys; // folded key name -> its first line
        QHash<const IniNode *, Mark> marks;      // only the lines the game skips
    };
    // The headers of one name hash, in tree order; most names have one.
    using Headers = QVarLengthArray<const IniNode *, 1>;

    void rebuild();
    bool isHeaderLine(const IniNode *node) const;
    QByteArrayView headerName(const IniNode *header) const;
    bool isKnownHeader(const IniNode *node) const { return m_headers.contains(node); }

    // Finds the headers under the top-level lines down to node's.
    void scanUpTo(const IniNode *node) const;
    void scanChildren(const IniNode *parent) const;
    // Before a line under top-level lines not looked at yet is moved or removed.
    void scanBefore(const IniNode *node);
    void addHeader(const IniNode *node, bool inOrder) const;
    void removeHeader(const IniNode *node);
    void addHeadersUnder(const IniNode *node);
    void headersUnder(const IniNode *node, QList<const IniNode *> &out) const;
    const IniNode *firstHeader() const;
    // The header of the section a line belongs to; nullptr before the first header.
    // remember: the section's lines are looked at and kept, so its other lines find it at once.
    const IniNode *ownerOf(const IniNode *node, bool remember = true) const;
    const Section &section(const IniNode *header) const;
    const IniNode *firstOfName(size_t name, QByteArrayView text, const IniNode *upTo) const;
    const IniNode *firstOfName(const IniNode *header) const;
    // Forgets what the lines of the sections gave: the tree is changing.
    void forget();
    // The sections whose lines must be told about once the edit is done.
    void touch(const IniNode *header);
    void touchName(size_t name);
    void touchAround(const IniNode *node);
    void flushTouched();
    void recheckFirstLines();
    const IniNode *lastLineOf(const IniNode *header) const;
    QByteArray valueOf(const IniNode *line) const;

    void documentAboutToBeReset() override;
    void documentReset() override;
    void nodeInserted(IniNode *node) override;
    void nodeAboutToBeRemoved(IniNode *node) override;
    void nodeRemoved(IniNode *parent, int row) override;
    void nodeAboutToBeMoved(IniNode *node, IniNode *newParent, int row) override;
    void nodeMoved(IniNode *node) override;
    void nodeTextAboutToChange(IniNode *node) override;
    void nodeTextChanged(IniNode *node) override;
    void documentDestroyed() override;

    IniDocument *m_document;
    // Every header with the hash of its folded name, and the headers of each hash in tree order;
    // those under the top-level lines from m_unscanned on are not known yet.
    mutable QHash<const IniNode *, size_t> m_headers;
    mutable QHash<size_t, Headers> m_byName;
    mutable const IniNode *m_unscanned = nullptr;
    mutable const IniNode *m_first = nullptr;
    mutable bool m_firstKnown = false;
    // The first line when the tree last changed: the one line whose byte-order mark counts.
    const IniNode *m_firstLine = nullptr;
    mutable QHash<const IniNode *, Section> m_sections;
    // The header of each line of the sections in m_sections.
    mutable QHash<const IniNode *, const IniNode *> m_owner;
    // Headers under a line being removed: they leave once it has gone.
    QList<const IniNode *> m_leaving;
    // Sections to report; the lines before the first header are reported when m_touchedBeforeFirst.
    QList<const IniNode *> m_touched;
    bool m_touchedBeforeFirst = false;
};
