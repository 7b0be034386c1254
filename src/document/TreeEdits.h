#pragma once

#include <QByteArray>
#include <functional>

class IniDocument;
class IniNode;

// A place in the tree: under parent (nullptr for the top level) at row.
struct TreePlace
{
    IniNode *parent = nullptr;
    int row = 0;
};

// The structural edits of the tree's pop-up menu and the move panel, on the document alone. What
// they need from the view (which nodes are expanded) comes in as a function; selecting, the key
// editor and the modified flag stay with the caller.
class TreeEdits
{
public:
    using IsExpanded = std::function<bool(const IniNode *)>;

    // Where a line added on the selected node goes: after the block of a top-level node, else
    // before the node that follows it in tree order, at that node's level; at the end of the
    // tree as a top-level line when nothing follows.
    static TreePlace placeForNewLine(const IniDocument &document, const IniNode *selected);
    // nullptr (and nothing added) without a selected node.
    static IniNode *addLine(IniDocument &document, const IniNode *selected, QByteArray text);
    // The last child of the selected node, or a top-level line at the end without one.
    static IniNode *addSubLine(IniDocument &document, IniNode *selected, QByteArray text);
    // ";" + the node's own text, placed like an added line; the lines under it are not copied.
    static IniNode *duplicateLine(IniDocument &document, const IniNode *selected);
    // The node with everything under it; false without one.
    static bool deleteLine(IniDocument &document, IniNode *node);

    // The nearest node before node in tree order whose ancestors are all expanded.
    static IniNode *visibleLineAbove(const IniDocument &document, const IniNode *node,
                                     const IsExpanded &isExpanded);
    // x, with everything under it, goes directly before y as y's sibling.
    static bool insertBefore(IniDocument &document, IniNode *x, IniNode *y);

    struct MoveResult
    {
        // The node that changed place, nullptr when nothing moved.
        IniNode *moved = nullptr;
        // The current line once the command is over: a move down that falls back to moving the
        // next line up makes that line current.
        IniNode *current = nullptr;
    };
    static MoveResult moveUp(IniDocument &document, IniNode *current, const IsExpanded &isExpanded);
    static MoveResult moveDown(IniDocument &document, IniNode *current,
                               const IsExpanded &isExpanded);

    // The document's lines become copies of source's, line by line, so that a history records
    // it as one undoable change where replacing the whole tree would forget it.
    static void replaceLines(IniDocument &document, const IniDocument &source);
};
