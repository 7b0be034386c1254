#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The bar above the tree that says another program changed the file on disk; it asks nothing
// and stops nothing.
class FileChangedBar final : public QFrame
{
    Q_OBJECT

public:
    explicit FileChangedBar(QWidget *parent);

    QLabel *text() const { return m_text; }
    QPushButton *reloadButton() const { return m_reload; }
    QPushButton *keepButton() const { return m_keep; }

private:
    QLabel *m_text;
    QPushButton *m_reload;
    QPushButton *m_keep;
};
