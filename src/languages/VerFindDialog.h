#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// The find and replace dialogs of the language editor; the replace one has a second text and
// its two replace buttons.
class VerFindDialog final : public QDialog
{
    Q_OBJECT

public:
    VerFindDialog(bool withReplace, QWidget *parent);

    QString text() const;
    QString replacement() const;
    bool matchCase() const;
    bool wholeWord() const;
    bool downwards() const;
    void setDownwards(bool down);

Q_SIGNALS:
    void findRequested();
    void replaceRequested(bool all);

private:
    QLineEdit *m_text = nullptr;
    QLineEdit *m_replacement = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
};
