/*
 * Keeps the tree's selection, the current line and everything that shows it (status bar, move
 * panel, session, key editor note) in step. A change of selection reaches followSelection(), which
 * runs selectLine(); that announces the line through lineSelected and refreshes the displays.
 * Commands move the selection with selectNode(), which is muted, and then call syncCurrentLine().
 * As an observer of the document it drops node pointers before the nodes go and refreshes the
 * displays afterwards. Undo and redo first settle an unwritten key edit, and the history reaches
 * the tree only through callbacks installed here.
 */
#include "document/DocumentController.h"

#include "common/DragPanel.h"
#include "common/SessionState.h"
#include "common/Settings.h"
#include "document/DocumentFile.h"
#include "document/GameReading.h"
#include "document/GameReadingText.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "document/KeyKind.h"
#include "document/MovePanel.h"
#include "document/TreeCommands.h"
#include "document/TreeHistory.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUndoStack>
#include <utility>

namespace {

// Lines the game skips: grey italics.
class SkippedLineDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model first, so the italics and the grey set
    // afterwards win. A missing role converts to 0 and leaves the line in its normal look.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(IniTreeModel::GameSkipsRole).toInt() == 0)
            return;
        option->font.setItalic(true);
        option->palette.setColor(QPalette::Text, QColor(128, 128, 128));
    }
};

} // namespace

DocumentController::DocumentController(SessionState &session, UserPrompts &prompts,
                                       Settings &settings, DocumentFile &file,
                                       const DocumentWidgets &widgets, QObject *parent)
    : QObject(parent), m_session(session), m_settings(settings), m_document(&file.document()),
      m_model(file.model()), m_widgets(widgets), m_tree(widgets.tree), m_file(file),
      m_history(&file.history()), m_statusNumber(widgets.statusNumber),
      m_statusKey(widgets.statusKey), m_statusReason(widgets.statusReason)
{
    setObjectName(QStringLiteral("DocumentController"));
    m_document->addObserver(this);

    m_keyEditor = new KeyEditorPanel(widgets.keyPanel, *m_document, settings.messages(), prompts);
    connect(m_keyEditor, &KeyEditorPanel::descriptionCommitRequested, this,
            &DocumentController::descriptionCommitRequested);
    connect(m_keyEditor, &KeyEditorPanel::lineWritten, this, [this] {
        // The same bytes written back leave the tree as saved.
        if (!m_history->stack().isClean())
            m_file.setModified(true);
    });
    m_keyEditor->fillValueKinds();

    m_movePanel = new MovePanel(widgets.movePanel);
    file.setEditSettler([this] { return m_keyEditor->settleUnwrittenEdit(); });
    // The commands take both panels by reference, so the key editor and the move panel must exist
    // by now.
    m_commands = new TreeCommands(*this, *m_keyEditor, *m_movePanel, prompts, settings, file,
                                  m_widgets, this);
    // A search from the box starts at the first line only until another line is selected.
    connect(this, &DocumentController::lineSelected, m_commands,
            &TreeCommands::searchFromSelection);

    // Whatever moves the selection (a click of either button, keys, a command) makes the
    // selected line the current one; a click that moved it needs no second lookup.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DocumentController::followSelection);
    // One move can raise both signals. Whichever comes second finds the selected line already
    // current and followSelection() returns at once.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DocumentController::followSelection);
    // If the press moved the selection, followSelection() has set the flag and the click only uses
    // it up. A click on the line that is already current finds it false and runs the selection
    // handling again.
    connect(m_tree, &QAbstractItemView::clicked, this, [this] {
        if (!std::exchange(m_selectionFollowed, false))
            TreeViewINIClick();
    });
    connect(m_tree, &QAbstractItemView::doubleClicked, this,
            &DocumentController::TreeViewINIDblClick);
    // Keys arrive at the tree itself but mouse presses at its viewport, so the filter has to watch
    // both.
    m_tree->installEventFilter(this);
    m_treeViewport = m_tree->viewport();
    m_treeViewport->installEventFilter(this);

    m_tree->setItemDelegate(new SkippedLineDelegate(m_tree));
    m_keyEditor->setGameReading(m_model.gameReading());
    // Marks change with edits of other lines too.
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (roles.contains(IniTreeModel::GameSkipsRole))
                    showGameReading();
            });
    wireHistory();
    wireShortcuts();
}

// The callbacks given to the history and the file capture this, so empty ones must replace them
// here. m_document is already null when the document was destroyed first, and then there is no
// observer to take off.
DocumentController::~DocumentController()
{
    if (m_document)
        m_document->removeObserver(this);
    // The history and the file outlive this controller.
    m_history->setView({});
    m_history->setNamer({});
    m_file.setEditSettler({});
}

void DocumentController::wireHistory()
{
    TreeHistory::View view;
    view.isExpanded = isExpanded();
    view.setExpanded = [this](const IniNode *node, bool expanded) {
        m_tree->setExpanded(m_model.indexOf(node), expanded);
    };
    view.selected = [this] {
        return selectedNode();
    };
    view.select = [this](IniNode *node) {
        if (!node) {
            // clear() alone is not enough: when the removal of a line has already nulled
            // m_current, followSelection() sees null equal to null and returns, so the status bar
            // would keep the old line. The explicit clearCurrentLine() covers that case.
            m_tree->selectionModel()->clear();
            clearCurrentLine();
            return;
        }
        // selectNode() mutes followSelection(), so the line becomes current only through the call
        // after it.
        selectNode(node);
        syncCurrentLine();
    };
    m_history->setView(std::move(view));
    m_history->setNamer([this](int name) { return m_commands->stepName(name); });

    QUndoStack *stack = &m_history->stack();
    for (auto changed : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(stack, changed, this, &DocumentController::showHistoryTexts);
    // The step's name can change while its availability does not: a second step pushed on the
    // stack leaves canUndo true but gives undoText a new value.
    for (auto changed : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(stack, changed, this, &DocumentController::showHistoryTexts);
    if (m_widgets.undo)
        connect(m_widgets.undo, &QAction::triggered, this, &DocumentController::CofnijClick);
    if (m_widgets.redo)
        connect(m_widgets.redo, &QAction::triggered, this, &DocumentController::PonowClick);
    showHistoryTexts();
}

void DocumentController::showHistoryTexts()
{
    const QUndoStack &stack = m_history->stack();
    const MessageTable &messages = m_settings.messages();
    // An available step with a name is appended to the base text, so "Undo" and a step named
    // "Delete" give "Undo: Delete". An action that is disabled, or whose step has no name, shows
    // the base text alone. Either action may be absent.
    const auto show = [&messages](QAction *action, int base, bool enabled, const QString &step) {
        if (!action)
            return;
        action->setEnabled(enabled);
        action->setText(enabled && !step.isEmpty()
                            ? messages.text(base) + QStringLiteral(": ") + step
                            : messages.text(base));
    };
    show(m_widgets.undo, MessageTable::Undo, stack.canUndo(), stack.undoText());
    show(m_widgets.redo, MessageTable::Redo, stack.canRedo(), stack.redoText());
}

void DocumentController::setGameFolderLookup(std::function<QString()> lookup)
{
    m_keyEditor->setGameFolderLookup(std::move(lookup));
}

void DocumentController::retranslate()
{
    m_keyEditor->fillValueKinds();
    // The steps are renamed before showHistoryTexts() reads their names for the actions.
    m_history->rename();
    showHistoryTexts();
    // An open key editor fits its new texts.
    if (m_keyEditor->frame()->isVisible())
        m_keyEditor->frame()->adjustSize();
}

void DocumentController::CofnijClick()
{
    stepHistory(false);
}

void DocumentController::PonowClick()
{
    stepHistory(true);
}

// Takes one step back or forward, but lets the key editor settle its edit first; a refusal there
// cancels the step. If settling pushed a step of its own, the index moves, say from 3 to 4, and
// the command ends there: the next undo then takes back that edit. Only with an unchanged index is
// the editor closed and the stack moved.
void DocumentController::stepHistory(bool forward)
{
    QUndoStack &stack = m_history->stack();
    if (!(forward ? stack.canRedo() : stack.canUndo()))
        return;
    const int index = stack.index();
    if (!m_keyEditor->settleUnwrittenEdit())
        return;
    // The edit just written back is the step to undo next, not one before it.
    if (stack.index() != index)
        return;
    // The panel's line may change or go.
    closeKeyEditor();
    // The tree's own shortcuts work only while it has the focus, which may have been in the panel
    // just closed.
    m_tree->setFocus(Qt::OtherFocusReason);
    if (forward)
        stack.redo();
    else
        stack.undo();
}

void DocumentController::wireShortcuts()
{
    const auto add = [](QKeySequence keys, QWidget *scope, Qt::ShortcutContext context,
                        auto *receiver, auto handler) {
        auto *shortcut = new QShortcut(keys, scope);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, receiver, handler);
    };
    // Return and Enter are separate keys in Qt, the second being on the keypad. The widget context
    // keeps these keys and Delete for the tree alone, so they retain their usual meaning in text
    // boxes; the search keys further down use the window context and work from anywhere in it.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_F2)})
        add(QKeySequence(key), m_tree, Qt::WidgetShortcut, this,
            &DocumentController::TreeViewINIDblClick);
    add(QKeySequence(Qt::Key_Delete), m_tree, Qt::WidgetShortcut, m_commands,
        &TreeCommands::KasujLinieClick);
    add(QKeySequence(Qt::CTRL | Qt::Key_Up), m_tree, Qt::WidgetShortcut, m_commands,
        &TreeCommands::BDPlMoveUpClick);
    add(QKeySequence(Qt::CTRL | Qt::Key_Down), m_tree, Qt::WidgetShortcut, m_commands,
        &TreeCommands::BDPlMoveDnClick);
    // Escape closes the key editor from the tree or from the panel itself. The other panels
    // beside it handle their own Escape; one shortcut over them all would make it ambiguous.
    add(QKeySequence(Qt::Key_Escape), m_tree, Qt::WidgetShortcut, this,
        &DocumentController::closeKeyEditor);
    add(QKeySequence(Qt::Key_Escape), m_keyEditor->frame(), Qt::WidgetWithChildrenShortcut, this,
        &DocumentController::closeKeyEditor);
    add(QKeySequence(Qt::Key_F3), m_widgets.window, Qt::WindowShortcut, m_commands,
        &TreeCommands::ButtonININextClick);
    add(QKeySequence(Qt::SHIFT | Qt::Key_F3), m_widgets.window, Qt::WindowShortcut, m_commands,
        &TreeCommands::ButtonINIPrevClick);
    add(QKeySequence::Find, m_widgets.window, Qt::WindowShortcut, m_commands,
        &TreeCommands::focusSearchText);
}

void DocumentController::closeKeyEditor()
{
    if (m_keyEditor->frame()->isVisible())
        m_keyEditor->BLDPZamknijClick();
}

IniNode *DocumentController::selectedNode() const
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_model.node(selected.first());
}

// Only moves the selection: while the flag is set followSelection() ignores the signals, so
// m_current and the displays stay as they were until the caller runs syncCurrentLine(). The
// rollback restores the earlier value of the flag, which keeps nested calls muted.
void DocumentController::selectNode(const IniNode *node)
{
    // The caller runs the click handling itself.
    const QScopedValueRollback selecting(m_selectingNode, true);
    const QModelIndex index = m_model.indexOf(node);
    m_tree->setCurrentIndex(index);
    // Also opens the blocks above a line found or made inside a collapsed one.
    m_tree->scrollTo(index);
}

// Makes the selected line current and lets listeners of lineSelected object. The signal is
// delivered while m_current and m_lookupKey already name the new line; a listener that calls
// keepPreviousLine() during it sends both back. Going from A to B with such a call ends with A
// selected and current again, without a second lineSelected. The flag is cleared before the signal
// so an older request cannot count, and contains() rejects a previous line that has left the
// document meanwhile.
void DocumentController::selectLine()
{
    IniNode *previous = m_current;
    const QByteArray previousKey = m_lookupKey;
    m_current = selectedNode();
    if (!m_current) {
        clearCurrentLine();
        return;
    }
    m_lookupKey = LookupKey(m_current->line());
    m_keepPrevious = false;
    Q_EMIT lineSelected(m_lookupKey);
    // The memo still edits the previous line's record: the tree and the status bar stay with it.
    if (std::exchange(m_keepPrevious, false) && previous && previous != m_current &&
        m_document->contains(previous)) {
        m_current = previous;
        m_lookupKey = previousKey;
        selectNode(previous);
    }
    m_movePanel->setLineText(IniTreeModel::shownText(m_current->text()));
    showPosition();
    m_statusKey->setText(IniTreeModel::shownText(m_lookupKey));
    showGameReading();
}

// The flag current also guards the pointers: without a reading, a document or a line in it, the
// reason is emptied and the button disabled before reading is ever dereferenced.
void DocumentController::showGameReading()
{
    const GameReading *reading = m_model.gameReading();
    const bool current = reading && m_document && m_document->contains(m_current);
    if (m_statusReason) {
        const QString reason = current ? GameReadingText::reason(*reading, *m_document, m_current,
                                                                 m_settings.messages())
                                       : QString();
        m_statusReason->setText(reason);
        // The panel may cut it.
        m_statusReason->setToolTip(reason);
    }
    if (m_widgets.goToGameLine)
        m_widgets.goToGameLine->setEnabled(current && reading->gameLine(m_current));
    m_keyEditor->showGameNote();
}

// Split from selectLine() because the position can change while the line stays the same, as when a
// line above it is removed. m_current must be a line of the document here.
void DocumentController::showPosition()
{
    const int position = m_document->position(m_current);
    m_session.setCurrentLine(position, m_lookupKey);
    m_statusNumber->setText(QString::number(position));
}

// The session is told of "no line" as position -1 with an empty key.
void DocumentController::clearCurrentLine()
{
    m_current = nullptr;
    m_lookupKey.clear();
    m_movePanel->setLineText(QString());
    m_session.setCurrentLine(-1, QByteArray());
    m_statusNumber->clear();
    m_statusKey->clear();
    showGameReading();
}

// Counts only when called from a handler of lineSelected: selectLine() resets the flag just before
// the signal and uses it up just after.
void DocumentController::keepPreviousLine()
{
    m_keepPrevious = true;
}

// Handles a selection moved by the user or by the tree itself. The flag set after selectLine()
// tells the click or key release that follows that the work is done.
void DocumentController::followSelection()
{
    if (m_selectingNode)
        return;
    IniNode *selected = selectedNode();
    if (selected == m_current)
        return;
    if (selected) {
        selectLine();
        m_selectionFollowed = true;
    } else {
        clearCurrentLine();
    }
}

void DocumentController::TreeViewINIClick()
{
    syncCurrentLine();
}

// Unlike followSelection(), this runs selectLine() even when the line is already current. Clearing
// the flag keeps a later click or key release from being taken for one already handled.
void DocumentController::syncCurrentLine()
{
    m_selectionFollowed = false;
    selectLine();
}

void DocumentController::TreeViewINIKeyUp(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Pressing Up on the first line moves nothing, so the flag is still false from the key
        // press and the release runs selectLine() for the same line.
        if (!std::exchange(m_selectionFollowed, false))
            selectLine();
        break;
    default:
        break;
    }
}

bool DocumentController::TreeViewINIDblClick()
{
    return m_keyEditor->open(selectedNode());
}

std::function<bool(const IniNode *)> DocumentController::isExpanded() const
{
    return [this](const IniNode *n) {
        return m_tree->isExpanded(m_model.indexOf(n));
    };
}

bool DocumentController::findKey(const QString &key)
{
    return m_commands->findKey(key);
}

void DocumentController::editKeyWithValue(const QString &key, const QString &value)
{
    m_commands->editKeyWithValue(key, value);
}

// Sees each event before the tree does: the press clears m_selectionFollowed, followSelection()
// sets it if the line moved, and the release or click reads it. Events are passed on, not
// consumed.
bool DocumentController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyRelease) {
        TreeViewINIKeyUp(static_cast<QKeyEvent *>(event)->key());
    } else if ((watched == m_tree && event->type() == QEvent::KeyPress) ||
               (watched == m_treeViewport && event->type() == QEvent::MouseButtonPress)) {
        // Whether this key or press moves the selection is known only once the tree handled it.
        m_selectionFollowed = false;
    }
    return QObject::eventFilter(watched, event);
}

// The node pointers are dropped while the old nodes still exist; the displays are cleared later,
// in documentReset().
void DocumentController::documentAboutToBeReset()
{
    m_current = nullptr;
    m_keyEditor->forgetNodesUnder(nullptr);
}

// isHidden() is asked instead of isVisible() because a panel opened in a window that is not on
// screen itself is not visible, yet still has to be closed.
void DocumentController::documentReset()
{
    // Another file is shown: the panel's line is gone, and writing it back would do nothing.
    if (!m_keyEditor->frame()->isHidden())
        m_keyEditor->BLDPZamknijClick();
    // No line of the new file is selected yet: the status bar and the move panel name none.
    clearCurrentLine();
}

// Removing a block takes the lines inside it too, so the test is by ancestry and not by equality.
void DocumentController::nodeAboutToBeRemoved(IniNode *node)
{
    if (IniDocument::isUnder(m_current, node))
        m_current = nullptr;
    m_keyEditor->forgetNodesUnder(node);
}

void DocumentController::nodeRemoved(IniNode *, int)
{
    // The tree chose the neighbour while the removed lines were still there, so its position has
    // changed since; or no line is selected any more.
    IniNode *selected = selectedNode();
    // Three outcomes: nothing selected clears the displays, a line not yet current goes through
    // selectLine(), and a line that stayed current only has its number refreshed, for example from
    // 12 to 11 when one line above it went.
    if (!selected)
        clearCurrentLine();
    else if (selected != m_current)
        selectLine();
    else
        showPosition();
}

void DocumentController::nodeTextChanged(IniNode *node)
{
    // The move panel names the current line by its text.
    if (node == m_current)
        m_movePanel->setLineText(IniTreeModel::shownText(node->text()));
}

// The null document makes the destructor skip removeObserver() and showGameReading() treat the
// line as having no reading.
void DocumentController::documentDestroyed()
{
    m_document = nullptr;
    m_current = nullptr;
    m_keyEditor->forgetNodesUnder(nullptr);
}
