#include "document/GameReading.h"

#include "document/IniDocument.h"
#include "platform/ProfileNames.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstring>

namespace {

using ProfileNames::isBlank;
using ProfileNames::trimmed;

QByteArray folded(QByteArrayView name)
{
    QByteArray out(name.size(), Qt::Uninitialized);
    char *to = out.data();
    for (qsizetype i = 0; i < name.size(); ++i)
        to[i] = char(ProfileNames::kUpper[uchar(name[i])]);
    return out;
}

QByteArrayView headerName(QByteArrayView headerText)
{
    return ProfileNames::sectionName(trimmed(headerText));
}

// Of the name folded, without a copy of it: headers are many, and most names occur once.
size_t nameHash(QByteArrayView name)
{
    quint64 h = 14695981039346656037ull;
    for (const char c : name) {
        h ^= ProfileNames::kUpper[uchar(c)];
        h *= 1099511628211ull;
    }
    return size_t(h);
}

bool isComment(QByteArrayView trimmedText)
{
    return trimmedText.startsWith(';') || trimmedText.startsWith("//");
}

// A key line as the game sees it: its trimmed, folded key name; nothing for a comment or a line
// without "=".
std::optional<QByteArray> keyOf(QByteArrayView text)
{
    const QByteArrayView t = trimmed(text);
    const qsizetype equals = t.indexOf('=');
    if (equals < 0 || isComment(t))
        return std::nullopt;
    return folded(trimmed(t.first(equals)));
}

// Bytes a first line may carry before its "[" without the game seeing the header: a byte-order
// mark, or other bytes that are no printable ASCII.
std::optional<QByteArrayView> hiddenHeaderText(QByteArrayView text)
{
    qsizetype i = 0;
    bool hidden = false;
    for (; i < text.size(); ++i) {
        const uchar c = uchar(text[i]);
        if (isBlank(char(c)))
            continue;
        if (c < 0x20 || c >= 0x7F) {
            hidden = true;
            continue;
        }
        break;
    }
    if (!hidden || i >= text.size() || text[i] != '[' || text.indexOf(']', i) < 0)
        return std::nullopt;
    return text.sliced(i);
}

QVarLengthArray<int, 8> rowPath(const IniNode *node)
{
    QVarLengthArray<int, 8> path;
    for (const IniNode *n = node; n; n = n->parent())
        path.append(n->row());
    std::reverse(path.begin(), path.end());
    return path;
}

// Whether a comes before b in tree order.
bool precedes(const IniNode *a, const IniNode *b)
{
    const auto pa = rowPath(a);
    const auto pb = rowPath(b);
    return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
}

// The first node after node and everything under it.
const IniNode *nextAfterSubtree(const IniDocument &document, const IniNode *node)
{
    for (const IniNode *n = node; n; n = n->parent()) {
        if (const IniNode *sibling = document.child(n->parent(), n->row() + 1))
            return sibling;
    }
    return nullptr;
}

} // namespace

GameReading::GameReading(IniDocument &document) : m_document(&document)
{
    m_document->addObserver(this);
    rebuild();
}

GameReading::~GameReading()
{
    if (m_document)
        m_document->removeObserver(this);
}

bool GameReading::isHeader(QByteArrayView text)
{
    return ProfileNames::isSectionHeader(trimmed(text));
}

void GameReading::rebuild()
{
    documentAboutToBeReset();
    if (!m_document)
        return;
    const int rows = m_document->childCount(nullptr);
    m_headers.reserve(rows);
    m_byName.reserve(rows);
    // The lines under the top-level ones are looked at later, as far down as the lines asked
    // about: a header among them is rare, and a search through them all costs what the load does.
    for (int row = 0; row < rows; ++row) {
        const IniNode *top = m_document->child(nullptr, row);
        if (isHeader(top->text()))
            addHeader(top, false);
    }
    m_unscanned = m_document->first();
    updateHiddenHeader();
    m_touchedBeforeFirst = false;
}

void GameReading::scanUpTo(const IniNode *node) const
{
    if (!m_unscanned || !node)
        return;
    const int row = node->topLevelAncestor()->row();
    while (m_unscanned && m_unscanned->row() <= row) {
        const IniNode *top = m_unscanned;
        m_unscanned = m_document->child(nullptr, top->row() + 1);
        if (top->hasChildren())
            scanChildren(top);
    }
}

void GameReading::scanChildren(const IniNode *parent) const
{
    const int count = parent->childCount();
    if (!IniDocument::childrenAsLoaded(parent)) {
        for (int row = 0; row < count; ++row) {
            const IniNode *node = parent->child(row);
            if (isHeader(node->text()) && !m_headers.contains(node))
                addHeader(node, true);
            if (node->hasChildren())
                scanChildren(node);
        }
        return;
    }
    // The lines lie side by side in the file's bytes: one search for "[" over all of them finds
    // the few that may start a section.
    const char *begin = parent->child(0)->text().data();
    const IniNode *lastNode = parent->child(count - 1);
    const char *end = lastNode->text().data() + lastNode->text().size();
    const char *p = begin;
    int low = 0;
    while (p < end) {
        const auto *bracket = static_cast<const char *>(std::memchr(p, '[', std::size_t(end - p)));
        if (!bracket)
            break;
        const char *start = bracket;
        while (start > begin && isBlank(start[-1]))
            --start;
        p = bracket + 1;
        if (start != begin && start[-1] != '\n' && start[-1] != '\r')
            continue;
        // The line that starts there.
        int lo = low;
        int hi = count - 1;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (parent->child(mid)->text().data() <= start)
                lo = mid;
            else
                hi = mid - 1;
        }
        const IniNode *node = parent->child(lo);
        low = lo;
        if (node->text().data() == start && !m_headers.contains(node))
            addHeader(node, true);
    }
}

void GameReading::addHeader(const IniNode *node, bool inOrder) const
{
    const size_t name = nameHash(headerName(node->text()));
    m_headers.insert(node, name);
    Headers &list = m_byName[name];
    if (!inOrder)
        list.append(node);
    else
        list.insert(std::lower_bound(list.begin(), list.end(), node, precedes), node);
    if (!m_first || (inOrder && precedes(node, m_first)))
        m_first = node;
}

void GameReading::removeHeader(const IniNode *node)
{
    const auto it = m_headers.constFind(node);
    if (it == m_headers.cend())
        return;
    const size_t name = *it;
    m_headers.erase(it);
    dropSection(node);
    auto list = m_byName.find(name);
    if (list != m_byName.end()) {
        list->removeOne(node);
        if (list->isEmpty())
            m_byName.erase(list);
    }
    touchName(name);
    if (node == m_first)
        m_first = nullptr; // found again once the edit is done
}

void GameReading::removeHeadersUnder(const IniNode *node)
{
    removeHeader(node);
    for (int row = 0; row < node->childCount(); ++row)
        removeHeadersUnder(node->child(row));
}

void GameReading::addHeadersUnder(const IniNode *node)
{
    addHeaderTouching(node);
    for (int row = 0; row < node->childCount(); ++row)
        addHeadersUnder(node->child(row));
}

void GameReading::addHeaderTouching(const IniNode *node)
{
    if (!isHeader(node->text()))
        return;
    // A search of the lines around it may have found it already.
    if (!m_headers.contains(node))
        addHeader(node, true);
    touch(node);
    touchName(m_headers.value(node));
}

const IniNode *GameReading::firstHeaderFrom(const IniNode *from) const
{
    for (const IniNode *n = from; n; n = m_document->next(n)) {
        if (n->isTopLevel())
            scanUpTo(n);
        if (m_headers.contains(n))
            return n;
    }
    return nullptr;
}

void GameReading::updateHiddenHeader()
{
    const IniNode *first = m_document ? m_document->first() : nullptr;
    const IniNode *hidden =
        first && !isHeader(first->text()) && hiddenHeaderText(first->text()) ? first : nullptr;
    if (hidden != m_hidden) {
        m_hidden = hidden;
        m_touchedBeforeFirst = true;
    }
}

const IniNode *GameReading::ownerOf(const IniNode *node, bool remember) const
{
    if (!node || !m_first || (node != m_first && precedes(node, m_first)))
        return nullptr;
    scanUpTo(node);
    if (m_headers.contains(node))
        return node;
    if (const auto it = m_owner.constFind(node); it != m_owner.cend())
        return *it;
    for (const IniNode *n = m_document->previous(node); n; n = m_document->previous(n)) {
        if (m_headers.contains(n)) {
            // Its other lines are asked about next, as a repaint goes down the rows.
            if (remember)
                section(n);
            return n;
        }
    }
    return nullptr;
}

const IniNode *GameReading::firstOfName(size_t name, QByteArrayView text) const
{
    const auto it = m_byName.constFind(name);
    if (it == m_byName.cend())
        return nullptr;
    for (const IniNode *header : *it) {
        if (ProfileNames::sameName(headerName(header->text()), text))
            return header;
    }
    return nullptr;
}

const IniNode *GameReading::firstOfName(const IniNode *header) const
{
    return firstOfName(m_headers.value(header), headerName(header->text()));
}

const GameReading::Section &GameReading::section(const IniNode *header) const
{
    auto it = m_sections.find(header);
    if (it != m_sections.end())
        return *it;
    Section s;
    for (const IniNode *n = m_document->next(header); n; n = m_document->next(n)) {
        if (n->isTopLevel())
            scanUpTo(n);
        if (m_headers.contains(n))
            break;
        s.lines.append(n);
        m_owner.insert(n, header);
        const QByteArrayView t = trimmed(n->text());
        if (t.isEmpty() || isComment(t))
            continue;
        const qsizetype equals = t.indexOf('=');
        if (equals < 0) {
            s.marks.insert(n, Mark{Reason::NoEquals, nullptr});
            continue;
        }
        const QByteArray key = folded(trimmed(t.first(equals)));
        const auto earlier = s.keys.constFind(key);
        if (earlier != s.keys.cend())
            s.marks.insert(n, Mark{Reason::KeySetEarlier, *earlier});
        else
            s.keys.insert(key, n);
    }
    return *m_sections.insert(header, std::move(s));
}

void GameReading::dropSection(const IniNode *header) const
{
    const auto it = m_sections.find(header);
    if (it == m_sections.end())
        return;
    for (const IniNode *line : std::as_const(it->lines)) {
        if (const auto owner = m_owner.find(line); owner != m_owner.end() && *owner == header)
            m_owner.erase(owner);
    }
    m_sections.erase(it);
}

GameReading::Mark GameReading::mark(const IniNode *node) const
{
    if (!m_document || !m_document->contains(node))
        return {};
    if (node == m_hidden)
        return {Reason::HiddenHeader, nullptr};

    const IniNode *owner = ownerOf(node);
    if (!owner)
        return {Reason::BeforeFirstSection, nullptr};
    const IniNode *first = firstOfName(owner);
    if (first != owner)
        return {Reason::RepeatedSection, first};
    if (node == owner)
        return {};
    return section(owner).marks.value(node);
}

const IniNode *GameReading::readLine(const IniNode *node) const
{
    if (!m_document || !m_document->contains(node))
        return nullptr;
    const std::optional<QByteArray> key = keyOf(node->text());
    if (!key)
        return nullptr;
    const IniNode *first = nullptr;
    if (const IniNode *owner = ownerOf(node)) {
        first = firstOfName(owner);
    } else if (m_hidden && node != m_hidden) {
        // The lines under a hidden header are meant for its section.
        const QByteArrayView name = headerName(*hiddenHeaderText(m_hidden->text()));
        first = firstOfName(nameHash(name), name);
    }
    return first ? section(first).keys.value(*key, nullptr) : nullptr;
}

std::optional<QByteArray> GameReading::effectiveValue(const IniNode *node) const
{
    const IniNode *line = readLine(node);
    if (!line)
        return std::nullopt;
    const QByteArrayView text = line->text();
    return ProfileNames::withoutQuotes(trimmed(text.sliced(text.indexOf('=') + 1))).toByteArray();
}

const IniNode *GameReading::gameLine(const IniNode *node) const
{
    const Mark m = mark(node);
    if (m.reason == Reason::Read)
        return nullptr;
    if (const IniNode *line = readLine(node))
        return line;
    return m.reason == Reason::RepeatedSection && !keyOf(node->text()) ? m.other : nullptr;
}

void GameReading::touch(const IniNode *header)
{
    if (!header) {
        m_touchedBeforeFirst = true;
        return;
    }
    dropSection(header);
    if (!m_touched.contains(header))
        m_touched.append(header);
}

void GameReading::touchName(size_t name)
{
    // Which section of the name is the first may have changed, and every one names it.
    for (const IniNode *header : m_byName.value(name))
        touch(header);
}

void GameReading::touchAround(const IniNode *node)
{
    touch(ownerOf(node, false));
    touch(ownerOf(m_document->previous(node), false));
}

const IniNode *GameReading::lastLineOf(const IniNode *header) const
{
    const IniNode *last = header;
    for (const IniNode *n = m_document->next(header); n; n = m_document->next(n)) {
        if (n->isTopLevel())
            scanUpTo(n);
        if (m_headers.contains(n))
            break;
        last = n;
    }
    return last;
}

void GameReading::flushTouched()
{
    if (!m_first && !m_headers.isEmpty())
        m_first = firstHeaderFrom(m_document->first());
    updateHiddenHeader();
    const QList<const IniNode *> touched = std::exchange(m_touched, {});
    // The views ask about lines while a line is being removed or moved, before the tree has
    // changed: what they made us look at then is stale now.
    for (const IniNode *header : touched)
        dropSection(header);
    const bool beforeFirst = std::exchange(m_touchedBeforeFirst, false);
    if (!marksChanged)
        return;
    if (beforeFirst && m_document->first() && m_document->first() != m_first) {
        const IniNode *last = m_first ? m_document->previous(m_first) : m_document->last();
        marksChanged(m_document->first(), last);
    }
    for (const IniNode *header : touched) {
        if (m_document->contains(header) && m_headers.contains(header))
            marksChanged(header, lastLineOf(header));
    }
}

void GameReading::documentAboutToBeReset()
{
    m_headers.clear();
    m_byName.clear();
    m_sections.clear();
    m_owner.clear();
    m_touched.clear();
    m_first = nullptr;
    m_hidden = nullptr;
    m_unscanned = nullptr;
}

void GameReading::documentReset()
{
    rebuild();
}

void GameReading::nodeInserted(IniNode *node)
{
    touchAround(node);
    addHeadersUnder(node);
    flushTouched();
}

void GameReading::nodeAboutToBeRemoved(IniNode *node)
{
    // A line moved or removed before its turn: what is under it is looked at now, or never.
    if (node == m_unscanned)
        m_unscanned = m_document->child(nullptr, node->row() + 1);
    touchAround(node);
    const bool hadFirst = m_first != nullptr;
    removeHeadersUnder(node);
    // The first header after the lines that go.
    if (hadFirst && !m_first)
        m_first = firstHeaderFrom(nextAfterSubtree(*m_document, node));
}

void GameReading::nodeRemoved(IniNode *, int)
{
    flushTouched();
}

void GameReading::nodeAboutToBeMoved(IniNode *node, IniNode *, int)
{
    nodeAboutToBeRemoved(node);
}

void GameReading::nodeMoved(IniNode *node)
{
    touchAround(node);
    addHeadersUnder(node);
    flushTouched();
}

void GameReading::nodeTextChanged(IniNode *node)
{
    touchAround(node);
    removeHeader(node);
    if (!m_first && !m_headers.isEmpty())
        m_first = firstHeaderFrom(m_document->first());
    touchAround(node);
    addHeaderTouching(node);
    flushTouched();
}

void GameReading::documentDestroyed()
{
    documentAboutToBeReset();
    m_document = nullptr;
}
