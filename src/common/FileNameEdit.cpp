/*
 * Adds a browse action to a line edit and puts the file picked through UserPrompts into its text.
 * The dialog title and the filter live in Qt dynamic properties, so code that knows only the
 * property names can set them.
 */
#include "common/FileNameEdit.h"

#include "platform/UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

FileNameEdit::FileNameEdit(UserPrompts &prompts, QWidget *parent)
    : QLineEdit(parent), m_prompts(prompts)
{
    m_browse = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), TrailingPosition);
    m_browse->setText(QStringLiteral("Przeglądaj"));
    m_browse->setToolTip(m_browse->text());
    connect(m_browse, &QAction::triggered, this, &FileNameEdit::browse);
    setDialogTitle(QString());
    setFilter(QString());
}

QString FileNameEdit::dialogTitle() const
{
    return property("DialogTitle").toString();
}

void FileNameEdit::setDialogTitle(const QString &title)
{
    setProperty("DialogTitle", title);
}

QString FileNameEdit::filter() const
{
    return property("Filter").toString();
}

void FileNameEdit::setFilter(const QString &filter)
{
    setProperty("Filter", filter);
}

void FileNameEdit::browse()
{
    FileDialogRequest request;
    request.title = dialogTitle();
    if (!filter().isEmpty())
        request.filters = filter().split(QStringLiteral(";;"));
    // Starts where the typed path points, when it points at something.
    const QFileInfo typed(text().trimmed());
    // An existing folder is enough: for /a/b.ini with b.ini missing but /a there, the dialog is
    // asked to open in /a with no file name.
    if (!text().trimmed().isEmpty() && typed.absoluteDir().exists()) {
        request.directory = typed.absolutePath();
        if (typed.isFile())
            request.fileName = typed.fileName();
    }
    const QString chosen = m_prompts.openFileName(request);
    // An empty answer means nothing was chosen: the text stays and no signal goes out.
    if (chosen.isEmpty())
        return;
    setText(chosen);
    Q_EMIT fileChosen(chosen);
}
