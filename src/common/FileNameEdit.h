#pragma once

#include <QLineEdit>
#include <QStringList>

class QAction;

// A line edit for a file's path with a browse button at its end. The button asks through
// UserPrompts, so tests answer it; the chosen path replaces the text.
class FileNameEdit final : public QLineEdit
{
    Q_OBJECT
    // Set by language files as they set the dialog title of the original edit boxes.
    Q_PROPERTY(QString DialogTitle READ dialogTitle WRITE setDialogTitle)
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)

public:
    explicit FileNameEdit(QWidget *parent = nullptr);

    QString dialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }
    // Qt filter texts separated by ";;"; empty offers every file.
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }

    QAction *browseAction() const { return m_browse; }
    // Opens the file dialog, as the button does.
    void browse();

Q_SIGNALS:
    // The user chose a file with the button; the text already holds it.
    void fileChosen(const QString &path);

private:
    QAction *m_browse;
    QString m_dialogTitle;
    QString m_filter;
};
