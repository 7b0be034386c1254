#include "document/TreeSearch.h"

#include "document/IniDocument.h"
#include "document/TextUtilities.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A stretch of the file is searched at once up to this size, so that a near match is found
// without first walking the whole document.
constexpr qsizetype kStretch = qsizetype(64) << 10;

// Whether the bytes lie within the file's: an unedited line, still where the loader found it.
bool inFile(QByteArrayView file, QByteArrayView text)
{
    const auto at = quintptr(text.data());
    const auto fileAt = quintptr(file.data());
    return !text.isEmpty() && at >= fileAt &&
           at + quintptr(text.size()) <= fileAt + quintptr(file.size());
}

// Between two lines that followed each other in the file there are only line ends (and the empty
// lines the loader skipped); anything else is a line that was moved or removed since.
bool onlyLineEnds(const char *p, const char *end)
{
    for (; p < end; ++p) {
        if (*p != '\r' && *p != '\n')
            return false;
    }
    return true;
}

const char *endOf(QByteArrayView text)
{
    return text.data() + text.size();
}

// The nodes from node on, one step at a time, until one matches.
template <bool Forward>
IniNode *scan(const IniDocument &document, IniNode *node, const LineMatcher &matcher)
{
    const auto step = [&document](const IniNode *n) {
        return Forward ? document.next(n) : document.previous(n);
    };
    // Lines are matched one by one where a stretch of the file cannot be searched at once.
    const QByteArrayView file =
        matcher.searchesStretches() ? document.fileBytes() : QByteArrayView();
    while (node) {
        const QByteArrayView text = node->text();
        if (!inFile(file, text)) {
            if (matcher.matches(text))
                return node;
            node = step(node);
            continue;
        }
        // The lines from here on that still lie side by side in the file make one stretch.
        IniNode *start = node;
        const char *begin = text.data();
        const char *end = endOf(text);
        for (node = step(node); node && end - begin < kStretch;) {
            const QByteArrayView line = node->text();
            const char *gapFrom = Forward ? end : endOf(line);
            const char *gapTo = Forward ? line.data() : begin;
            if (!inFile(file, line) || gapTo < gapFrom || !onlyLineEnds(gapFrom, gapTo))
                break;
            // The rest of a section as loaded is taken whole, without a look at each line.
            const IniNode *parent = node->parent();
            const IniNode *far = IniDocument::childrenAsLoaded(parent)
                                     ? parent->child(Forward ? parent->childCount() - 1 : 0)
                                     : nullptr;
            if (!far || !inFile(file, far->text()))
                far = node;
            if (Forward)
                end = endOf(far->text());
            else
                begin = far->text().data();
            node = step(far);
        }
        // Going backward, the nearest line holds the stretch's last match.
        const char *hit = matcher.find(begin, end);
        for (const char *h = hit; !Forward && h; h = matcher.find(h + 1, end))
            hit = h;
        if (hit) {
            IniNode *n = start;
            while (Forward ? hit >= endOf(n->text()) : hit < n->text().data())
                n = step(n);
            return n;
        }
    }
    return nullptr;
}

} // namespace

LineMatcher::LineMatcher(QByteArrayView searchText, bool caseSensitive, bool wholeLine)
    : m_needle(caseSensitive ? searchText.toByteArray() : UpperAZ(searchText)),
      m_fold(!caseSensitive), m_wholeLine(wholeLine)
{
    const qsizetype n = m_needle.size();
    m_masks = QByteArray(n, '\0');
    m_targets = m_needle;
    for (qsizetype i = 0; m_fold && i < n; ++i) {
        // Only A to Z differ from a to z in the one bit, and no other byte maps onto them.
        if (m_needle[i] >= 'A' && m_needle[i] <= 'Z') {
            m_masks[i] = 0x20;
            m_targets[i] = char(m_needle[i] | 0x20);
        }
    }
}

bool LineMatcher::matches(QByteArrayView line) const
{
    if (!m_wholeLine)
        return find(line.data(), endOf(line)) != nullptr;
    if (!m_fold)
        return MatchWildcard(line, m_needle);
    m_folded.resize(line.size());
    for (qsizetype i = 0; i < line.size(); ++i)
        m_folded[i] = UpperAZ(line[i]);
    return MatchWildcard(m_folded, m_needle);
}

bool LineMatcher::searchesStretches() const
{
    return !m_wholeLine && !m_needle.contains('\r') && !m_needle.contains('\n');
}

bool LineMatcher::equalAt(const char *p) const
{
    const qsizetype n = m_needle.size();
    if (!m_fold)
        return std::memcmp(p, m_needle.constData(), std::size_t(n)) == 0;
    const char *masks = m_masks.constData();
    const char *targets = m_targets.constData();
    for (qsizetype k = 0; k < n; ++k) {
        if (char(p[k] | masks[k]) != targets[k])
            return false;
    }
    return true;
}

const char *LineMatcher::find(const char *begin, const char *end) const
{
    const qsizetype n = m_needle.size();
    if (n == 0 || end - begin < n)
        return nullptr;
    const char *p = begin;
    // The last place a match may start.
    const char *last = end - n;
#if defined(__SSE2__)
    // Sixteen places at a time: those whose first and last bytes both match are tried whole.
    const __m128i firstMask = _mm_set1_epi8(m_masks[0]);
    const __m128i firstTarget = _mm_set1_epi8(m_targets[0]);
    const __m128i lastMask = _mm_set1_epi8(m_masks[n - 1]);
    const __m128i lastTarget = _mm_set1_epi8(m_targets[n - 1]);
    for (; last - p >= 15; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + n - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstMask), firstTarget),
                                           _mm_cmpeq_epi8(_mm_or_si128(b, lastMask), lastTarget));
        for (unsigned bits = unsigned(_mm_movemask_epi8(both)); bits; bits &= bits - 1) {
            const char *at = p + __builtin_ctz(bits);
            if (equalAt(at))
                return at;
        }
    }
#endif
    for (; p <= last; ++p) {
        if (equalAt(p))
            return p;
    }
    return nullptr;
}

IniNode *TreeSearch::findForward(const IniDocument &document, const IniNode *from,
                                 const LineMatcher &matcher)
{
    return from ? scan<true>(document, document.next(from), matcher) : nullptr;
}

IniNode *TreeSearch::findBackward(const IniDocument &document, const IniNode *from,
                                  const LineMatcher &matcher)
{
    return from ? scan<false>(document, document.previous(from), matcher) : nullptr;
}
