#pragma once

class DragPanel;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;

// The widgets of the main window the document's commands drive.
struct DocumentWidgets
{
    // The scope of the window-wide shortcuts (F3, Shift+F3, Ctrl+F).
    QWidget *window = nullptr;
    QTreeView *tree = nullptr;
    DragPanel *keyPanel = nullptr;
    DragPanel *movePanel = nullptr;
    QLineEdit *searchText = nullptr;
    QCheckBox *caseSensitive = nullptr;
    QCheckBox *wholeLine = nullptr;
    QPushButton *previous = nullptr;
    QPushButton *next = nullptr;
    QLabel *statusNumber = nullptr;
    QLabel *statusKey = nullptr;
    // Why the game skips the current line.
    QLabel *statusReason = nullptr;
    // The tree's pop-up menu.
    QAction *expandAll = nullptr;
    QAction *collapseAll = nullptr;
    QAction *duplicate = nullptr;
    QAction *addLine = nullptr;
    QAction *addSubLine = nullptr;
    QAction *deleteLine = nullptr;
    QAction *moveLine = nullptr;
    QAction *goToGameLine = nullptr;
    // The history commands, in the pop-up menu and as the window's shortcuts.
    QAction *undo = nullptr;
    QAction *redo = nullptr;
};
