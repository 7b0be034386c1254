#include "document/TreeEdits.h"

#include "document/IniDocument.h"

namespace {

IniNode *nextSibling(const IniDocument &document, const IniNode *node)
{
    return document.child(node->parent(), node->row() + 1);
}

// The next line ends the block here, so "the block's position plus the number of lines directly
// under it is this line's position" holds exactly when no line under it has lines of its own.
// Checked that way, the move costs nothing that grows with the tree.
bool isFlatBlock(const IniNode *top)
{
    for (int row = 0; row < top->childCount(); ++row) {
        if (top->child(row)->hasChildren())
            return false;
    }
    return true;
}

} // namespace

TreePlace TreeEdits::placeForNewLine(const IniDocument &document, const IniNode *selected)
{
    const IniNode *following =
        selected->isTopLevel() ? nextSibling(document, selected) : document.next(selected);
    if (!following)
        return {nullptr, document.childCount(nullptr)};
    return {following->parent(), following->row()};
}

IniNode *TreeEdits::addLine(IniDocument &document, const IniNode *selected, QByteArray text)
{
    if (!document.contains(selected))
        return nullptr;
    const TreePlace place = placeForNewLine(document, selected);
    return document.insert(place.parent, place.row, IniLine(std::move(text)));
}

IniNode *TreeEdits::addSubLine(IniDocument &document, IniNode *selected, QByteArray text)
{
    if (selected && !document.contains(selected))
        return nullptr;
    return document.append(selected, IniLine(std::move(text)));
}

IniNode *TreeEdits::duplicateLine(IniDocument &document, const IniNode *selected)
{
    if (!document.contains(selected))
        return nullptr;
    return addLine(document, selected, ';' + selected->line().toByteArray());
}

bool TreeEdits::deleteLine(IniDocument &document, IniNode *node)
{
    if (!document.contains(node))
        return false;
    document.remove(node);
    return true;
}

IniNode *TreeEdits::visibleLineAbove(const IniDocument &document, const IniNode *node,
                                     const IsExpanded &isExpanded)
{
    if (!node)
        return nullptr;
    // The node before in tree order, without walking into collapsed blocks: nothing in them shows.
    IniNode *above = document.child(node->parent(), node->row() - 1);
    if (above) {
        while (above->hasChildren() && isExpanded(above))
            above = above->child(above->childCount() - 1);
    } else {
        above = node->parent();
    }
    if (!above)
        return nullptr;
    // Under a collapsed ancestor only that ancestor shows (the highest such one).
    IniNode *hiddenUnder = nullptr;
    for (IniNode *a = above->parent(); a; a = a->parent()) {
        if (!isExpanded(a))
            hiddenUnder = a;
    }
    return hiddenUnder ? hiddenUnder : above;
}

bool TreeEdits::insertBefore(IniDocument &document, IniNode *x, IniNode *y)
{
    int row = y->row();
    // The row counts without x itself.
    if (x->parent() == y->parent() && x->row() < y->row())
        --row;
    return document.move(x, y->parent(), row);
}

TreeEdits::MoveResult TreeEdits::moveUp(IniDocument &document, IniNode *current,
                                        const IsExpanded &isExpanded)
{
    if (!document.contains(current))
        return {nullptr, nullptr};
    IniNode *above = visibleLineAbove(document, current, isExpanded);
    if (!current->isTopLevel()) {
        // The first line under its top-level line stays there.
        if (!above || above->isTopLevel())
            return {nullptr, current};
    } else {
        if (!above)
            return {nullptr, current};
        while (!above->isTopLevel())
            above = visibleLineAbove(document, above, isExpanded);
    }
    if (!insertBefore(document, current, above))
        return {nullptr, current};
    return {current, current};
}

TreeEdits::MoveResult TreeEdits::moveDown(IniDocument &document, IniNode *current,
                                          const IsExpanded &isExpanded)
{
    if (!document.contains(current))
        return {nullptr, nullptr};
    IniNode *next = nextSibling(document, current);
    if (!current->isTopLevel()) {
        if (!next)
            return {nullptr, current};
        IniNode *after = document.next(next);
        // At the end of the tree, or of a plain two-level block, the next line moves up in front
        // of this one instead.
        if (!after)
            return moveUp(document, next, isExpanded);
        if (after->isTopLevel()) {
            if (!isFlatBlock(current->topLevelAncestor()))
                return {nullptr, current};
            return moveUp(document, next, isExpanded);
        }
        if (!insertBefore(document, current, after))
            return {nullptr, current};
        return {current, current};
    }

    if (!next)
        return {nullptr, current};
    IniNode *after = document.next(next);
    while (after && !after->isTopLevel())
        after = document.next(after);
    // The last block swaps by moving up in front of this one.
    if (!after)
        return moveUp(document, next, isExpanded);
    if (!insertBefore(document, current, after))
        return {nullptr, current};
    return {current, current};
}

namespace {

void copyChildren(IniDocument &document, IniNode *parent, const IniDocument &source,
                  const IniNode *from)
{
    for (int row = 0, rows = source.childCount(from); row < rows; ++row) {
        const IniNode *child = source.child(from, row);
        IniNode *copy = document.append(parent, child->line());
        copyChildren(document, copy, source, child);
    }
}

} // namespace

void TreeEdits::replaceLines(IniDocument &document, const IniDocument &source)
{
    while (document.childCount(nullptr) > 0)
        document.remove(document.child(nullptr, document.childCount(nullptr) - 1));
    copyChildren(document, nullptr, source, nullptr);
}
