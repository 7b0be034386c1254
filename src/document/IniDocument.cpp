#include "document/IniDocument.h"

#include "document/IniDocumentObserver.h"

#include <algorithm>
#include <cstring>

IniNode *IniNode::topLevelAncestor() const
{
    const IniNode *n = this;
    while (IniNode *p = n->parent())
        n = p;
    return const_cast<IniNode *>(n);
}

int IniNode::depth() const
{
    int d = 0;
    for (const IniNode *p = parent(); p; p = p->parent())
        ++d;
    return d;
}

// Nodes live in chunks that never move, so a handle stays valid until the whole tree goes.
// Removed nodes are not reused: a stale handle then still reads as removed.
class IniDocument::Arena
{
public:
    IniNode *allocate()
    {
        if (m_used == m_chunkSize) {
            m_chunkSize = m_chunks.empty() ? 64 : std::min(m_chunkSize * 2, 16384);
            m_chunks.push_back(std::make_unique<IniNode[]>(std::size_t(m_chunkSize)));
            m_used = 0;
        }
        return &m_chunks.back()[std::size_t(m_used++)];
    }

private:
    std::vector<std::unique_ptr<IniNode[]>> m_chunks;
    int m_chunkSize = 0;
    int m_used = 0;
};

IniDocument::IniDocument()
{
    releaseTree();
}

IniDocument::~IniDocument()
{
    notify([](IniDocumentObserver *o) { o->documentDestroyed(); });
}

template <typename F> void IniDocument::notify(F &&f) const
{
    for (IniDocumentObserver *o : m_observers)
        f(o);
}

void IniDocument::addObserver(IniDocumentObserver *observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void IniDocument::removeObserver(IniDocumentObserver *observer)
{
    std::erase(m_observers, observer);
}

void IniDocument::releaseTree()
{
    m_arena = std::make_unique<Arena>();
    m_root = m_arena->allocate();
    m_root->m_children = std::make_unique<std::vector<IniNode *>>();
    m_buffer.clear();
}

void IniDocument::clear()
{
    notify([](IniDocumentObserver *o) { o->documentAboutToBeReset(); });
    releaseTree();
    notify([](IniDocumentObserver *o) { o->documentReset(); });
}

IniNode *IniDocument::newNode(IniNode *parent, IniLine line)
{
    IniNode *node = m_arena->allocate();
    node->m_parent = parent;
    node->m_line = std::move(line);
    return node;
}

void IniDocument::setContent(QByteArray fileBytes)
{
    notify([](IniDocumentObserver *o) { o->documentAboutToBeReset(); });
    releaseTree();
    m_buffer = std::move(fileBytes);

    const char *p = m_buffer.constData();
    const char *end = p + m_buffer.size();
    if (const void *eof = std::memchr(p, 0x1A, std::size_t(end - p)))
        end = static_cast<const char *>(eof);

    std::vector<IniNode *> &top = *m_root->m_children;
    IniNode *section = nullptr;
    // The current section's lines; each section then gets a list of exactly its size.
    std::vector<IniNode *> lines;
    auto closeSection = [&] {
        if (section && !lines.empty()) {
            section->m_children = std::make_unique<std::vector<IniNode *>>(lines);
            section->m_size += int(lines.size());
            m_root->m_size += int(lines.size());
        }
        lines.clear();
    };
    while (p < end) {
        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        qsizetype length = (lf ? lf : end) - p;
        if (length > 0 && p[length - 1] == '\r')
            --length;
        IniLine line;
        if (length > 0 && std::memchr(p, '\r', std::size_t(length))) {
            // Rare: a CR anywhere in the line is dropped, so the line gets bytes of its own.
            QByteArray own(p, length);
            own.removeIf([](char c) { return c == '\r'; });
            line = IniLine(std::move(own));
        } else if (length > 0) {
            line = IniLine::fromSpan(p, length);
        }
        p = lf ? lf + 1 : end;
        if (line.isEmpty())
            continue;

        const bool isSection = line.isSection();
        if (isSection || !section) {
            IniNode *node = newNode(m_root, std::move(line));
            node->m_row = int(top.size());
            top.push_back(node);
            ++m_root->m_size;
            if (isSection) {
                closeSection();
                section = node;
            }
        } else {
            IniNode *node = newNode(section, std::move(line));
            node->m_row = int(lines.size());
            lines.push_back(node);
        }
    }
    closeSection();
    top.shrink_to_fit();
    notify([](IniDocumentObserver *o) { o->documentReset(); });
}

int IniDocument::count() const
{
    return m_root->m_size - 1;
}

IniNode *IniDocument::rootOf(const IniNode *parent) const
{
    return parent ? const_cast<IniNode *>(parent) : m_root;
}

int IniDocument::childCount(const IniNode *parent) const
{
    return rootOf(parent)->childCount();
}

IniNode *IniDocument::child(const IniNode *parent, int row) const
{
    const IniNode *p = rootOf(parent);
    return row >= 0 && row < p->childCount() ? p->child(row) : nullptr;
}

IniNode *IniDocument::first() const
{
    return child(nullptr, 0);
}

IniNode *IniDocument::last() const
{
    IniNode *n = m_root;
    while (n->hasChildren())
        n = n->child(n->childCount() - 1);
    return n == m_root ? nullptr : n;
}

IniNode *IniDocument::next(const IniNode *node) const
{
    if (!node)
        return nullptr;
    if (node->hasChildren())
        return node->child(0);
    for (const IniNode *n = node; n != m_root; n = n->m_parent) {
        const IniNode *p = n->m_parent;
        if (n->m_row + 1 < p->childCount())
            return p->child(n->m_row + 1);
    }
    return nullptr;
}

IniNode *IniDocument::previous(const IniNode *node) const
{
    if (!node)
        return nullptr;
    if (node->m_row == 0)
        return node->parent();
    IniNode *n = node->m_parent->child(node->m_row - 1);
    while (n->hasChildren())
        n = n->child(n->childCount() - 1);
    return n;
}

int IniDocument::position(const IniNode *node) const
{
    int pos = 0;
    for (const IniNode *n = node; n != m_root; n = n->m_parent) {
        const IniNode *p = n->m_parent;
        for (int i = 0; i < n->m_row; ++i)
            pos += p->child(i)->m_size;
        if (p != m_root)
            ++pos;
    }
    return pos;
}

IniNode *IniDocument::nodeAt(int position) const
{
    if (position < 0 || position >= count())
        return nullptr;
    const IniNode *p = m_root;
    for (;;) {
        for (int i = 0;; ++i) {
            IniNode *c = p->child(i);
            if (position < c->m_size) {
                if (position == 0)
                    return c;
                --position;
                p = c;
                break;
            }
            position -= c->m_size;
        }
    }
}

bool IniDocument::contains(const IniNode *node) const
{
    return node && node != m_root && node->m_row >= 0;
}

bool IniDocument::isUnder(const IniNode *node, const IniNode *ancestor)
{
    for (const IniNode *n = node; n; n = n->parent()) {
        if (n == ancestor)
            return true;
    }
    return false;
}

void IniDocument::attach(IniNode *parent, int row, IniNode *node)
{
    if (!parent->m_children)
        parent->m_children = std::make_unique<std::vector<IniNode *>>();
    std::vector<IniNode *> &siblings = *parent->m_children;
    siblings.insert(siblings.begin() + row, node);
    for (int i = row; i < int(siblings.size()); ++i)
        siblings[std::size_t(i)]->m_row = i;
    node->m_parent = parent;
    for (IniNode *p = parent; p; p = p->m_parent)
        p->m_size += node->m_size;
}

void IniDocument::detach(IniNode *node)
{
    IniNode *parent = node->m_parent;
    std::vector<IniNode *> &siblings = *parent->m_children;
    siblings.erase(siblings.begin() + node->m_row);
    for (int i = node->m_row; i < int(siblings.size()); ++i)
        siblings[std::size_t(i)]->m_row = i;
    for (IniNode *p = parent; p; p = p->m_parent)
        p->m_size -= node->m_size;
    node->m_parent = nullptr;
}

IniNode *IniDocument::insert(IniNode *parent, int row, IniLine line)
{
    if (parent && !contains(parent))
        return nullptr;
    IniNode *p = rootOf(parent);
    row = std::clamp(row, 0, p->childCount());
    notify([&](IniDocumentObserver *o) { o->nodeAboutToBeInserted(parent, row); });
    IniNode *node = newNode(nullptr, std::move(line));
    attach(p, row, node);
    notify([&](IniDocumentObserver *o) { o->nodeInserted(node); });
    return node;
}

IniNode *IniDocument::append(IniNode *parent, IniLine line)
{
    return insert(parent, childCount(parent), std::move(line));
}

void IniDocument::remove(IniNode *node)
{
    if (!contains(node))
        return;
    notify([&](IniDocumentObserver *o) { o->nodeAboutToBeRemoved(node); });
    IniNode *parent = node->parent();
    const int row = node->m_row;
    detach(node);
    // The nodes stay in the arena as removed ones, so stale handles read as removed.
    std::vector<IniNode *> pending{node};
    while (!pending.empty()) {
        IniNode *n = pending.back();
        pending.pop_back();
        if (n->m_children)
            pending.insert(pending.end(), n->m_children->begin(), n->m_children->end());
        n->m_children.reset();
        n->m_parent = nullptr;
        n->m_row = -1;
        n->m_size = 1;
        n->m_line = IniLine();
    }
    notify([&](IniDocumentObserver *o) { o->nodeRemoved(parent, row); });
}

bool IniDocument::move(IniNode *node, IniNode *newParent, int row)
{
    if (!contains(node) || (newParent && !contains(newParent)) || isUnder(newParent, node))
        return false;
    IniNode *target = rootOf(newParent);
    const bool sameParent = target == node->m_parent;
    const int limit = target->childCount() - (sameParent ? 1 : 0);
    if (row < 0 || row > limit)
        return false;
    if (sameParent && row == node->m_row)
        return true;
    notify([&](IniDocumentObserver *o) { o->nodeAboutToBeMoved(node, newParent, row); });
    detach(node);
    attach(target, row, node);
    notify([&](IniDocumentObserver *o) { o->nodeMoved(node); });
    return true;
}

void IniDocument::setText(IniNode *node, QByteArray text)
{
    if (!contains(node))
        return;
    node->m_line = IniLine(std::move(text));
    notify([&](IniDocumentObserver *o) { o->nodeTextChanged(node); });
}
