#pragma once

#include <QWidget>

class DragPanel;
class QLabel;
class QPushButton;

// The contents of the move panel DragPanelMove: the current line's text and the buttons that
// move it up and down. The commands themselves are the document controller's.
class MovePanel final : public QWidget
{
    Q_OBJECT

public:
    explicit MovePanel(DragPanel *frame);

    DragPanel *frame() const { return m_frame; }
    void setLineText(const QString &text);
    QString lineText() const;
    // Shows the panel at its place in the tree area.
    void showPanel();

    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *closeButton() const { return m_close; }

private:
    DragPanel *m_frame;
    QLabel *m_line;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_close;
};
