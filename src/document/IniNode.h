#pragma once

#include "document/IniLine.h"

#include <memory>
#include <utility>
#include <vector>

// One node of an IniDocument: a handle that stays valid while the document holds it, whatever
// is inserted, removed or moved around it. A removed node stays readable (contains() in the
// document tells it apart) until the document is cleared or loaded again; then every handle dies.
// Nodes are changed only through their IniDocument.
class IniNode
{
public:
    // nullptr for a top-level node.
    IniNode *parent() const { return m_parent && m_parent->m_parent ? m_parent : nullptr; }
    // Row under the parent (or among the top-level nodes); -1 once removed.
    int row() const;
    int childCount() const;
    IniNode *child(int row) const;
    bool hasChildren() const { return childCount() > 0; }
    bool isTopLevel() const { return parent() == nullptr; }
    // The node itself when it is top-level.
    IniNode *topLevelAncestor() const;
    // 0 for a top-level node.
    int depth() const;

    const IniLine &line() const { return m_line; }
    QByteArrayView text() const { return m_line.bytes(); }

private:
    friend class IniDocument;

    struct Children
    {
        // A loaded section's lines lie side by side as one run of nodes and need no pointer each;
        // the first change among them turns the run into a list of pointers.
        IniNode *run = nullptr;
        std::unique_ptr<IniNode *[]> list;
        int count = 0;
        int capacity = 0; // of list
        // Of the node that has these children.
        int row = 0;
        // That node and every node under it.
        int size = 1;
        // A line of the run was edited or given lines of its own: the run no longer shows the
        // file's bytes in order.
        bool runChanged = false;
    };

    // A document holds one node per line and most lines are leaves, so a leaf keeps its row in
    // the place of the pointer to its children: then a node is four words.
    class Links
    {
    public:
        Links() = default;
        Links(Links &&other) noexcept : m_bits(std::exchange(other.m_bits, kLeafRow0)) {}
        Links &operator=(Links &&other) noexcept
        {
            if (this != &other) {
                reset();
                m_bits = std::exchange(other.m_bits, kLeafRow0);
            }
            return *this;
        }
        ~Links() { reset(); }

        // nullptr for a leaf.
        Children *children() const
        {
            return m_bits & 1 ? nullptr : reinterpret_cast<Children *>(m_bits);
        }
        int leafRow() const { return int(quint32(m_bits >> 1)); }
        void setLeafRow(int row) { m_bits = quintptr(quint32(row)) << 1 | 1; }
        // A leaf that gets children takes its row with it.
        Children &makeChildren()
        {
            if (Children *c = children())
                return *c;
            auto *c = new Children;
            c->row = leafRow();
            m_bits = reinterpret_cast<quintptr>(c);
            return *c;
        }
        // Back to a leaf, its children forgotten.
        void reset()
        {
            delete children();
            m_bits = kLeafRow0;
        }

    private:
        static constexpr quintptr kLeafRow0 = 1;
        // A Children pointer, or (row << 1) | 1 for a leaf.
        quintptr m_bits = kLeafRow0;
    };

    int size() const { return m_links.children() ? m_links.children()->size : 1; }
    void setRow(int row);

    IniLine m_line;
    IniNode *m_parent = nullptr;
    Links m_links;
};

inline int IniNode::row() const
{
    const Children *c = m_links.children();
    return c ? c->row : m_links.leafRow();
}

inline int IniNode::childCount() const
{
    const Children *c = m_links.children();
    return c ? c->count : 0;
}

inline IniNode *IniNode::child(int row) const
{
    const Children *c = m_links.children();
    return c->run ? c->run + row : c->list[row];
}

inline void IniNode::setRow(int row)
{
    if (Children *c = m_links.children())
        c->row = row;
    else
        m_links.setLeafRow(row);
}
