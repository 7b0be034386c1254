#pragma once

#include <QObject>
#include <QStringList>

class DragPanel;
class QAction;
class QListView;
class QMenu;
class QStringListModel;
class QToolButton;

// The contents of the differences panel DragPanelDiff: the title strip LDiff, the list
// ListBoxDiff with its pop-up menu PopupMenuCopyDiff, and the strip APDiff with SBOKDiff.
class DifferencesPanel final : public QObject
{
    Q_OBJECT

public:
    explicit DifferencesPanel(DragPanel *frame);
    DifferencesPanel(const DifferencesPanel &) = delete;
    DifferencesPanel &operator=(const DifferencesPanel &) = delete;

    DragPanel *frame() const { return m_frame; }
    QListView *list() const { return m_list; }
    QToolButton *closeButton() const { return m_close; }
    QMenu *popupMenu() const { return m_menu; }
    QAction *copyValueAction() const { return m_copyValue; }
    QAction *returnAction() const { return m_return; }

    void setLines(const QStringList &lines);
    QStringList lines() const;
    // The selected line's index; -1 when no line is selected.
    int selectedRow() const;
    void selectRow(int row);

    // Shows the panel over the other panels of the tree area.
    void show();

Q_SIGNALS:
    // A double click on a line, or Enter in the list.
    void lineChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DragPanel *m_frame;
    QListView *m_list;
    QStringListModel *m_model;
    QToolButton *m_close;
    QMenu *m_menu;
    QAction *m_return;
    QAction *m_copyValue;
};
