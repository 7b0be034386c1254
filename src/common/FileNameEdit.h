#pragma once

#include <QLineEdit>
#include <QStringList>

class QAction;
class UserPrompts;

// A line edit for a file's path with a browse button at its end. The button asks through
// the prompts given, so tests answer it; the chosen path replaces the text.
class FileNameEdit final : public QLineEdit
{
    Q_OBJECT

public:
    explicit FileNameEdit(UserPrompts &prompts, QWidget *parent = nullptr);

    // Held as the declared properties "DialogTitle" and "Filter", which language files set.
    QString dialogTitle() const;
    void setDialogTitle(const QString &title);
    // Qt filter texts separated by ";;"; empty offers every file.
    QString filter() const;
    void setFilter(const QString &filter);

    QAction *browseAction() const { return m_browse; }
    // Opens the file dialog, as the button does.
    void browse();

Q_SIGNALS:
    // The user chose a file with the button; the text already holds it.
    void fileChosen(const QString &path);

private:
    UserPrompts &m_prompts;
    QAction *m_browse;
};
