/*
 * Turns menu, button and keyboard signals into edits of the document's tree and searches through
 * it. An edit opens a history step, lets TreeEdits change the document, sets the modified flag and
 * brings selection and current line back together through CurrentLine. New and duplicated lines go
 * on to the key editor, and the step is finished before that opens, so that later typing is not
 * part of it. Searches start at the selected line; entering the search box selects the first line
 * and sets m_searchFromFirst, which the next forward search uses up.
 */
#include "document/TreeCommands.h"

#include "common/DragPanel.h"
#include "common/Settings.h"
#include "document/CurrentLine.h"
#include "document/DocumentFile.h"
#include "document/DocumentWidgets.h"
#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "document/MovePanel.h"
#include "document/TreeEdits.h"
#include "document/TreeSearch.h"
#include "platform/CodePage.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <utility>

TreeCommands::TreeCommands(CurrentLine &lines, KeyEditorPanel &keyEditor, MovePanel &movePanel,
                           UserPrompts &prompts, Settings &settings, DocumentFile &file,
                           const DocumentWidgets &widgets, QObject *parent)
    : QObject(parent), m_lines(lines), m_prompts(prompts), m_settings(settings), m_file(file),
      m_widgets(widgets), m_tree(widgets.tree), m_keyEditor(keyEditor), m_movePanel(movePanel),
      m_history(file.history()), m_searchText(widgets.searchText),
      m_caseSensitive(widgets.caseSensitive), m_wholeLine(widgets.wholeLine),
      m_prev(widgets.previous), m_next(widgets.next)
{
    setObjectName(QStringLiteral("TreeCommands"));
    connect(m_movePanel.upButton(), &QPushButton::clicked, this, &TreeCommands::BDPlMoveUpClick);
    connect(m_movePanel.downButton(), &QPushButton::clicked, this, &TreeCommands::BDPlMoveDnClick);
    connect(m_movePanel.closeButton(), &QPushButton::clicked, this,
            &TreeCommands::BDPlMoveZamknijClick);

    m_searchText->installEventFilter(this);
    // The focus stays in the box, so the next Enter finds the next line.
    connect(m_searchText, &QLineEdit::returnPressed, this, [this] { search(true, false); });
    connect(m_next, &QPushButton::clicked, this, &TreeCommands::ButtonININextClick);
    connect(m_prev, &QPushButton::clicked, this, &TreeCommands::ButtonINIPrevClick);
    wireMenu();
}

// SearchTextEnter selects the first line before it sets the flag, so a call made here on account
// of that selection cannot clear it.
void TreeCommands::searchFromSelection()
{
    m_searchFromFirst = false;
}

IniDocument &TreeCommands::document() const
{
    return m_file.document();
}

void TreeCommands::wireMenu()
{
    // An action that is nullptr gets no handler; the others are enabled as they are connected.
    const std::pair<QAction *, void (TreeCommands::*)()> items[] = {
        {m_widgets.expandAll, &TreeCommands::RozwinListeClick},
        {m_widgets.collapseAll, &TreeCommands::ZwinListeClick},
        {m_widgets.duplicate, &TreeCommands::DuplikatRExecute},
        {m_widgets.addLine, &TreeCommands::DodajSINIClick},
        {m_widgets.addSubLine, &TreeCommands::DodajKINIClick},
        {m_widgets.deleteLine, &TreeCommands::KasujLinieClick},
        {m_widgets.moveLine, &TreeCommands::PrzeniesWierszClick},
        {m_widgets.goToGameLine, &TreeCommands::PrzejdzDoWpisuGryClick},
    };
    for (const auto &[action, handler] : items) {
        if (!action)
            continue;
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
}

// The text is read from the menu item at each call, so asking again after a language change gives
// the new name. The "&" that marks the shortcut letter is taken out. KeyEditStep and any unknown
// number get the key edit's name; a menu item that is nullptr gives an empty name.
QString TreeCommands::stepName(int name) const
{
    const QAction *item = nullptr;
    switch (name) {
    case AddLineStep:
        item = m_widgets.addLine;
        break;
    case AddSubLineStep:
        item = m_widgets.addSubLine;
        break;
    case DuplicateStep:
        item = m_widgets.duplicate;
        break;
    case DeleteStep:
        item = m_widgets.deleteLine;
        break;
    case MoveStep:
        item = m_widgets.moveLine;
        break;
    case DocumentFile::RestoreStep:
        return m_settings.messages().text(MessageTable::RestoreBackupStep);
    default:
        return m_settings.messages().text(MessageTable::KeyEditStep);
    }
    // The menu item's text, in the active language.
    return item ? QString(item->text()).remove(u'&') : QString();
}

// Does nothing without a game reading, without a selected line, or when gameLine gives no line for
// the selected one.
void TreeCommands::PrzejdzDoWpisuGryClick()
{
    const GameReading *reading = m_file.model().gameReading();
    const IniNode *node = m_lines.selectedNode();
    const IniNode *target = reading && node ? reading->gameLine(node) : nullptr;
    if (!target)
        return;
    m_tree->setFocus();
    m_lines.selectNode(target);
    m_lines.syncCurrentLine();
}

// The caller's step must still be open for the insertion and is ended here; finish() works once,
// so the caller's destructor adds nothing.
void TreeCommands::openNewLine(IniNode *node, TreeHistory::Step &step)
{
    m_lines.selectNode(node);
    m_lines.syncCurrentLine();
    // An edit of another line the key editor settles now is a step of its own.
    step.finish();
    m_lines.TreeViewINIDblClick();
    m_keyEditor.selectValueKind(true);
    m_file.setModified(true);
}

void TreeCommands::DodajSINIClick()
{
    // Opened before the edit, since only changes made while it lives are recorded. If addLine
    // returns nullptr, nothing changed and no step is left behind.
    TreeHistory::Step step(m_history, AddLineStep);
    if (IniNode *added =
            TreeEdits::addLine(document(), m_lines.selectedNode(),
                               CodePage::encode(m_settings.messages().text(MessageTable::NewLine))))
        openNewLine(added, step);
}

void TreeCommands::DodajKINIClick()
{
    // Unlike DodajSINIClick this also works with no line selected: addSubLine then appends a
    // top-level line at the end.
    TreeHistory::Step step(m_history, AddSubLineStep);
    if (IniNode *added = TreeEdits::addSubLine(document(), m_lines.selectedNode(),
                                               CodePage::encode(u"Nowy_klucz=wartość")))
        openNewLine(added, step);
}

void TreeCommands::KasujLinieClick()
{
    IniNode *node = m_lines.selectedNode();
    if (!node)
        return;
    // Asked before the step opens, so a refusal leaves document and history alone. The question
    // shows the one line, but deleteLine takes everything under it too.
    if (!m_prompts.question(m_settings.messages().text(MessageTable::DeleteLine) +
                            IniTreeModel::shownText(node->text()) + QStringLiteral(" ?")))
        return;
    // The tree moves the selection to a neighbour, which becomes the current line.
    const TreeHistory::Step step(m_history, DeleteStep);
    TreeEdits::deleteLine(document(), node);
    m_file.setModified(true);
}

void TreeCommands::DuplikatRExecute()
{
    IniNode *node = m_lines.selectedNode();
    // Settled before the step opens: the copy is made from the written text, and that edit does
    // not become part of the duplication. If the edit cannot be settled, nothing is duplicated.
    if (!node || !m_keyEditor.settleUnwrittenEdit())
        return;
    m_keyEditor.frame()->hide();
    TreeHistory::Step step(m_history, DuplicateStep);
    // The copy of "a=1" is ";a=1", and the original is what gets selected and edited afterwards.
    // The copy follows the whole block of a top-level line; under a deeper line that has children
    // it becomes the first child.
    TreeEdits::duplicateLine(document(), node);
    m_lines.selectNode(node);
    m_tree->setFocus();
    m_lines.syncCurrentLine();
    step.finish();
    m_lines.TreeViewINIDblClick();
    m_file.setModified(true);
}

void TreeCommands::PrzeniesWierszClick()
{
    const IniNode *node = m_lines.selectedNode();
    if (!node)
        return;
    m_movePanel.setLineText(IniTreeModel::shownText(node->text()));
    m_movePanel.showPanel();
}

void TreeCommands::RozwinListeClick()
{
    m_tree->expandAll();
}

void TreeCommands::ZwinListeClick()
{
    m_tree->collapseAll();
}

void TreeCommands::BDPlMoveUpClick()
{
    const TreeHistory::Step step(m_history, MoveStep);
    const TreeEdits::MoveResult result =
        TreeEdits::moveUp(document(), m_lines.currentNode(), m_lines.isExpanded());
    afterMove(result.moved, result.current);
}

// For the last two plain lines A and B of the tree, both under one section, moveDown(A) finds
// nothing after B and moves B up in front of A instead. The result then names B as moved, while
// the selection is still on A.
void TreeCommands::BDPlMoveDnClick()
{
    const TreeHistory::Step step(m_history, MoveStep);
    const TreeEdits::MoveResult result =
        TreeEdits::moveDown(document(), m_lines.currentNode(), m_lines.isExpanded());
    afterMove(result.moved, result.current);
}

void TreeCommands::afterMove(IniNode *moved, IniNode *current)
{
    // Nothing moved, so the modified flag stays as it is. After a move down that fell back to the
    // next line and failed there too, current is that next line.
    if (!moved) {
        m_lines.setCurrentNode(current);
        return;
    }
    // The line may have landed in a collapsed block; a top-level line has no parent to expand.
    if (IniNode *parent = moved->parent())
        m_tree->expand(m_file.model().indexOf(parent));
    m_file.setModified(true);
    // The selection stayed on the line the user chose; it becomes current again.
    m_lines.syncCurrentLine();
    m_tree->scrollTo(m_tree->currentIndex());
}

void TreeCommands::BDPlMoveZamknijClick()
{
    hideKeepingFocus(m_movePanel.frame());
}

void TreeCommands::hideKeepingFocus(QWidget *panel)
{
    // Must be read before hide(), which itself takes the focus away from a widget inside the
    // panel.
    const bool hadFocus = panel->isAncestorOf(QApplication::focusWidget());
    panel->hide();
    // Otherwise the focus would go to whatever follows the panel in the tab chain.
    if (hadFocus)
        m_tree->setFocus(Qt::OtherFocusReason);
}

// Taking the focus sends FocusIn through eventFilter, so this also selects the first line, as a
// click into the box does.
void TreeCommands::focusSearchText()
{
    m_searchText->setFocus(Qt::ShortcutFocusReason);
    m_searchText->selectAll();
}

void TreeCommands::SearchTextEnter()
{
    if (m_searchText->hasFocus()) {
        if (const IniNode *first = document().first()) {
            m_lines.selectNode(first);
            m_lines.syncCurrentLine();
            // A search from the box starts at this line, so the first line can be found too.
            m_searchFromFirst = true;
        }
    }
    // A forward search that failed has disabled the button; entering the box starts afresh, so it
    // is enabled even for an empty document.
    m_next->setEnabled(true);
}

void TreeCommands::ButtonININextClick()
{
    searchForward();
}

bool TreeCommands::searchForward()
{
    return search(true);
}

void TreeCommands::ButtonINIPrevClick()
{
    search(false);
}

// The button of the other direction is enabled first, because the end reached on one side says
// nothing about the other. Without a selected line the search ends quietly, with no warning. It
// does not wrap around: when no line is left that matches, the button of this direction is
// disabled and the user is told.
bool TreeCommands::search(bool forward, bool focusTree)
{
    (forward ? m_prev : m_next)->setEnabled(true);
    IniNode *from = m_lines.selectedNode();
    if (!from)
        return false;
    // A backward search leaves the flag alone, as the exchange runs only when forward is true.
    const bool fromFirst = forward && std::exchange(m_searchFromFirst, false);
    // The text is encoded because lines are compared as 8-bit bytes. With whole-line matching off,
    // an empty box matches no line.
    const LineMatcher matcher(CodePage::encode(m_searchText->text()), m_caseSensitive->isChecked(),
                              m_wholeLine->isChecked());
    const IniNode *found = fromFirst && matcher.matches(from->text()) ? from
                           : forward ? TreeSearch::findForward(document(), from, matcher)
                                     : TreeSearch::findBackward(document(), from, matcher);
    if (!found) {
        (forward ? m_next : m_prev)->setEnabled(false);
        m_prompts.warning(m_settings.messages().text(MessageTable::NoData));
        return false;
    }
    if (focusTree)
        m_tree->setFocus();
    m_lines.selectNode(found);
    m_lines.syncCurrentLine();
    // Selecting once more leaves the found line selected whatever the sync did, and the current
    // node is then read back from that selection.
    m_lines.selectNode(found);
    m_lines.setCurrentNode(m_lines.selectedNode());
    return true;
}

// When the box takes the focus, eventFilter runs inside setFocus, so the first line is selected
// and the flag set before searchForward looks at them. The case and whole-line boxes apply as they
// stand.
bool TreeCommands::findKey(const QString &key)
{
    m_searchText->setText(key);
    // Entering the box starts the search at the tree's first line (the box's own handling).
    m_searchText->setFocus(Qt::OtherFocusReason);
    return searchForward();
}

void TreeCommands::editKeyWithValue(const QString &key, const QString &value)
{
    // The line still selected after a failed search is another key: saving the editor would
    // write the value over it.
    if (!findKey(key) || !m_tree->selectionModel()->hasSelection())
        return;
    m_tree->setFocus(Qt::OtherFocusReason);
    // An edit that stayed in the panel belongs to another line.
    if (!m_lines.TreeViewINIDblClick())
        return;
    // The value is only placed in the box for the user to go on with; nothing is written to the
    // document here.
    QLineEdit *valueBox = m_keyEditor.valueBox();
    valueBox->setText(value);
    valueBox->setFocus(Qt::OtherFocusReason);
}

bool TreeCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchText && event->type() == QEvent::FocusIn) {
        // Coming back from another window or a pop-up is no entering of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            SearchTextEnter();
    }
    // The event is passed on, so the box still handles its own focus change.
    return QObject::eventFilter(watched, event);
}
