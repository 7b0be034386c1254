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
// functions, so the lines are taken in tree order (the order a save writes them) by ProfileFile's
// rules: a line whose first non-blank byte is "[" starts a section; only the first section of a
// name counts (a-z in any case), and in it only the first line of each key.
//
// Section headers are found when the document is loaded; the keys of a section are looked at the
// first time one of its lines is asked about, and again only after an edit inside that section.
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
        // A header on the first line that bytes before its "[" (a byte-order mark) hide.
        HiddenHeader,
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
    // The value the game gets for the key of this key line: readLine()'s value, trimmed of blanks
    // and tabs, without one pair of enclosing quotes. Nothing when readLine() is nullptr.
    std::optional<QByteArray> effectiveValue(const IniNode *node) const;
    // The line the game reads in place of a line it skips: the key's line, or the first header
    // of a repeated section; nullptr when there is none or the game reads the line itself.
    const IniNode *gameLine(const IniNode *node) const;

    // Whether the game takes this line for a section header.
    static bool isHeader(QByteArrayView text);

    // After an edit: the lines from first to last (tree order) whose marks may have changed.
    std::function<void(const IniNode *first, const IniNode *last)> marksChanged;

private:
    struct Section
    {
        QHash<QByteArray, const IniNode *> keys; // folded key name -> its first line
        QHash<const IniNode *, Mark> marks;      // only the lines the game skips
        QList<const IniNode *> lines;            // after the header
    };
    // The headers of one name hash, in tree order; most names have one.
    using Headers = QVarLengthArray<const IniNode *, 1>;

    void rebuild();
    // Finds the headers under the top-level lines down to node's.
    void scanUpTo(const IniNode *node) const;
    void scanChildren(const IniNode *parent) const;
    void addHeader(const IniNode *node, bool inOrder) const;
    // When the line is a header; its section and those of its name are told.
    void addHeaderTouching(const IniNode *node);
    void removeHeader(const IniNode *node);
    void removeHeadersUnder(const IniNode *node);
    void addHeadersUnder(const IniNode *node);
    const IniNode *firstHeaderFrom(const IniNode *from) const;
    void updateHiddenHeader();
    // The header of the section a line belongs to; nullptr before the first header.
    // remember: the section's lines are looked at and kept, so its other lines find it at once.
    const IniNode *ownerOf(const IniNode *node, bool remember = true) const;
    const Section &section(const IniNode *header) const;
    const IniNode *firstOfName(size_t name, QByteArrayView text) const;
    const IniNode *firstOfName(const IniNode *header) const;
    void dropSection(const IniNode *header) const;
    // The sections whose lines must be told about once the edit is done.
    void touch(const IniNode *header);
    void touchName(size_t name);
    void touchAround(const IniNode *node);
    void flushTouched();
    const IniNode *lastLineOf(const IniNode *header) const;

    void documentAboutToBeReset() override;
    void documentReset() override;
    void nodeInserted(IniNode *node) override;
    void nodeAboutToBeRemoved(IniNode *node) override;
    void nodeRemoved(IniNode *parent, int row) override;
    void nodeAboutToBeMoved(IniNode *node, IniNode *newParent, int row) override;
    void nodeMoved(IniNode *node) override;
    void nodeTextChanged(IniNode *node) override;
    void documentDestroyed() override;

    IniDocument *m_document;
    // Every header with the hash of its folded name, and the headers of each hash in tree order;
    // those under the top-level lines from m_unscanned on are not known yet.
    mutable QHash<const IniNode *, size_t> m_headers;
    mutable QHash<size_t, Headers> m_byName;
    mutable const IniNode *m_first = nullptr;
    mutable const IniNode *m_unscanned = nullptr;
    const IniNode *m_hidden = nullptr;
    mutable QHash<const IniNode *, Section> m_sections;
    // The header of each line of the sections in m_sections.
    mutable QHash<const IniNode *, const IniNode *> m_owner;
    // Sections to report; a null entry stands for the lines before the first header.
    QList<const IniNode *> m_touched;
    bool m_touchedBeforeFirst = false;
};
