#pragma once

#include <QByteArray>
#include <QByteArrayView>

class IniDocument;
class IniNode;

// Whether a line's text matches the search text, with the search bar's two options: letter case
// counts or not (when not, only a to z are folded), and the text is a substring of the line or a
// pattern for the whole line (MatchWildcard). An empty substring occurs nowhere.
class LineMatcher
{
public:
    LineMatcher(QByteArrayView searchText, bool caseSensitive, bool wholeLine);

    bool matches(QByteArrayView line) const;
    // A substring search whose text holds no line end: a match in a stretch of a file's bytes then
    // lies within one of its lines, so whole stretches can be searched at once.
    bool searchesStretches() const;
    // The first match of the substring in [begin, end), or nullptr.
    const char *find(const char *begin, const char *end) const;

private:
    bool equalAt(const char *p) const;

    QByteArray m_needle;
    // Per byte of the needle, the bits a line's byte may differ in: 0x20 for the letters a to z
    // when case is ignored, else 0. A byte c then matches when (c | mask) == (needle | mask).
    QByteArray m_masks;
    QByteArray m_targets;
    bool m_fold;
    bool m_wholeLine;
    mutable QByteArray m_folded;
};

// Walks in tree order from a node, the node itself left out, without wrapping at either end.
// nullptr when no node matches (or from is nullptr).
class TreeSearch
{
public:
    static IniNode *findForward(const IniDocument &document, const IniNode *from,
                                const LineMatcher &matcher);
    static IniNode *findBackward(const IniDocument &document, const IniNode *from,
                                 const LineMatcher &matcher);
};
