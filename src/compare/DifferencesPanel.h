#pragma once

#include <QObject>
#include <QStringList>

class DragPanel;
class MessageTable;
class QAction;
class QLabel;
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
    DifferencesPanel(DragPanel *frame, const MessageTable &messages);
    DifferencesPanel(const DifferencesPanel &) = delete;
    DifferencesPanel &operator=(const DifferencesPanel &) = delete;

    DragPanel *frame() const { return m_frame; }
    QListView *list() const { return m_list; }
    QToolButton *closeButton() const { return m_close; }
    QMenu *popupMenu() const { return m_menu; }
    QAction *copyValueAction() const { return m_copyValue; }
    QAction *returnAction() const { return m_return; }

    // The header over the list names the files of the last comparison, the whole paths as tool
    // tips; it stays hidden until there was one.
    void setFiles(const QString &first, const QString &second);
    QLabel *fileLabel(int index) const { return m_fileLabels[index]; }
    // The header's captions again from the message table.
    void retranslate();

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
    const MessageTable &m_messages;
    QWidget *m_header;
    QLabel *m_fileLabels[2];
    QString m_files[2];
    QListView *m_list;
    QStringListModel *m_model;
    QToolButton *m_close;
    QMenu *m_menu;
    QAction *m_return;
    QAction *m_copyValue;
};
