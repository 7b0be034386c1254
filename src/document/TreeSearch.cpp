#include "document/TreeSearch.h"

#include "document/IniDocument.h"
#include "document/TextUtilities.h"

#include <cstring>

namespace {

uchar byteAt(QByteArrayView text, qsizetype i)
{
    return static_cast<uchar>(text[i]);
}

// The nodes after from, one step at a time, until one matches; from itself is left out.
template <typename Step> IniNode *walk(const IniNode *from, const LineMatcher &matcher, Step step)
{
    if (!from)
        return nullptr;
    for (IniNode *node = step(from); node; node = step(node)) {
        if (matcher.matches(node->text()))
            return node;
    }
    return nullptr;
}

} // namespace

LineMatcher::LineMatcher(QByteArrayView searchText, bool caseSensitive, bool wholeLine)
    : m_needle(caseSensitive ? searchText.toByteArray() : UpperAZ(searchText)),
      m_fold(!caseSensitive), m_wholeLine(wholeLine)
{
    const qsizetype n = m_needle.size();
    m_skip.fill(n);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const uchar c = byteAt(m_needle, i);
        m_skip[c] = n - 1 - i;
        // A folded needle holds capitals only; the line's small letters must jump alike.
        if (m_fold && c >= 'A' && c <= 'Z')
            m_skip[c + ('a' - 'A')] = n - 1 - i;
    }
}

bool LineMatcher::matches(QByteArrayView line) const
{
    if (!m_wholeLine)
        return contains(line);
    if (!m_fold)
        return MatchWildcard(line, m_needle);
    m_folded.resize(line.size());
    for (qsizetype i = 0; i < line.size(); ++i)
        m_folded[i] = UpperAZ(line[i]);
    return MatchWildcard(m_folded, m_needle);
}

bool LineMatcher::contains(QByteArrayView line) const
{
    const qsizetype n = m_needle.size();
    if (n == 0 || line.size() < n)
        return false;
    const char *needle = m_needle.constData();
    const char *hay = line.data();
    const uchar lastByte = byteAt(m_needle, n - 1);
    for (qsizetype i = 0; i <= line.size() - n;) {
        const uchar c = static_cast<uchar>(hay[i + n - 1]);
        const uchar folded = m_fold ? uchar(UpperAZ(char(c))) : c;
        if (folded == lastByte) {
            qsizetype k = 0;
            if (m_fold) {
                while (k < n - 1 && UpperAZ(hay[i + k]) == needle[k])
                    ++k;
            } else if (std::memcmp(hay + i, needle, std::size_t(n - 1)) == 0) {
                k = n - 1;
            }
            if (k == n - 1)
                return true;
        }
        i += m_skip[c];
    }
    return false;
}

IniNode *TreeSearch::findForward(const IniDocument &document, const IniNode *from,
                                 const LineMatcher &matcher)
{
    return walk(from, matcher, [&](const IniNode *n) { return document.next(n); });
}

IniNode *TreeSearch::findBackward(const IniDocument &document, const IniNode *from,
                                  const LineMatcher &matcher)
{
    return walk(from, matcher, [&](const IniNode *n) { return document.previous(n); });
}
