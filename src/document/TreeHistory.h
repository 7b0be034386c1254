#pragma once

#include "document/IniDocumentObserver.h"

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <utility>
#include <vector>

class IniDocument;
class IniNode;

// The undo history of a document's tree. It hears every change through the document's observer
// hooks and keeps, per step, only what the change touched: a line's other bytes, a node's place,
// the lines of a block while it is out of the tree. Places are kept as positions, which stay
// true however often the nodes are made anew. Replacing the whole tree forgets the history.
class TreeHistory final : public QObject, private IniDocumentObserver
{
    Q_OBJECT

public:
    // What the history needs of the view; any of them may be left empty.
    struct View
    {
        std::function<bool(const IniNode *)> isExpanded;
        std::function<void(const IniNode *, bool)> setExpanded;
        std::function<IniNode *()> selected;
        // nullptr: no line selected.
        std::function<void(IniNode *)> select;
    };

    // The changes made while it lives are one step, named by the namer from name; without a
    // change, no step.
    class Step
    {
    public:
        Step(TreeHistory &history, int name) : m_history(&history) { history.beginStep(name); }
        ~Step() { finish(); }
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;
        // Ends the step before the scope does; what follows is a step of its own.
        void finish()
        {
            if (m_history)
                std::exchange(m_history, nullptr)->endStep();
        }

    private:
        TreeHistory *m_history;
    };

    explicit TreeHistory(IniDocument &document, QObject *parent = nullptr);
    ~TreeHistory() override;
    TreeHistory(const TreeHistory &) = delete;
    TreeHistory &operator=(const TreeHistory &) = delete;

    void setView(View view) { m_view = std::move(view); }
    // A step's text from its name; a change made outside any Step is named 0. Kept as numbers,
    // the steps can be named again in another language.
    using Namer = std::function<QString(int name)>;
    void setNamer(Namer namer) { m_namer = std::move(namer); }
    // Every step's text anew from the namer.
    void rename();
    QUndoStack &stack() { return m_stack; }

    void beginStep(int name);
    void endStep();

private:
    class Command;
    struct BlockLine;
    struct Change;

    Command *openStep(int name);
    // False for changes that are no new step; otherwise a step is open.
    bool recording();
    void endChange();
    void watch(IniNode *node);
    std::vector<BlockLine> takeBlock(const IniNode *node) const;
    void putBlock(IniNode *parent, int row, std::vector<BlockLine> &lines);
    void apply(Command &command, bool forward);
    void applyChange(Change &change);
    IniNode *nodeAt(int position) const;
    int positionOf(const IniNode *node) const;
    bool isExpanded(const IniNode *node) const;

    void documentAboutToBeReset() override;
    void documentReset() override;
    void nodeAboutToBeInserted(IniNode *parent, int row) override;
    void nodeInserted(IniNode *node) override;
    void nodeAboutToBeRemoved(IniNode *node) override;
    void nodeRemoved(IniNode *parent, int row) override;
    void nodeAboutToBeMoved(IniNode *node, IniNode *newParent, int row) override;
    void nodeMoved(IniNode *node) override;
    void nodeTextAboutToChange(IniNode *node) override;
    void nodeTextChanged(IniNode *node) override;
    void documentDestroyed() override;

    IniDocument *m_document;
    QUndoStack m_stack;
    View m_view;
    Namer m_namer;
    // The step being recorded, pushed when it ends.
    Command *m_open = nullptr;
    int m_depth = 0;
    // A change outside any Step is a step of its own, ended by the change's last hook.
    bool m_openByChange = false;
    // Undo and redo change the document too; those changes are no new steps.
    bool m_replaying = false;
    IniNode *m_pendingParent = nullptr;
    int m_pendingRow = 0;
};
