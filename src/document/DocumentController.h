#pragma once

#include "document/CurrentLine.h"
#include "document/DocumentWidgets.h"
#include "document/IniDocumentObserver.h"

#include <QByteArray>
#include <QObject>
#include <functional>

class DocumentFile;
class IniDocument;
class IniNode;
class IniTreeModel;
class KeyEditorPanel;
class MovePanel;
class SessionState;
class Settings;
class TreeCommands;
class TreeHistory;
class UserPrompts;

// The handlers of the document in the main window: selecting a line and making it current, the
// key editor, the history and the shortcuts. The tree's commands that add, move, delete and
// search lines are TreeCommands, which this controller owns.
class DocumentController final : public QObject, public CurrentLine, private IniDocumentObserver
{
    Q_OBJECT

public:
    DocumentController(SessionState &session, UserPrompts &prompts, Settings &settings,
                       DocumentFile &file, const DocumentWidgets &widgets, QObject *parent);
    ~DocumentController() override;
    DocumentController(const DocumentController &) = delete;
    DocumentController &operator=(const DocumentController &) = delete;

    // The line last selected; nullptr when none (or it was removed).
    IniNode *currentNode() const override { return m_current; }
    // Takes node as the current line as it stands; the status bar and the description stay.
    void setCurrentNode(IniNode *node) override { m_current = node; }
    QByteArray lookupKey() const { return m_lookupKey; }
    KeyEditorPanel *keyEditor() const { return m_keyEditor; }
    MovePanel *movePanel() const { return m_movePanel; }
    TreeCommands *commands() const { return m_commands; }
    TreeHistory &history() const { return *m_history; }
    // Where the key editor's music and font pickers start: the installed game's folder.
    void setGameFolderLookup(std::function<QString()> lookup);
    // After a language switch: the key editor's value kinds and the history's texts from the new
    // messages and menu texts.
    void retranslate();

    // The highlighted line; nullptr when none.
    IniNode *selectedNode() const override;
    // Highlights node and opens the blocks above it; the caller makes it current.
    void selectNode(const IniNode *node) override;
    std::function<bool(const IniNode *)> isExpanded() const override;

    // Selecting a line.
    void TreeViewINIClick();
    // The selected line becomes the current one: the status bar, the move panel and the
    // description follow it.
    void syncCurrentLine() override;
    // A key released in the tree.
    void TreeViewINIKeyUp(int key);
    // False when the key editor kept an edit of another line that could not be written back.
    bool TreeViewINIDblClick() override;

    void CofnijClick();
    void PonowClick();

    // Finds the key in the tree from its first line, as typed into the search box; true when a
    // line was found.
    bool findKey(const QString &key);
    // Finds the key and opens the key editor on it with the value in the value box; nothing
    // opens when the key is not found.
    void editKeyWithValue(const QString &key, const QString &value);
    // Answers lineSelected: the description pane could not leave the line before, so the
    // selection goes back to it.
    void keepPreviousLine();

Q_SIGNALS:
    // A line was selected; the description pane looks its key up.
    void lineSelected(const QByteArray &lookupKey);
    // The key editor wrote its line back; the description record of key is due.
    void descriptionCommitRequested(const QByteArray &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wireShortcuts();
    void wireHistory();
    void showHistoryTexts();
    // Undo (false) or redo (true) of a step, after an edit left in the key editor is settled.
    void stepHistory(bool forward);
    void selectLine();
    // The selected line becomes the current one, whatever selected it.
    void followSelection();
    void clearCurrentLine();
    // The current line's position in the status bar and the session.
    void showPosition();
    // What the game makes of the current line, in the status bar and the key editor.
    void showGameReading();
    void closeKeyEditor();

    void documentAboutToBeReset() override;
    void documentReset() override;
    void nodeAboutToBeRemoved(IniNode *node) override;
    void nodeRemoved(IniNode *parent, int row) override;
    void nodeTextChanged(IniNode *node) override;
    void documentDestroyed() override;

    SessionState &m_session;
    Settings &m_settings;
    IniDocument *m_document;
    IniTreeModel &m_model;
    const DocumentWidgets m_widgets;
    QTreeView *m_tree;
    // Kept apart: the filter still sees the viewport's events while the tree is being destroyed.
    QWidget *m_treeViewport = nullptr;
    KeyEditorPanel *m_keyEditor;
    MovePanel *m_movePanel;
    TreeCommands *m_commands;
    DocumentFile &m_file;
    TreeHistory *m_history;
    QLabel *m_statusNumber;
    QLabel *m_statusKey;
    QLabel *m_statusReason;

    IniNode *m_current = nullptr;
    QByteArray m_lookupKey;
    // The current press or key already made its line current.
    bool m_selectionFollowed = false;
    bool m_selectingNode = false;
    bool m_keepPrevious = false;
};
