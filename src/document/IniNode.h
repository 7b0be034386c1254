#pragma once

#include "document/IniLine.h"

#include <memory>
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
    int row() const { return m_row; }
    int childCount() const { return m_children ? int(m_children->size()) : 0; }
    IniNode *child(int row) const { return (*m_children)[std::size_t(row)]; }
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

    IniNode *m_parent = nullptr;
    std::unique_ptr<std::vector<IniNode *>> m_children;
    int m_row = 0;
    // This node and every node under it.
    int m_size = 1;
    IniLine m_line;
};
