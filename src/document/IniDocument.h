#pragma once

#include "document/IniLine.h"
#include "document/IniNode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <vector>

class IniDocumentObserver;

// A configuration file as a tree of lines, in file order. After loading, section lines are
// top-level nodes with the lines that follow them as children, and lines before the first section
// are top-level nodes; edits may nest deeper. A parent of nullptr means the top level.
//
// Tree order: a node, the nodes under it depth first, then its next sibling. Positions count
// from 0 over the whole tree in that order.
class IniDocument
{
public:
    IniDocument();
    ~IniDocument();
    IniDocument(const IniDocument &) = delete;
    IniDocument &operator=(const IniDocument &) = delete;

    // How the file stores its text; the tree holds it in the interface code page either way.
    enum class Encoding : quint8
    {
        CodePage,
        Utf16Le,
        // UTF-16 LE with characters the code page lacks: a save would lose them.
        Utf16LeReadOnly,
    };

    void clear();
    // Replaces the whole tree with the lines of a file's bytes: CR LF, LF and a lone CR each end
    // a line, empty lines are skipped, every other byte (0x1A too) stays. Unedited lines stay spans
    // into these bytes.
    void setContent(QByteArray fileBytes, Encoding encoding = Encoding::CodePage);
    Encoding encoding() const { return m_encoding; }

    int count() const;
    bool isEmpty() const { return count() == 0; }
    int childCount(const IniNode *parent) const;
    IniNode *child(const IniNode *parent, int row) const;

    IniNode *first() const;
    IniNode *last() const;
    // nullptr past either end.
    IniNode *next(const IniNode *node) const;
    IniNode *previous(const IniNode *node) const;
    int position(const IniNode *node) const;
    // nullptr when out of range.
    IniNode *nodeAt(int position) const;
    // False for a node that was removed.
    bool contains(const IniNode *node) const;
    // True when node is ancestor itself or lies under it.
    static bool isUnder(const IniNode *node, const IniNode *ancestor);

    // row from 0 to childCount(parent); returns the new node, or nullptr under a removed parent.
    IniNode *insert(IniNode *parent, int row, IniLine line);
    IniNode *append(IniNode *parent, IniLine line);
    // Removes the node with everything under it.
    void remove(IniNode *node);
    // Moves the node with everything under it so that it ends up at row under newParent (row
    // counted without the node itself). False, changing nothing, for a row out of range or a
    // parent that lies under the node.
    bool move(IniNode *node, IniNode *newParent, int row);
    void setText(IniNode *node, QByteArray text);

    // The bytes the last setContent() took; unedited lines lie within them.
    QByteArrayView fileBytes() const { return m_buffer; }
    // The lines under parent are still the ones loaded, unedited, without lines under them and
    // in their order: they follow each other in fileBytes() with only line ends between them.
    static bool childrenAsLoaded(const IniNode *parent);

    // The observer must outlive its registration or remove itself.
    void addObserver(IniDocumentObserver *observer);
    void removeObserver(IniDocumentObserver *observer);

private:
    class Arena;

    IniNode *rootOf(const IniNode *parent) const;
    IniNode *newNode(IniNode *parent, IniLine line);
    // The node's Own, made first for a loaded line.
    IniNode::Own &ownOf(IniNode *node);
    // Before the order of the children changes: each loaded line among them gets its Own.
    void settleChildren(IniNode *parent);
    // Lays out a parent's node and its loaded lines (see IniNode) at nodes; returns the Own.
    IniNode::Own &layOut(IniNode *nodes, const QByteArrayView *lines, int count, int row,
                         quint32 flags);
    // Made when the node gets its first child.
    static IniNode::Children &childrenOf(IniNode::Own &own);
    // Room for count children, as a list of pointers.
    static void reserve(IniNode::Children &children, int count);
    // Adds delta to the sizes of parent and of every node above it.
    static void resize(IniNode *parent, int delta);
    // The run that holds node, if any, stops showing the file's order.
    static void markRunChanged(const IniNode *node);
    void attach(IniNode *parent, int row, IniNode *node);
    void detach(IniNode *node);
    void releaseTree();
    template <typename F> void notify(F &&f) const;

    std::unique_ptr<Arena> m_arena;
    IniNode *m_root = nullptr;
    QByteArray m_buffer;
    Encoding m_encoding = Encoding::CodePage;
    std::vector<IniDocumentObserver *> m_observers;
};
