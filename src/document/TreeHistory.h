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

    // The changes made while it lives are one step named label; without a change, no step.
    class Step
    {
    public:
        Step(TreeHistory &history, const QString &label) : m_history(&history)
        {
            history.beginStep(label);
        }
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
    // The name of a change made outside any Step.
    void setDefaultLabel(const QString &label) { m_defaultLabel = label; }
    QUndoStack &stack() { return m_stack; }

    void beginStep(const QString &label);
    void endStep();

private:
    class Command;
    struct BlockLine;
    struct Change;

    Command *openStep(const QString &label);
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
    QString m_defaultLabel;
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
