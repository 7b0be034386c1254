#pragma once

#include "document/TreeHistory.h"

#include <QObject>
#include <QString>

class CurrentLine;
class DocumentFile;
class IniDocument;
class IniNode;
class KeyEditorPanel;
class MovePanel;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;
class Settings;
class UserPrompts;
struct DocumentWidgets;

// The commands that change or search the tree's lines: the pop-up menu's add, duplicate, delete,
// move, expand and collapse, the move panel and the search bar. They act on the line the
// document controller keeps current, and open the key editor where a command leaves a line to
// edit.
class TreeCommands final : public QObject
{
    Q_OBJECT

public:
    // The steps of the history, named by the command that made them.
    enum StepName
    {
        // A line written back from the key editor: any change outside a command.
        KeyEditStep = 0,
        AddLineStep,
        AddSubLineStep,
        DuplicateStep,
        DeleteStep,
        MoveStep,
    };

    // widgets are the controller's, which outlives these commands.
    TreeCommands(CurrentLine &lines, KeyEditorPanel &keyEditor, MovePanel &movePanel,
                 UserPrompts &prompts, Settings &settings, DocumentFile &file,
                 const DocumentWidgets &widgets, QObject *parent);
    TreeCommands(const TreeCommands &) = delete;
    TreeCommands &operator=(const TreeCommands &) = delete;

    // A step's name in the history: the menu item's text of the command that made it.
    QString stepName(int name) const;

    // The tree's pop-up menu.
    void DodajSINIClick();
    void DodajKINIClick();
    void KasujLinieClick();
    void DuplikatRExecute();
    void PrzeniesWierszClick();
    void RozwinListeClick();
    void ZwinListeClick();
    // Selects the line the game reads in place of the selected one.
    void PrzejdzDoWpisuGryClick();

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
    void focusSearchText();
    // Another line was selected: a search from the box no longer starts at the first line.
    void searchFromSelection();

    // Finds the key in the tree from its first line, as typed into the search box; true when a
    // line was found.
    bool findKey(const QString &key);
    // Finds the key and opens the key editor on it with the value in the value box; nothing
    // opens when the key is not found.
    void editKeyWithValue(const QString &key, const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IniDocument &document() const;
    void wireMenu();
    bool search(bool forward, bool focusTree = true);
    void afterMove(IniNode *moved, IniNode *current);
    // Hides a floating panel; the focus inside it goes back to the tree.
    void hideKeepingFocus(QWidget *panel);
    // A new line selected and opened in the key editor as a new line.
    void openNewLine(IniNode *node, TreeHistory::Step &step);

    CurrentLine &m_lines;
    UserPrompts &m_prompts;
    Settings &m_settings;
    DocumentFile &m_file;
    const DocumentWidgets &m_widgets;
    QTreeView *m_tree;
    KeyEditorPanel &m_keyEditor;
    MovePanel &m_movePanel;
    TreeHistory &m_history;
    QLineEdit *m_searchText;
    QCheckBox *m_caseSensitive;
    QCheckBox *m_wholeLine;
    QPushButton *m_prev;
    QPushButton *m_next;
    // The search box was entered and selected the first line; no line was selected since.
    bool m_searchFromFirst = false;
};
