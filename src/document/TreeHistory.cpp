/*
 * Turns the document's observer hooks into undoable steps. The two hooks around a change build one
 * Change in the open command, and endStep pushes that command onto the stack once the outermost
 * step is over. Undo and redo both go through apply, which replays the changes with m_replaying
 * set so that the hooks ignore them. Applying a Change also turns it into its own opposite, so one
 * record serves both directions, provided the changes are replayed in strict order.
 */
#include "document/TreeHistory.h"

#include "document/IniDocument.h"

#include <QScopedValueRollback>
#include <QUndoCommand>
#include <algorithm>
#include <vector>

// One line of a block in tree order. A line A with children B and D, and C under B, is stored as
// A, B, C, D with depths 0, 1, 2, 1.
struct TreeHistory::BlockLine
{
    // 0 for the block's own line.
    int depth = 0;
    // Set only for a line that had children and was open when the block was taken.
    bool expanded = false;
    QByteArray bytes;
};

namespace {

struct ViewState
{
    // -1 when no line of the document was selected.
    int selected = -1;
    // Positions of the lines whose blocks the step opened or closed, and whether they were open.
    std::vector<std::pair<int, bool>> expanded;
};

} // namespace

struct TreeHistory::Change
{
    enum Kind
    {
        Text,
        Block,
        Move,
    };
    Kind kind = Text;
    // Text: the line. Block: its parent (-1: the top level). Move: the node.
    int position = -1;
    // Block: the row under the parent. Move: the row it goes back to.
    int row = 0;
    // Move: the parent it goes back to (-1: the top level).
    int otherParent = -1;
    // Block: whether it is in the tree now.
    bool present = false;
    // Text: the bytes the line does not hold now.
    QByteArray bytes;
    // Block: its lines in tree order while it is out of the tree.
    std::vector<BlockLine> block;
};

class TreeHistory::Command final : public QUndoCommand
{
public:
    Command(TreeHistory &history, int name, const QString &text)
        : QUndoCommand(text), name(name), m_history(history)
    {}

    void undo() override { m_history.apply(*this, false); }
    void redo() override
    {
        // Pushing calls redo; the change was made already.
        if (!std::exchange(m_recorded, false))
            m_history.apply(*this, true);
    }

    const int name;
    std::vector<Change> changes;
    ViewState before;
    ViewState after;
    // While recording: the nodes of before.expanded, for after.
    std::vector<IniNode *> watched;

private:
    TreeHistory &m_history;
    bool m_recorded = true;
};

TreeHistory::TreeHistory(IniDocument &document, QObject *parent)
    : QObject(parent), m_document(&document)
{
    m_document->addObserver(this);
}

TreeHistory::~TreeHistory()
{
    if (m_document)
        m_document->removeObserver(this);
    // A step still being recorded is not on the stack yet, so it is owned here.
    delete m_open;
}

int TreeHistory::positionOf(const IniNode *node) const
{
    // A watched node may have left the document since it was noted, so contains has to come before
    // position.
    return node && m_document->contains(node) ? m_document->position(node) : -1;
}

IniNode *TreeHistory::nodeAt(int position) const
{
    return m_document->nodeAt(position);
}

bool TreeHistory::isExpanded(const IniNode *node) const
{
    return node && m_view.isExpanded && m_view.isExpanded(node);
}

void TreeHistory::beginStep(int name)
{
    // Only the outermost step opens a command and names it; nested ones just raise the depth.
    if (m_depth++ == 0)
        openStep(name);
}

void TreeHistory::rename()
{
    for (int i = 0; i < m_stack.count(); ++i) {
        // The stack hands out its commands read-only; they are ours.
        auto *command = static_cast<Command *>(const_cast<QUndoCommand *>(m_stack.command(i)));
        command->setText(m_namer ? m_namer(command->name) : QString());
    }
}

void TreeHistory::endStep()
{
    // Depth 2 falls to 1 and returns; depth 1 falls to 0 and ends the step. A step opened by a
    // lone change arrives with depth 0 and goes straight on.
    if (m_depth > 0 && --m_depth > 0)
        return;
    Command *command = std::exchange(m_open, nullptr);
    m_openByChange = false;
    if (!command)
        return;
    // Pushing an empty command would still throw away the steps that can be redone.
    if (command->changes.empty()) {
        delete command;
        return;
    }
    command->after.selected = positionOf(m_view.selected ? m_view.selected() : nullptr);
    for (IniNode *node : command->watched) {
        if (m_document->contains(node))
            command->after.expanded.emplace_back(positionOf(node), isExpanded(node));
    }
    // Undo and redo make nodes anew, so no node pointer may stay in a command on the stack.
    command->watched = {};
    m_stack.push(command);
}

TreeHistory::Command *TreeHistory::openStep(int name)
{
    if (!m_open) {
        m_open = new Command(*this, name, m_namer ? m_namer(name) : QString());
        m_open->before.selected = positionOf(m_view.selected ? m_view.selected() : nullptr);
    }
    return m_open;
}

bool TreeHistory::recording()
{
    if (m_replaying || !m_document)
        return false;
    if (!m_open) {
        openStep(0);
        m_openByChange = true;
    }
    return true;
}

void TreeHistory::endChange()
{
    if (m_openByChange)
        endStep();
}

void TreeHistory::watch(IniNode *node)
{
    // Needs an open command. A node is noted once per step, so that before keeps its earliest
    // state; a null parent is the top level, which cannot be opened or closed.
    if (!node ||
        std::find(m_open->watched.begin(), m_open->watched.end(), node) != m_open->watched.end())
        return;
    m_open->watched.push_back(node);
    m_open->before.expanded.emplace_back(positionOf(node), isExpanded(node));
}

void TreeHistory::apply(Command &command, bool forward)
{
    if (!m_document)
        return;
    // Stays set until the function returns, so it covers the calls into the view as well.
    const QScopedValueRollback replaying(m_replaying, true);
    if (forward) {
        for (Change &change : command.changes)
            applyChange(change);
    } else {
        // Each change's positions fit the tree as it was right after that change, so the last one
        // must go first. After "insert a line, then edit it", the text has to go back while the
        // line is still there.
        for (auto it = command.changes.rbegin(); it != command.changes.rend(); ++it)
            applyChange(*it);
    }
    // Comes after the changes, because nodes that were out of the tree exist again only now.
    const ViewState &view = forward ? command.after : command.before;
    if (m_view.setExpanded) {
        for (const auto &[position, expanded] : view.expanded) {
            if (IniNode *node = nodeAt(position))
                m_view.setExpanded(node, expanded);
        }
    }
    if (m_view.select)
        m_view.select(nodeAt(view.selected));
}

std::vector<TreeHistory::BlockLine> TreeHistory::takeBlock(const IniNode *node) const
{
    std::vector<BlockLine> lines;
    std::vector<std::pair<const IniNode *, int>> pending{{node, 0}};
    while (!pending.empty()) {
        const auto [n, depth] = pending.back();
        pending.pop_back();
        lines.push_back({depth, n->hasChildren() && isExpanded(n), n->line().toByteArray()});
        // The last child is pushed first so that the first child is popped next, which gives tree
        // order without recursion.
        for (int row = n->childCount() - 1; row >= 0; --row)
            pending.emplace_back(n->child(row), depth + 1);
    }
    return lines;
}

void TreeHistory::putBlock(IniNode *parent, int row, std::vector<BlockLine> &lines)
{
    // The newest node at each depth, which is the parent for the next deeper line. With depths 0,
    // 1, 2, 1 for A, B, C, D, the chain is A, B, C when D arrives; D goes under chain[0], and the
    // chain becomes A, D.
    std::vector<IniNode *> chain;
    std::vector<IniNode *> expand;
    for (BlockLine &line : lines) {
        IniLine text(std::move(line.bytes));
        IniNode *node = line.depth == 0 ? m_document->insert(parent, row, std::move(text))
                                        : m_document->append(chain[std::size_t(line.depth - 1)],
                                                             std::move(text));
        chain.resize(std::size_t(line.depth));
        chain.push_back(node);
        if (line.expanded)
            expand.push_back(node);
    }
    // Waits until the whole block is in, since a line has no children yet at the moment it is
    // inserted.
    if (m_view.setExpanded) {
        for (IniNode *node : expand)
            m_view.setExpanded(node, true);
    }
}

void TreeHistory::applyChange(Change &change)
{
    switch (change.kind) {
    case Change::Text:
        if (IniNode *node = nodeAt(change.position)) {
            // Copied before setText replaces the line; the exchange then hands over the stored
            // bytes and keeps these for the way back.
            QByteArray now = node->line().toByteArray();
            m_document->setText(node, std::exchange(change.bytes, std::move(now)));
        }
        break;
    case Change::Move:
        if (IniNode *node = nodeAt(change.position)) {
            IniNode *from = node->parent();
            // Parent and row are read before the move overwrites them. A node moved from row 2 to
            // row 0 leaves 2 in the record; undo moves it to 2 and leaves 0 for redo.
            const int fromRow = node->row();
            IniNode *to = change.otherParent < 0 ? nullptr : nodeAt(change.otherParent);
            m_document->move(node, to, change.row);
            change.position = positionOf(node);
            change.otherParent = positionOf(from);
            change.row = fromRow;
        }
        break;
    case Change::Block: {
        IniNode *parent = change.position < 0 ? nullptr : nodeAt(change.position);
        if (change.present) {
            IniNode *node = m_document->child(parent, change.row);
            if (!node)
                return;
            // Taken afresh on each removal and before remove, while the nodes can still be read;
            // this also picks up which lines are open now.
            change.block = takeBlock(node);
            m_document->remove(node);
        } else {
            putBlock(parent, change.row, change.block);
            // putBlock has moved the bytes out, so the emptied lines are of no more use.
            change.block = {};
        }
        change.present = !change.present;
        break;
    }
    }
}

void TreeHistory::documentAboutToBeReset()
{
    delete std::exchange(m_open, nullptr);
    m_openByChange = false;
}

void TreeHistory::documentReset()
{
    // The stored positions refer to the tree that was replaced.
    m_stack.clear();
}

void TreeHistory::nodeAboutToBeInserted(IniNode *parent, int row)
{
    if (!recording())
        return;
    watch(parent);
    // nodeInserted is not told the place, so it is kept from here.
    m_pendingParent = parent;
    m_pendingRow = row;
}

void TreeHistory::nodeInserted(IniNode *)
{
    if (m_replaying || !m_open)
        return;
    Change change;
    change.kind = Change::Block;
    change.position = positionOf(m_pendingParent);
    change.row = m_pendingRow;
    // No lines are stored for an insertion; undo takes them from the tree when it removes the
    // block.
    change.present = true;
    m_open->changes.push_back(std::move(change));
    endChange();
}

void TreeHistory::nodeAboutToBeRemoved(IniNode *node)
{
    if (!recording())
        return;
    watch(node->parent());
    Change change;
    change.kind = Change::Block;
    change.position = positionOf(node->parent());
    change.row = node->row();
    // The lines must be copied in this hook, before the node goes. present stays false, so undo
    // puts the block back.
    change.block = takeBlock(node);
    m_open->changes.push_back(std::move(change));
}

void TreeHistory::nodeRemoved(IniNode *, int)
{
    if (!m_replaying && m_open)
        endChange();
}

void TreeHistory::nodeAboutToBeMoved(IniNode *node, IniNode *newParent, int)
{
    if (!recording())
        return;
    watch(node->parent());
    watch(newParent);
    m_pendingParent = node->parent();
    m_pendingRow = node->row();
}

void TreeHistory::nodeMoved(IniNode *node)
{
    if (m_replaying || !m_open)
        return;
    Change change;
    change.kind = Change::Move;
    // Both positions are read after the move, because applyChange looks up both nodes in that tree
    // before it moves anything.
    change.position = positionOf(node);
    change.row = m_pendingRow;
    change.otherParent = positionOf(m_pendingParent);
    m_open->changes.push_back(std::move(change));
    endChange();
}

void TreeHistory::nodeTextAboutToChange(IniNode *node)
{
    if (!recording())
        return;
    Change change;
    change.kind = Change::Text;
    change.position = positionOf(node);
    change.bytes = node->line().toByteArray();
    m_open->changes.push_back(std::move(change));
}

void TreeHistory::nodeTextChanged(IniNode *node)
{
    if (m_replaying || !m_open)
        return;
    // The same bytes written back change nothing worth a step.
    const Change *last = m_open->changes.empty() ? nullptr : &m_open->changes.back();
    // bytes still holds the old text here. If this was the step's only change, endStep then drops
    // the whole step.
    if (last && last->kind == Change::Text && last->bytes == node->text())
        m_open->changes.pop_back();
    endChange();
}

void TreeHistory::documentDestroyed()
{
    // Keeps the destructor from calling removeObserver on a document that is gone, and makes apply
    // and recording return at once.
    m_document = nullptr;
    delete std::exchange(m_open, nullptr);
    m_stack.clear();
}
