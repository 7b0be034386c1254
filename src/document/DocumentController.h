#pragma once

#include "document/IniDocumentObserver.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

class IniDocument;
class IniNode;
class KeyEditorPanel;
class MovePanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeView;
class QWidget;
class TFOblivionMain;

// The handlers of the document's commands in the main window: selecting a line, the key editor,
// the tree's pop-up menu, the move panel and the search bar. Finds its widgets by name.
class DocumentController final : public QObject, private IniDocumentObserver
{
    Q_OBJECT

public:
    explicit DocumentController(TFOblivionMain &window);
    ~DocumentController() override;
    DocumentController(const DocumentController &) = delete;
    DocumentController &operator=(const DocumentController &) = delete;

    // The line last selected; nullptr when none (or it was removed).
    IniNode *currentNode() const { return m_current; }
    QByteArray lookupKey() const { return m_lookupKey; }
    KeyEditorPanel *keyEditor() const { return m_keyEditor; }
    MovePanel *movePanel() const { return m_movePanel; }

    // Looks the key of the selected line up in the description table: true when a record was
    // found, false when none was, nothing when no lookup happened (no table open). Set once
    // descriptions are in place.
    std::function<std::optional<bool>(const QByteArray &lookupKey)> describeLine =
        [](const QByteArray &) {
            return std::optional<bool>();
        };

    // Selecting a line.
    void TreeViewINIClick();
    // A key released in the tree.
    void TreeViewINIKeyUp(int key);
    void TreeViewINIDblClick();

    // The tree's pop-up menu.
    void DodajSINIClick();
    void DodajKINIClick();
    void KasujLinieClick();
    void DuplikatRExecute();
    void PrzeniesWierszClick();
    void RozwinListeClick();
    void ZwinListeClick();

    // The move panel.
    void BDPlMoveUpClick();
    void BDPlMoveDnClick();
    void BDPlMoveZamknijClick();

    // The search bar.
    void SearchTextEnter();
    void ButtonININextClick();
    // The forward search of ButtonININextClick; true when it found a line.
    bool searchForward();
    void ButtonINIPrevClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wireShortcuts();
    void wireMenu();
    IniNode *selectedNode() const;
    void selectNode(const IniNode *node);
    void selectLine();
    // The selected line becomes the current one, whatever selected it.
    void followSelection();
    void clearCurrentLine();
    void afterMove(IniNode *moved, IniNode *current);
    std::function<bool(const IniNode *)> isExpanded() const;
    bool search(bool forward, bool focusTree = true);
    void closeKeyEditor();
    // Hides a floating panel; the focus inside it goes back to the tree.
    void hideKeepingFocus(QWidget *panel);
    void focusSearchText();
    // A new line selected and opened in the key editor as a new line.
    void openNewLine(IniNode *node);

    void documentAboutToBeReset() override;
    void documentReset() override;
    void nodeAboutToBeRemoved(IniNode *node) override;
    void nodeRemoved(IniNode *parent, int row) override;
    void nodeTextChanged(IniNode *node) override;
    void documentDestroyed() override;

    TFOblivionMain &m_window;
    IniDocument *m_document;
    QTreeView *m_tree;
    KeyEditorPanel *m_keyEditor;
    MovePanel *m_movePanel;
    QLineEdit *m_searchText;
    QCheckBox *m_caseSensitive;
    QCheckBox *m_wholeLine;
    QPushButton *m_prev;
    QPushButton *m_next;
    QStatusBar *m_statusBar;
    QLabel *m_statusNumber;
    QLabel *m_statusKey;

    IniNode *m_current = nullptr;
    QByteArray m_lookupKey;
    // The current press or key already made its line current.
    bool m_selectionFollowed = false;
    bool m_selectingNode = false;
    // The search box was entered and selected the first line; no search ran since.
    bool m_searchFromFirst = false;
};
