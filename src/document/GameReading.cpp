/*
 * Works out which lines of an INI tree a game gets when it asks for a section and a key: the first
 * section of a name counts and, in it, the first line of a key. Headers are indexed by a hash of
 * their folded name, and the blocks under top-level lines are searched only as far as needed. What
 * is known about a section is built on demand and dropped at each edit. Calls before an edit note
 * the sections it affects; calls after it mend the index, and flushTouched reports the lines whose
 * marks may differ.
 */
#include "document/GameReading.h"

#include "document/IniDocument.h"
#include "platform/CodePage.h"
#include "platform/ProfileNames.h"

#include <QString>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>

namespace {

using ProfileNames::isBlank;
using ProfileNames::trimmed;

constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";

// Without a call: every header is asked this when a file loads.
bool startsWithUtf8Mark(QByteArrayView text)
{
    return text.size() >= 3 && uchar(text[0]) == 0xEF && uchar(text[1]) == 0xBB &&
           uchar(text[2]) == 0xBF;
}

// The result is the key into a section's map of names, so each lookup there must fold its name in
// the same way.
QByteArray folded(QByteArrayView name)
{
    QByteArray out(name.size(), Qt::Uninitialized);
    char *to = out.data();
    for (qsizetype i = 0; i < name.size(); ++i)
        to[i] = char(ProfileNames::kUpper[uchar(name[i])]);
    return out;
}

// Of the name folded, without a copy of it: headers are many, and most names occur once.
size_t nameHash(QByteArrayView name)
{
    // This is 64-bit FNV-1a. Different names can share a hash, so firstOfName confirms each hit
    // with sameName.
    quint64 h = 14695981039346656037ull;
    for (const char c : name) {
        h ^= ProfileNames::kUpper[uchar(c)];
        h *= 1099511628211ull;
    }
    return size_t(h);
}

// Expects the blanks cut off already; a leading one would hide the comment sign.
bool isComment(QByteArrayView trimmedText)
{
    return trimmedText.startsWith(';') || trimmedText.startsWith("//");
}

// Rows from the top level down: the third child of the first top-level line gives {0, 2}.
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
    // A parent's path is a prefix of its children's and so sorts before them: {2}, {2, 0}, {3}.
    // Both lines must be in the tree, or their rows mean nothing.
    const auto pa = rowPath(a);
    const auto pb = rowPath(b);
    return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
}

} // namespace

GameReading::GameReading(IniDocument &document) : m_document(&document)
{
    m_document->addObserver(this);
    rebuild();
}

GameReading::~GameReading()
{
    // Null once documentDestroyed has run, when there is no document left to leave.
    if (m_document)
        m_document->removeObserver(this);
}

QByteArrayView GameReading::gameText(const IniNode *node) const
{
    const QByteArrayView text = node->text();
    // On any line but the first the mark stays part of the text, which can keep the line from
    // being a header.
    if (startsWithUtf8Mark(text) && node == m_document->first())
        return text.sliced(kUtf8Mark.size());
    return text;
}

// Judges by the text as it stands, while isKnownHeader goes by the index. Between an edit and the
// mending of the index the two can differ.
bool GameReading::isHeaderLine(const IniNode *node) const
{
    return ProfileNames::isSectionHeader(trimmed(gameText(node)));
}

QByteArrayView GameReading::headerName(const IniNode *header) const
{
    return ProfileNames::beforeNul(ProfileNames::sectionName(trimmed(gameText(header))));
}

bool GameReading::isUtf8() const
{
    const IniNode *first = m_document ? m_document->first() : nullptr;
    return first && startsWithUtf8Mark(first->text());
}

// The index does count such a line as a header, because gameText takes the mark off.
bool GameReading::windowsMissesHeader(const IniNode *node) const
{
    return m_document && m_document->contains(node) && node == m_document->first() && isUtf8() &&
           isKnownHeader(node);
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
        if (isHeaderLine(top))
            addHeader(top, false);
        // An edited tree may hold a header under a line before the first top-level one.
        else if (!m_first && top->hasChildren())
            m_firstKnown = false;
    }
    // No block has been searched yet. From here on, the blocks before m_unscanned are those whose
    // headers are in the index.
    m_unscanned = m_document->first();
    m_firstLine = m_document->first();
}

// Searches the blocks from m_unscanned down to node's own, that one included. With m_unscanned at
// row 2 and node under row 4, rows 2, 3 and 4 are searched and m_unscanned ends at row 5.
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

// Has to run before node leaves its place. Its block is searched so that headersUnder finds all
// its headers, and m_unscanned steps off a line that may be about to go.
void GameReading::scanBefore(const IniNode *node)
{
    if (!m_unscanned)
        return;
    const IniNode *top = node->topLevelAncestor();
    if (top->row() < m_unscanned->row())
        return;
    if (top == m_unscanned)
        m_unscanned = m_document->child(nullptr, top->row() + 1);
    // Scanned again in its turn if it stays behind m_unscanned, which finds nothing new.
    if (top->hasChildren())
        scanChildren(top);
}

// parent must have children: the search over the bytes takes child(0) without a test.
void GameReading::scanChildren(const IniNode *parent) const
{
    const int count = parent->childCount();
    // In an edited block the lines need not lie side by side in memory and may have children of
    // their own, so each is tested by itself.
    if (!IniDocument::childrenAsLoaded(parent)) {
        for (int row = 0; row < count; ++row) {
            const IniNode *node = parent->child(row);
            if (!isKnownHeader(node) && isHeaderLine(node))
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
        // Blanks before the bracket belong to its line: for "  [A]" at the start of the block the
        // bracket is at 2 and start goes back to 0.
        const char *start = bracket;
        while (start > begin && isBlank(start[-1]))
            --start;
        p = bracket + 1;
        // Passes over a bracket in the middle of a line, as in "key=[x]".
        if (start != begin && start[-1] != '\n' && start[-1] != '\r')
            continue;
        // The line that starts there.
        int lo = low;
        // Finds the last child that begins at or before start. The brackets come in rising order,
        // so the child found last time serves as the lower bound.
        int hi = count - 1;
        while (lo < hi) {
            // Rounded up, or the loop would not end: with lo 3 and hi 4, rounding down gives 3 and
            // lo = mid changes nothing.
            const int mid = (lo + hi + 1) / 2;
            if (parent->child(mid)->text().data() <= start)
                lo = mid;
            else
                hi = mid - 1;
        }
        const IniNode *node = parent->child(lo);
        low = lo;
        // A start that is not the first byte of a child is passed over.
        if (node->text().data() == start && !isKnownHeader(node) && isHeaderLine(node))
            addHeader(node, true);
    }
}

// With inOrder, node is put at its place in tree order by a search. Without it, node is appended,
// so the caller must hand the lines over in tree order, as rebuild does. Either way the lists in
// m_byName stay in tree order, which firstOfName relies on.
void GameReading::addHeader(const IniNode *node, bool inOrder) const
{
    const size_t name = nameHash(headerName(node));
    m_headers.insert(node, name);
    Headers &list = m_byName[name];
    // Taken in order, the top-level lines give the first of them first.
    if (!inOrder) {
        list.append(node);
        if (!m_first)
            m_first = node;
        return;
    }
    list.insert(std::lower_bound(list.begin(), list.end(), node, precedes), node);
    // A known first of none means there was no header at all.
    if (m_firstKnown && (!m_first || precedes(node, m_first)))
        m_first = node;
}

// Works from the pointer and the stored hash alone, because by now the line may have a new text, a
// new place or none in the tree. For the same reason the list is searched by removeOne and not by
// tree order.
void GameReading::removeHeader(const IniNode *node)
{
    const auto it = m_headers.constFind(node);
    if (it == m_headers.cend())
        return;
    const size_t name = *it;
    m_headers.erase(it);
    auto list = m_byName.find(name);
    if (list != m_byName.end()) {
        list->removeOne(node);
        if (list->isEmpty())
            m_byName.erase(list);
    }
    touchName(name);
    // m_first may now point to a line that is gone, so it must not be used until firstHeader has
    // looked again.
    if (node == m_first)
        m_firstKnown = false;
}

// Lists only headers the index knows, so scanBefore must have searched the block first.
void GameReading::headersUnder(const IniNode *node, QList<const IniNode *> &out) const
{
    if (isKnownHeader(node))
        out.append(node);
    for (int row = 0; row < node->childCount(); ++row)
        headersUnder(node->child(row), out);
}

// The lines must already be in the tree, as addHeader places them by their rows. A header already
// known is touched but not added twice.
void GameReading::addHeadersUnder(const IniNode *node)
{
    if (!isKnownHeader(node) && isHeaderLine(node))
        addHeader(node, true);
    if (isKnownHeader(node)) {
        touch(node);
        touchName(m_headers.value(node));
    }
    for (int row = 0; row < node->childCount(); ++row)
        addHeadersUnder(node->child(row));
}

const IniNode *GameReading::firstHeader() const
{
    if (m_firstKnown)
        return m_first;
    m_first = nullptr;
    for (const IniNode *n = m_document->first(); n; n = m_document->next(n)) {
        // With nothing indexed and no block left to search, the rest of the walk can find no
        // header.
        if (m_headers.isEmpty() && !m_unscanned)
            break;
        // Searches the block before the walk goes down into it, so that its headers are known when
        // they are met.
        if (n->isTopLevel())
            scanUpTo(n);
        if (isKnownHeader(n)) {
            m_first = n;
            break;
        }
    }
    m_firstKnown = true;
    return m_first;
}

// Gives node itself for a header, and null for null or for a line before the first header. Passing
// false for remember spares building a section that the edit under way would make stale.
const IniNode *GameReading::ownerOf(const IniNode *node, bool remember) const
{
    if (!node)
        return nullptr;
    const IniNode *first = firstHeader();
    if (!first || (node != first && precedes(node, first)))
        return nullptr;
    // Without this, the walk back could pass a header in a block not yet searched and name the
    // wrong section.
    scanUpTo(node);
    if (isKnownHeader(node))
        return node;
    if (const auto it = m_owner.constFind(node); it != m_owner.cend())
        return *it;
    for (const IniNode *n = m_document->previous(node); n; n = m_document->previous(n)) {
        if (isKnownHeader(n)) {
            // Its other lines are asked about next, as a repaint goes down the rows.
            if (remember)
                section(n);
            return n;
        }
    }
    return nullptr;
}

// The first match in the list is the first section of that name in the tree. The search can end at
// upTo, since a section further down cannot be the first; null searches the whole list.
const IniNode *GameReading::firstOfName(size_t name, QByteArrayView text, const IniNode *upTo) const
{
    const auto it = m_byName.constFind(name);
    if (it == m_byName.cend())
        return nullptr;
    for (const IniNode *header : *it) {
        if (ProfileNames::sameName(headerName(header), text))
            return header;
        if (header == upTo)
            break;
    }
    return nullptr;
}

const IniNode *GameReading::firstOfName(const IniNode *header) const
{
    // Every header before it is known once the lines down to it are.
    scanUpTo(header);
    return firstOfName(m_headers.value(header), headerName(header), header);
}

// Reads down to the next header, noting the owner of each line and the first line of each key
// name. A line that is absent from marks has nothing against it within its section. Use the
// reference at once: forget destroys what it refers to.
const GameReading::Section &GameReading::section(const IniNode *header) const
{
    auto it = m_sections.find(header);
    if (it != m_sections.end())
        return *it;
    Section s;
    for (const IniNode *n = m_document->next(header); n; n = m_document->next(n)) {
        if (n->isTopLevel())
            scanUpTo(n);
        if (isKnownHeader(n))
            break;
        m_owner.insert(n, header);
        const QByteArrayView t = trimmed(gameText(n));
        if (t.isEmpty())
            continue;
        // A comment is a key to the reads too, one no game asks for: it gets no mark, and no
        // other line has its name.
        const bool comment = isComment(t);
        const QByteArrayView name = ProfileNames::keyName(t);
        const bool equals = t.contains('=');
        const QByteArray key = folded(name);
        // For "Speed" followed by "Speed=5", the first line takes the name and gets NoEquals. The
        // second gets KeySetEarlier pointing to the first, and readLine finds no value for it.
        const auto earlier = s.keys.constFind(key);
        if (earlier != s.keys.cend()) {
            if (!comment)
                s.marks.insert(n, equals ? Mark{Reason::KeySetEarlier, *earlier}
                                         : Mark{Reason::NoEquals, nullptr});
            continue;
        }
        // A line without "=" takes its name as well: the game gets its default for the name.
        s.keys.insert(key, n);
        if (comment)
            continue;
        if (!equals)
            s.marks.insert(n, Mark{Reason::NoEquals, nullptr});
        else if (!ProfileNames::canBeAskedFor(name))
            s.marks.insert(n, Mark{Reason::CannotBeAskedFor, nullptr});
    }
    return *m_sections.insert(header, std::move(s));
}

// The two go together, since m_owner is filled while the sections are built.
void GameReading::forget()
{
    m_sections.clear();
    m_owner.clear();
}

// The tests go from the file down to the line, and the first that applies wins: in a repeated
// section every line gets RepeatedSection, whatever else is wrong with it.
GameReading::Mark GameReading::mark(const IniNode *node) const
{
    if (!m_document || !m_document->contains(node))
        return {};
    const IniNode *owner = ownerOf(node);
    if (!owner)
        return {Reason::BeforeFirstSection, nullptr};
    const IniNode *first = firstOfName(owner);
    if (first != owner)
        return {Reason::RepeatedSection, first};
    if (!ProfileNames::canBeAskedFor(headerName(owner)))
        return {Reason::CannotBeAskedFor, nullptr};
    if (node == owner)
        return {};
    return section(owner).marks.value(node);
}

// Gives the line whose value the game gets for node's key, which may be node itself. It goes to
// the first section with the owner's name, then to the first line of the key there: with x=1 in
// [A] and x=2 in a second [A], asking about x=2 gives the line x=1.
const IniNode *GameReading::readLine(const IniNode *node) const
{
    if (!m_document || !m_document->contains(node))
        return nullptr;
    const QByteArrayView t = trimmed(gameText(node));
    if (!t.contains('=') || isComment(t) || ProfileNames::isSectionHeader(t))
        return nullptr;
    const IniNode *owner = ownerOf(node);
    const IniNode *first = owner ? firstOfName(owner) : nullptr;
    if (!first || !ProfileNames::canBeAskedFor(headerName(first)))
        return nullptr;
    const QByteArrayView name = ProfileNames::keyName(t);
    if (!ProfileNames::canBeAskedFor(name))
        return nullptr;
    const IniNode *line = section(first).keys.value(folded(name), nullptr);
    // The name may be held by a line without "=", which hides later ones and has no value to give.
    return line && gameText(line).contains('=') ? line : nullptr;
}

const IniNode *GameReading::lineFor(QByteArrayView sectionName, QByteArrayView key) const
{
    if (!m_document)
        return nullptr;
    sectionName = trimmed(sectionName);
    key = trimmed(key);
    if (!ProfileNames::canBeAskedFor(sectionName) || !ProfileNames::canBeAskedFor(key))
        return nullptr;
    // The first section of the name may stand in any block, so all of them are searched before the
    // index is asked.
    scanUpTo(m_document->last());
    const IniNode *first = firstOfName(nameHash(sectionName), sectionName, nullptr);
    if (!first)
        return nullptr;
    const IniNode *line = section(first).keys.value(folded(key), nullptr);
    return line && gameText(line).contains('=') ? line : nullptr;
}

// The mark on the first line decides for the whole file: with it the value is converted from UTF-8
// to the code page, without it the bytes go out as they are.
QByteArray GameReading::valueOf(const IniNode *line) const
{
    const QByteArrayView value = ProfileNames::keyValue(trimmed(gameText(line)));
    if (isUtf8())
        return CodePage::encode(QString::fromUtf8(value));
    return value.toByteArray();
}

// No value at all is nullopt, which keeps it apart from a line whose value is empty.
std::optional<QByteArray> GameReading::effectiveValue(const IniNode *node) const
{
    const IniNode *line = readLine(node);
    return line ? std::optional(valueOf(line)) : std::nullopt;
}

std::optional<QByteArray> GameReading::valueFor(QByteArrayView sectionName,
                                                QByteArrayView key) const
{
    const IniNode *line = lineFor(sectionName, key);
    return line ? std::optional(valueOf(line)) : std::nullopt;
}

// Finds where to go from a line the game skips. A key line leads to the line read in its place, or
// nowhere if there is none. Other lines of a repeated section, its header included, lead to the
// first header of the name.
const IniNode *GameReading::gameLine(const IniNode *node) const
{
    const Mark m = mark(node);
    if (m.reason == Reason::Read)
        return nullptr;
    if (const IniNode *line = readLine(node))
        return line;
    const QByteArrayView t = trimmed(gameText(node));
    const bool keyLine = t.contains('=') && !isComment(t);
    return m.reason == Reason::RepeatedSection && !keyLine ? m.other : nullptr;
}

// Null stands for the lines before the first header.
void GameReading::touch(const IniNode *header)
{
    if (!header) {
        m_touchedBeforeFirst = true;
        return;
    }
    if (!m_touched.contains(header))
        m_touched.append(header);
}

void GameReading::touchName(size_t name)
{
    // Which section of the name is the first may have changed, and every one names it.
    for (const IniNode *header : m_byName.value(name))
        touch(header);
}

// The section of the line before counts too: where node is or becomes a header, that section ends
// and the lines below change hands.
void GameReading::touchAround(const IniNode *node)
{
    touch(ownerOf(node, false));
    touch(ownerOf(m_document->previous(node), false));
}

// Gives header itself when its section has no lines.
const IniNode *GameReading::lastLineOf(const IniNode *header) const
{
    const IniNode *last = header;
    for (const IniNode *n = m_document->next(header); n; n = m_document->next(n)) {
        if (n->isTopLevel())
            scanUpTo(n);
        if (isKnownHeader(n))
            break;
        last = n;
    }
    return last;
}

void GameReading::flushTouched()
{
    // The views ask about lines while one is being removed or moved, before the tree has
    // changed: what they made us look at then is stale now.
    forget();
    // Both are emptied before marksChanged runs, so anything touched during the callback is kept
    // for the next flush.
    const QList<const IniNode *> touched = std::exchange(m_touched, {});
    const bool beforeFirst = std::exchange(m_touchedBeforeFirst, false);
    if (!marksChanged)
        return;
    const IniNode *first = firstHeader();
    // Nothing is reported when the document is empty or opens with the first header, as no lines
    // lie before it.
    if (beforeFirst && m_document->first() && m_document->first() != first) {
        const IniNode *last = first ? m_document->previous(first) : m_document->last();
        marksChanged(m_document->first(), last);
    }
    for (const IniNode *header : touched) {
        // A header noted before the edit may since have left the tree or become a plain line.
        if (m_document->contains(header) && isKnownHeader(header))
            marksChanged(header, lastLineOf(header));
    }
}

void GameReading::documentAboutToBeReset()
{
    m_headers.clear();
    m_byName.clear();
    forget();
    m_leaving.clear();
    m_touched.clear();
    m_touchedBeforeFirst = false;
    m_first = nullptr;
    // Known and null together mean that there is no header, so firstHeader need not walk the tree.
    m_firstKnown = true;
    m_unscanned = nullptr;
    m_firstLine = nullptr;
}

void GameReading::documentReset()
{
    rebuild();
}

void GameReading::recheckFirstLines()
{
    const IniNode *now = m_document->first();
    if (now == m_firstLine)
        return;
    // A byte-order mark counts only on the first line.
    const IniNode *before = std::exchange(m_firstLine, now);
    // If a line is put above a first line made of the mark and "[A]", the mark now counts as text
    // there and the header leaves the index. The former first line may also have been removed,
    // hence the test with contains.
    for (const IniNode *n : {before, now}) {
        if (!n || !m_document->contains(n) || isHeaderLine(n) == isKnownHeader(n))
            continue;
        if (isKnownHeader(n)) {
            removeHeader(n);
        } else {
            addHeader(n, true);
            // removeHeader touches the name itself; addHeader does not.
            touchName(m_headers.value(n));
        }
        touchAround(n);
    }
    touch(nullptr);
}

void GameReading::nodeInserted(IniNode *node)
{
    // ownerOf answers from m_owner when it can, so the old owners must go before touchAround asks.
    forget();
    addHeadersUnder(node);
    recheckFirstLines();
    touchAround(node);
    flushTouched();
}

void GameReading::nodeAboutToBeRemoved(IniNode *node)
{
    scanBefore(node);
    // The sections are noted now but measured after the removal. With [A], a, [B], b and [B]
    // removed, A is touched as the owner of a, and flushTouched then reports the lines from [A] to
    // b.
    touchAround(node);
    // The index keeps them until the line has gone, so what is asked meanwhile finds the tree
    // as it still is.
    m_leaving.clear();
    headersUnder(node, m_leaving);
    for (const IniNode *header : std::as_const(m_leaving))
        touchName(m_headers.value(header));
}

void GameReading::nodeRemoved(IniNode *, int)
{
    for (const IniNode *header : std::exchange(m_leaving, {}))
        removeHeader(header);
    forget();
    recheckFirstLines();
    flushTouched();
}

void GameReading::nodeAboutToBeMoved(IniNode *node, IniNode *, int)
{
    scanBefore(node);
    touchAround(node);
    QList<const IniNode *> moving;
    headersUnder(node, moving);
    // A move can change which section of a name comes first, so the others of that name are
    // touched as well.
    for (const IniNode *header : std::as_const(moving))
        touchName(m_headers.value(header));
}

void GameReading::nodeMoved(IniNode *node)
{
    // Their places in the lists of their names change with the tree order.
    QList<const IniNode *> moved;
    headersUnder(node, moved);
    for (const IniNode *header : std::as_const(moved))
        removeHeader(header);
    forget();
    addHeadersUnder(node);
    recheckFirstLines();
    touchAround(node);
    flushTouched();
}

// Works on the old text: once it changes, the section and name that node had can no longer be told
// from it.
void GameReading::nodeTextAboutToChange(IniNode *node)
{
    touchAround(node);
    if (isKnownHeader(node))
        touchName(m_headers.value(node));
}

void GameReading::nodeTextChanged(IniNode *node)
{
    // A line that stays a header is taken out too, since a new name belongs in another list.
    removeHeader(node);
    forget();
    if (isHeaderLine(node))
        addHeader(node, true);
    if (isKnownHeader(node))
        touchName(m_headers.value(node));
    touchAround(node);
    if (node == m_document->first())
        touch(nullptr);
    flushTouched();
}

void GameReading::documentDestroyed()
{
    documentAboutToBeReset();
    // From here on the queries that test m_document give their empty answers.
    m_document = nullptr;
}
