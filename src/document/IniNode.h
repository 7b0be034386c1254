#pragma once

#include "document/IniLine.h"

#include <cstring>
#include <memory>
#include <utility>

// One node of an IniDocument: a handle that stays valid while the document holds it, whatever
// is inserted, removed or moved around it. A removed node stays readable (contains() in the
// document tells it apart) until the document is cleared or loaded again; then every handle dies.
// Nodes are changed only through their IniDocument.
class IniNode
{
public:
    // nullptr for a top-level node.
    IniNode *parent() const;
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

    // Valid while the node lives unchanged; a copy into an IniLine owns its bytes.
    IniLineView line() const { return IniLineView(text()); }
    QByteArrayView text() const;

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
        // Some children are still loaded lines in their places (see IniNode::isLoaded()).
        bool loadedLines = false;
    };

    // A leaf keeps its row in the place of the pointer to its children.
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

    // What a node that is not a loaded line holds; kept by the document beside the nodes.
    struct Own
    {
        IniLine line;
        // The root for a top-level node, nullptr for the root.
        IniNode *parent = nullptr;
        Links links;
    };

    // A document holds one node per line of its file, and nearly all of them are lines of a
    // section as loaded: such a node is three words, the line's place in the file's bytes and its
    // row, and finds its parent and those bytes by its row. The loader lays out the parent's node,
    // a node holding the bytes' base, and the lines in order:
    //     [parent] [base] [row 0] [row 1] ...
    // Any change to the line, to what lies under it or to the order of its siblings gives it an
    // Own first. Other nodes hold a pointer to their Own (nullptr once removed) in m_a and m_b.
    static constexpr quint32 kOwn = 1;
    static constexpr quint32 kRoot = 2;

    bool isLoaded() const { return !(m_word & kOwn); }
    int slot() const { return int(m_word >> 1); }
    IniNode *loadedParent() const { return const_cast<IniNode *>(this) - slot() - 2; }
    const char *loadedBase() const { return (this - slot() - 1)->pointer<const char>(); }
    // nullptr once removed.
    Own *own() const { return pointer<Own>(); }
    // The root for a top-level node; only for a node the document holds.
    IniNode *up() const { return isLoaded() ? loadedParent() : own()->parent; }

    template <typename T> T *pointer() const
    {
        quintptr p;
        static_assert(sizeof(p) == sizeof(m_a) + sizeof(m_b));
        std::memcpy(&p, &m_a, sizeof(p));
        return reinterpret_cast<T *>(p);
    }
    void setPointer(const void *pointer)
    {
        const auto p = reinterpret_cast<quintptr>(pointer);
        std::memcpy(&m_a, &p, sizeof(p));
    }
    void setLoaded(quint32 offset, quint32 size, int slot)
    {
        m_a = offset;
        m_b = size;
        m_word = quint32(slot) << 1;
    }
    void setOwn(Own *own, quint32 flags = 0)
    {
        setPointer(own);
        m_word = kOwn | flags;
    }

    Children *children() const
    {
        const Own *o = isLoaded() ? nullptr : own();
        return o ? o->links.children() : nullptr;
    }
    int size() const
    {
        const Children *c = children();
        return c ? c->size : 1;
    }
    // Only for a node with an Own.
    void setRow(int row);

    // Loaded: the offset of the line from the base, and its size. Otherwise the Own pointer.
    quint32 m_a;
    quint32 m_b;
    // Loaded: the row shifted left once. Otherwise kOwn and kRoot.
    quint32 m_word;
};

inline IniNode *IniNode::parent() const
{
    IniNode *p = nullptr;
    if (isLoaded())
        p = loadedParent();
    else if (const Own *o = own())
        p = o->parent;
    return p && !(p->m_word & kRoot) ? p : nullptr;
}

inline int IniNode::row() const
{
    if (isLoaded())
        return slot();
    const Own *o = own();
    if (!o)
        return -1;
    const Children *c = o->links.children();
    return c ? c->row : o->links.leafRow();
}

inline int IniNode::childCount() const
{
    const Children *c = children();
    return c ? c->count : 0;
}

inline IniNode *IniNode::child(int row) const
{
    const Children *c = children();
    return c->run ? c->run + row : c->list[row];
}

inline QByteArrayView IniNode::text() const
{
    if (isLoaded())
        return QByteArrayView(loadedBase() + m_a, qsizetype(m_b));
    const Own *o = own();
    return o ? o->line.bytes() : QByteArrayView();
}

inline void IniNode::setRow(int row)
{
    Own &o = *own();
    if (Children *c = o.links.children())
        c->row = row;
    else
        o.links.setLeafRow(row);
}
