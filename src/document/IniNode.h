#pragma once

#include "document/IniLine.h"

#include <cstring>
#include <memory>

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
        // The node that has these children and every node under it.
        int size = 1;
        // Children that have children: with none, a child's row tells its position.
        int nested = 0;
        // A line of the run was edited or given lines of its own: the run no longer shows the
        // file's bytes in order.
        bool runChanged = false;
        // Some children are still loaded lines in their places (see below).
        bool loadedLines = false;
    };

    // What a node that is not a loaded line holds; kept by the document beside the nodes.
    struct Own
    {
        IniLine line;
        // The root for a top-level node, nullptr for the root.
        IniNode *parent = nullptr;
        // nullptr for a leaf.
        std::unique_ptr<Children> children;
    };

    // A document holds one node per line of its file, and nearly all of them are lines of a
    // section as loaded: such a node is three words, the line's place in the file's bytes and its
    // row, and finds its parent and those bytes by its row. The loader lays out the parent's node,
    // a head and the lines in order:
    //     [parent] [head: the bytes' base, the number of lines] [row 0] [row 1] ...
    // Any change to the line, to what lies under it or to the order of its siblings gives it an
    // Own first. Other nodes hold a pointer to their Own (nullptr once removed) in m_a and m_b.
    static constexpr quint32 kOwn = 1;
    static constexpr quint32 kRoot = 2;
    static constexpr int kRowShift = 2;

    bool isLoaded() const { return !(m_word & kOwn); }
    int storedRow() const { return int(m_word >> kRowShift); }
    void setRow(int row) { m_word = (m_word & (kOwn | kRoot)) | quint32(row) << kRowShift; }
    const IniNode *loadedHead() const { return this - storedRow() - 1; }
    IniNode *loadedParent() const { return const_cast<IniNode *>(this) - storedRow() - 2; }
    // The loaded line after this one among its siblings, or nullptr.
    IniNode *nextLoaded() const
    {
        return storedRow() + 1 < int(loadedHead()->m_word) ? const_cast<IniNode *>(this) + 1
                                                           : nullptr;
    }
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
    void setLoaded(quint32 offset, quint32 size, int row)
    {
        m_a = offset;
        m_b = size;
        m_word = quint32(row) << kRowShift;
    }
    void setOwn(Own *own, int row, quint32 flags = 0)
    {
        setPointer(own);
        m_word = kOwn | flags | quint32(row) << kRowShift;
    }

    Children *children() const
    {
        const Own *o = isLoaded() ? nullptr : own();
        return o ? o->children.get() : nullptr;
    }
    int size() const
    {
        const Children *c = children();
        return c ? c->size : 1;
    }

    // Loaded: the offset of the line from the base, and its size. Otherwise the Own pointer.
    quint32 m_a;
    quint32 m_b;
    // The row shifted left by kRowShift, and kOwn and kRoot.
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
    return isLoaded() || own() ? storedRow() : -1;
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
        return QByteArrayView(loadedHead()->pointer<const char>() + m_a, qsizetype(m_b));
    const Own *o = own();
    return o ? o->line.bytes() : QByteArrayView();
}
