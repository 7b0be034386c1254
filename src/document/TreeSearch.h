#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>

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

private:
    bool contains(QByteArrayView line) const;

    QByteArray m_needle;
    bool m_fold;
    bool m_wholeLine;
    // How far the search may jump on each byte (Horspool), over folded bytes when case is ignored.
    std::array<qsizetype, 256> m_skip{};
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
