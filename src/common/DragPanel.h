#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

// A panel floating over the tree area that the user drags about by its title strip. It stays
// inside its parent widget.
class DragPanel : public QFrame
{
    Q_OBJECT

public:
    explicit DragPanel(const QString &title, QWidget *parent);

    QLabel *titleStrip() const { return m_title; }
    // Where the panel's own controls go, under the title strip.
    QVBoxLayout *bodyLayout() const { return m_body; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_title;
    QVBoxLayout *m_body;
    QPoint m_grabOffset;
    bool m_dragging = false;
};
