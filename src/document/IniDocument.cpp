/*
 * Keeps a file as a tree of lines and carries out the edits on it. setContent() cuts the bytes
 * into lines and lays each section out as one run of nodes, whose loaded lines refer to the bytes
 * in m_buffer. An edit gives the lines it touches records of their own and, when lines come or go,
 * turns the run into a list of pointers. Each parent keeps the size of its subtree and the number
 * of its children that have children, which position() and nodeAt() rely on, so attach() and
 * detach() must keep both right. Observers are told before and after a change.
 */
#include "document/IniDocument.h"

#include "document/IniDocumentObserver.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

static_assert(sizeof(IniNode) == 12, "a document holds one IniNode per line of the file");

namespace {

// Objects in chunks that never move, so a handle stays valid until the whole tree goes. Removed
// nodes are not reused: a stale handle then still reads as removed.
template <typename T> class Pool
{
public:
    // count objects side by side, default-initialised (nodes are left as they are).
    T *allocate(int count)
    {
        // A long run gets a block of its own, so that the free tail of the current one is kept.
        if (count >= kLongRun)
            return newBlock(count);
        // The rest of the current block is given up when count does not fit. Blocks grow 64, 128,
        // 256 and so on up to kMaxBlock; a count above the planned size, such as 100 when 64 is
        // due, gets a block of just that count.
        if (count > m_left) {
            m_next = m_blocks.empty() ? 64 : std::min(m_next * 2, kMaxBlock);
            m_left = std::max(m_next, count);
            m_free = newBlock(m_left);
        }
        T *objects = m_free;
        m_free += count;
        m_left -= count;
        return objects;
    }

private:
    static constexpr int kMaxBlock = 16384;
    static constexpr int kLongRun = kMaxBlock / 8;

    T *newBlock(int count)
    {
        // When the vector grows, only the pointers to the blocks move, so objects handed out
        // earlier keep their addresses.
        m_blocks.push_back(std::make_unique_for_overwrite<T[]>(std::size_t(count)));
        return m_blocks.back().get();
    }

    std::vector<std::unique_ptr<T[]>> m_blocks;
    T *m_free = nullptr;
    int m_left = 0;
    int m_next = 0;
};

} // namespace

// Owns the nodes and records of one tree, so replacing the arena frees them together and ends the
// life of every handle into that tree.
class IniDocument::Arena
{
public:
    Pool<IniNode> nodes;
    Pool<IniNode::Own> owns;
};

IniDocument::IniDocument()
{
    releaseTree();
}

IniDocument::~IniDocument()
{
    // The members are destroyed after this body, so observers can still look at the tree during
    // the call.
    notify([](IniDocumentObserver *o) { o->documentDestroyed(); });
}

// Walks m_observers itself, so a callback that adds or removes an observer would change the list
// under the loop.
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
    m_root = m_arena->nodes.allocate(1);
    // With no lines, layOut() returns before it looks at the null array. The root thus has a
    // Children record from the start, which lets the other methods use m_root without a check.
    layOut(m_root, nullptr, 0, 0, IniNode::kRoot);
    m_buffer.clear();
    m_encoding = Encoding::CodePage;
}

void IniDocument::clear()
{
    notify([](IniDocumentObserver *o) { o->documentAboutToBeReset(); });
    releaseTree();
    notify([](IniDocumentObserver *o) { o->documentReset(); });
}

// The node has row 0 and belongs to no list until attach() gives it its place.
IniNode *IniDocument::newNode(IniNode *parent, IniLine line)
{
    IniNode *node = m_arena->nodes.allocate(1);
    IniNode::Own &own = *m_arena->owns.allocate(1);
    own.parent = parent;
    own.line = std::move(line);
    node->setOwn(&own, 0);
    return node;
}

// Gives a loaded line a record of its own, at the same address, so handles to it stay valid. Text,
// parent and row are read from the loaded form before setOwn() replaces it.
IniNode::Own &IniDocument::ownOf(IniNode *node)
{
    if (!node->isLoaded())
        return *node->own();
    IniNode::Own &own = *m_arena->owns.allocate(1);
    const QByteArrayView text = node->text();
    own.line = IniLine::fromSpan(text.data(), text.size());
    own.parent = node->loadedParent();
    node->setOwn(&own, node->storedRow());
    return own;
}

IniNode::Children &IniDocument::childrenOf(IniNode::Own &own)
{
    if (!own.children)
        own.children = std::make_unique<IniNode::Children>();
    return *own.children;
}

// A loaded line stores its offset, size and row but no parent, so it depends on its place in the
// run. Before siblings are added, removed or renumbered, each gets a record that names the parent.
// Clearing loadedLines makes later calls return at once.
void IniDocument::settleChildren(IniNode *parent)
{
    IniNode::Children *children = parent->children();
    if (!children || !children->loadedLines)
        return;
    children->loadedLines = false;
    for (int row = 0; row < children->count; ++row)
        ownOf(parent->child(row));
}

// The caller provides count + 2 nodes, or one when count is 0. For three lines, nodes[0] is the
// parent, nodes[1] holds the base pointer and the count 3, and nodes[2] to nodes[4] are the lines
// with rows 0 to 2.
IniNode::Own &IniDocument::layOut(IniNode *nodes, const QByteArrayView *lines, int count, int row,
                                  quint32 flags)
{
    IniNode::Own &own = *m_arena->owns.allocate(1);
    nodes[0].setOwn(&own, row, flags);
    IniNode::Children &children = childrenOf(own);
    children.count = count;
    children.size = 1 + count;
    if (count == 0)
        return own;
    // Offsets count from the first line of the run, not from the start of the file, so a section
    // far into a very large file can still have loaded lines. The lines must come from one buffer
    // in ascending order.
    const char *const base = lines[0].data();
    nodes[1].setPointer(base);
    nodes[1].m_word = quint32(count);
    for (int i = 0; i < count; ++i) {
        IniNode &node = nodes[i + 2];
        const qsizetype offset = lines[i].data() - base;
        const qsizetype size = lines[i].size();
        if (offset <= qsizetype(UINT32_MAX) && size <= qsizetype(UINT32_MAX)) {
            node.setLoaded(quint32(offset), quint32(size), i);
            children.loadedLines = true;
            continue;
        }
        // Too far from the base or too long for a loaded line's words.
        IniNode::Own &line = *m_arena->owns.allocate(1);
        line.line = IniLine::fromSpan(lines[i].data(), size);
        line.parent = nodes;
        node.setOwn(&line, i);
    }
    return own;
}

namespace {

// The positions of LF and CR in a file's bytes, in order, found sixteen bytes at a time.
class LineBreaks
{
public:
    LineBreaks(const char *data, qsizetype size) : m_data(data), m_size(size) { load(0); }

    // The next position, or the size once there are none left.
    qsizetype next()
    {
        while (m_bits == 0) {
            if (m_block + 16 >= m_size)
                return m_size;
            load(m_block + 16);
        }
        // Bit i stands for byte i of the block: bits 1100 in the block at 16 give 18, and once the
        // lowest set bit is cleared, the next call gives 19.
        const qsizetype at = m_block + std::countr_zero(m_bits);
        m_bits &= m_bits - 1;
        return at;
    }

private:
    void load(qsizetype block)
    {
        m_block = block;
        m_bits = 0;
        const qsizetype n = std::min<qsizetype>(16, m_size - block);
#if defined(__SSE2__)
        // Only a full block is read with one instruction; the shorter one at the end goes byte by
        // byte, as a wide read would run past the data.
        if (n == 16) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_data + block));
            const __m128i any = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
            m_bits = unsigned(_mm_movemask_epi8(any));
            return;
        }
#endif
        for (qsizetype i = 0; i < n; ++i) {
            const char c = m_data[block + i];
            if (c == '\n' || c == '\r')
                m_bits |= 1u << i;
        }
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_block = 0;
    unsigned m_bits = 0;
};

} // namespace

void IniDocument::setContent(QByteArray fileBytes, Encoding encoding)
{
    notify([](IniDocumentObserver *o) { o->documentAboutToBeReset(); });
    releaseTree();
    m_buffer = std::move(fileBytes);
    m_encoding = encoding;

    // Taken after the move, because loaded lines point into the bytes of m_buffer for as long as
    // they are loaded.
    const char *const data = m_buffer.constData();
    const qsizetype size = m_buffer.size();

    std::vector<IniNode *> top;
    int total = 0;
    // Top-level lines with lines under them.
    int nested = 0;
    // The lines of the section being read (or of the top level before the first section), laid
    // out as a run of nodes once it ends.
    std::vector<QByteArrayView> lines;
    QByteArrayView header;
    // Runs at each header, for the lines before it, and once after the last line. The first run
    // has no header and settles m_root, so the sections made later get the right parent. For
    // "a=1", "[S]", "b=2", "c=3" it runs twice: total becomes 1, then 4, with S in row 1 and
    // nested 1.
    auto close = [&] {
        const int n = int(lines.size());
        total += n;
        if (header.isNull()) {
            if (n > 0) {
                m_root = m_arena->nodes.allocate(n + 2);
                layOut(m_root, lines.data(), n, 0, IniNode::kRoot);
                for (int i = 0; i < n; ++i)
                    top.push_back(m_root + 2 + i);
            }
        } else {
            IniNode *section = m_arena->nodes.allocate(n > 0 ? n + 2 : 1);
            IniNode::Own &own = layOut(section, lines.data(), n, int(top.size()), 0);
            own.line = IniLine::fromSpan(header.data(), header.size());
            own.parent = m_root;
            if (n > 0) {
                // A section without lines stays a leaf: it has no run and is not counted as
                // nested.
                own.children->run = section + 2;
                ++nested;
            }
            top.push_back(section);
            ++total;
        }
        lines.clear();
    };
    auto takeLine = [&](qsizetype start, qsizetype length) {
        if (length <= 0)
            return;
        const QByteArrayView line(data + start, length);
        if (ProfileNames::isSectionHeader(line)) {
            close();
            header = line;
        } else {
            lines.push_back(line);
        }
    };

    // CR LF, LF and a lone CR each end a line, as for the profile functions; the empty line
    // between the CR and the LF of a pair is skipped like any other.
    LineBreaks breaks(data, size);
    // For "a", CR, LF, "b" the breaks are at 1 and 2 and the end is 4: this takes "a", then an
    // empty line that is dropped, then "b". The end of the data closes the last line, with or
    // without a line break there.
    for (qsizetype start = 0;;) {
        const qsizetype at = breaks.next();
        takeLine(start, at - start);
        if (at == size)
            break;
        start = at + 1;
    }
    close();
    IniNode::Children &roots = *m_root->children();
    // The top level needs a list of pointers, since the lines of a section lie between its header
    // and the next one.
    roots.list = std::make_unique_for_overwrite<IniNode *[]>(top.size());
    std::copy(top.begin(), top.end(), roots.list.get());
    roots.count = roots.capacity = int(top.size());
    roots.size = 1 + total;
    roots.nested = nested;
    notify([](IniDocumentObserver *o) { o->documentReset(); });
}

int IniDocument::count() const
{
    // The size of the root includes the root itself.
    return m_root->size() - 1;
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

// Tree order: the first child, else the next sibling, else the next sibling of the nearest
// ancestor that has one. The neighbour in the run can be used for a loaded line because
// settleChildren() unloads the siblings before their order changes.
IniNode *IniDocument::next(const IniNode *node) const
{
    if (!node)
        return nullptr;
    // Most lines are loaded ones, followed by the next of their run.
    if (node->isLoaded()) {
        if (IniNode *sibling = node->nextLoaded())
            return sibling;
    } else if (node->hasChildren()) {
        return node->child(0);
    }
    for (const IniNode *n = node; n != m_root;) {
        const IniNode *p = n->up();
        const IniNode::Children &siblings = *p->children();
        const int row = n->storedRow() + 1;
        if (row < siblings.count)
            return siblings.run ? siblings.run + row : siblings.list[row];
        n = p;
    }
    return nullptr;
}

IniNode *IniDocument::previous(const IniNode *node) const
{
    if (!node)
        return nullptr;
    // The line before a first child is its parent, or nullptr at the very first line; otherwise it
    // is the deepest last line under the previous sibling.
    if (node->row() == 0)
        return node->parent();
    IniNode *n = node->up()->child(node->row() - 1);
    while (n->hasChildren())
        n = n->child(n->childCount() - 1);
    return n;
}

// Adds up the sizes of the earlier siblings on each level, and one for each ancestor below the
// root. With "a=1", "[S]", "b=2", "c=3", the last line gets 1 for "b=2", 1 for S and 1 for "a=1",
// so 3, counted from 0.
int IniDocument::position(const IniNode *node) const
{
    int pos = 0;
    for (const IniNode *n = node; n != m_root; n = n->up()) {
        const IniNode *p = n->up();
        const int row = n->storedRow();
        // Without nested siblings each has size 1, so the row is already their sum.
        if (p->children()->nested == 0)
            pos += row;
        else
            for (int i = 0; i < row; ++i)
                pos += p->child(i)->size();
        if (p != m_root)
            ++pos;
    }
    return pos;
}

// The reverse of position(). For 3 in that example, "a=1" leaves 2, which falls within the size 3
// of S; the header itself takes one more, and child 1 of S is the answer.
IniNode *IniDocument::nodeAt(int position) const
{
    if (position < 0 || position >= count())
        return nullptr;
    const IniNode *p = m_root;
    for (;;) {
        if (p->children()->nested == 0)
            return p->child(position);
        // Needs no upper bound, as position is below the total size of the children here.
        for (int i = 0;; ++i) {
            IniNode *c = p->child(i);
            if (position < c->size()) {
                if (position == 0)
                    return c;
                --position;
                p = c;
                break;
            }
            position -= c->size();
        }
    }
}

bool IniDocument::contains(const IniNode *node) const
{
    return node && node != m_root && node->row() >= 0;
}

// A node counts as under itself, so move() refuses to put a line into itself; nullptr is under
// nothing, so a move to the top level passes.
bool IniDocument::isUnder(const IniNode *node, const IniNode *ancestor)
{
    for (const IniNode *n = node; n; n = n->parent()) {
        if (n == ancestor)
            return true;
    }
    return false;
}

// Afterwards the children are in a list, even if they were a run with room enough. The nodes stay
// where they are and the list points to them. A run of 10 that gets a line has capacity 11; the
// next insertion makes it 22.
void IniDocument::reserve(IniNode::Children &children, int count)
{
    if (!children.run && count <= children.capacity)
        return;
    // Exact when a run becomes a list, so that one edit in a section costs no spare room.
    const int capacity = children.run ? count : std::max(count, children.capacity * 2);
    auto list = std::make_unique<IniNode *[]>(std::size_t(capacity));
    for (int i = 0; i < children.count; ++i)
        list[std::size_t(i)] = children.run ? children.run + i : children.list[std::size_t(i)];
    children.list = std::move(list);
    children.capacity = capacity;
    children.run = nullptr;
}

void IniDocument::resize(IniNode *parent, int delta)
{
    for (IniNode *p = parent; p; p = p->own()->parent)
        p->children()->size += delta;
}

// True only while the lines are still the run that was loaded, with no text changed and no line
// put under one of them.
bool IniDocument::childrenAsLoaded(const IniNode *parent)
{
    const IniNode::Children *c = parent ? parent->children() : nullptr;
    return c && c->run && !c->runChanged;
}

void IniDocument::markRunChanged(const IniNode *node)
{
    const IniNode *parent = node->up();
    if (IniNode::Children *siblings = parent ? parent->children() : nullptr)
        siblings->runChanged = true;
}

void IniDocument::attach(IniNode *parent, int row, IniNode *node)
{
    // The parent may itself be a line of a run, which is no longer as loaded once something hangs
    // under it.
    markRunChanged(parent);
    settleChildren(parent);
    IniNode::Own &own = ownOf(parent);
    // A leaf that gets its first child is one more nested node under its own parent.
    if ((!own.children || own.children->count == 0) && own.parent)
        ++own.parent->children()->nested;
    IniNode::Children &siblings = childrenOf(own);
    reserve(siblings, siblings.count + 1);
    IniNode **list = siblings.list.get();
    std::copy_backward(list + row, list + siblings.count, list + siblings.count + 1);
    list[row] = node;
    ++siblings.count;
    for (int i = row; i < siblings.count; ++i)
        list[i]->setRow(i);
    // The node must have a record by now: newNode() makes one, and for a moved line detach() has
    // settled its siblings and itself.
    node->own()->parent = parent;
    if (node->hasChildren())
        ++siblings.nested;
    resize(parent, node->size());
}

void IniDocument::detach(IniNode *node)
{
    IniNode *parent = node->up();
    settleChildren(parent);
    IniNode::Children &siblings = *parent->children();
    reserve(siblings, siblings.count);
    IniNode **list = siblings.list.get();
    const int row = node->row();
    std::copy(list + row + 1, list + siblings.count, list + row);
    --siblings.count;
    for (int i = row; i < siblings.count; ++i)
        list[i]->setRow(i);
    if (node->hasChildren())
        --siblings.nested;
    // A parent that lost its last child is a leaf again; the root has no parent whose count could
    // change.
    if (siblings.count == 0 && parent->own()->parent)
        --parent->own()->parent->children()->nested;
    resize(parent, -node->size());
    node->own()->parent = nullptr;
}

IniNode *IniDocument::insert(IniNode *parent, int row, IniLine line)
{
    if (parent && !contains(parent))
        return nullptr;
    IniNode *p = rootOf(parent);
    // A row out of range is moved to the nearest end, and observers are told the corrected one.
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
    // Read before detach(), which clears the parent; observers need both once the node has gone.
    IniNode *parent = node->parent();
    const int row = node->row();
    detach(node);
    // The nodes stay in the arena as removed ones, so stale handles read as removed.
    std::vector<IniNode *> pending{node};
    while (!pending.empty()) {
        IniNode *n = pending.back();
        pending.pop_back();
        // The children are collected before the record that lists them is reset.
        for (int i = 0; i < n->childCount(); ++i)
            pending.push_back(n->child(i));
        if (IniNode::Own *own = n->isLoaded() ? nullptr : n->own()) {
            own->children.reset();
            own->line = IniLine();
            own->parent = nullptr;
        }
        n->setOwn(nullptr, 0);
    }
    notify([&](IniDocumentObserver *o) { o->nodeRemoved(parent, row); });
}

bool IniDocument::move(IniNode *node, IniNode *newParent, int row)
{
    if (!contains(node) || (newParent && !contains(newParent)) || isUnder(newParent, node))
        return false;
    IniNode *target = rootOf(newParent);
    const bool sameParent = target == node->up();
    // row is the place after the node has been taken out: among three siblings the last place is
    // 2, not 3.
    const int limit = target->childCount() - (sameParent ? 1 : 0);
    if (row < 0 || row > limit)
        return false;
    // Staying in place counts as success, but observers hear nothing.
    if (sameParent && row == node->row())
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
    notify([&](IniDocumentObserver *o) { o->nodeTextAboutToChange(node); });
    markRunChanged(node);
    // The line keeps its row, its parent and the lines under it; only its text is replaced.
    ownOf(node).line = IniLine(std::move(text));
    notify([&](IniDocumentObserver *o) { o->nodeTextChanged(node); });
}
