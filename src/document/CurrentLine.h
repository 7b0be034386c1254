#pragma once

#include <functional>

class IniNode;

// The line the tree's commands act on: the one the tree highlights and the one made current.
class CurrentLine
{
public:
    // The highlighted line; nullptr when none.
    virtual IniNode *selectedNode() const = 0;
    // Highlights node and opens the blocks above it; the caller makes it current.
    virtual void selectNode(const IniNode *node) = 0;
    virtual std::function<bool(const IniNode *)> isExpanded() const = 0;
    // The line last selected; nullptr when none (or it was removed).
    virtual IniNode *currentNode() const = 0;
    // Takes node as the current line as it stands; the status bar and the description stay.
    virtual void setCurrentNode(IniNode *node) = 0;
    // The selected line becomes the current one: the status bar, the move panel and the
    // description follow it.
    virtual void syncCurrentLine() = 0;
    // Opens the key editor on the selected line; false when it kept an edit of another line that
    // could not be written back.
    virtual bool TreeViewINIDblClick() = 0;

protected:
    ~CurrentLine() = default;
};
