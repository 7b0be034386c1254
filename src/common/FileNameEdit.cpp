#include "common/FileNameEdit.h"

#include "platform/UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

FileNameEdit::FileNameEdit(QWidget *parent) : QLineEdit(parent)
{
    m_browse = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), TrailingPosition);
    m_browse->setText(QStringLiteral("Przeglądaj"));
    m_browse->setToolTip(m_browse->text());
    connect(m_browse, &QAction::triggered, this, &FileNameEdit::browse);
}

void FileNameEdit::browse()
{
    FileDialogRequest request;
    request.title = m_dialogTitle;
    if (!m_filter.isEmpty())
        request.filters = m_filter.split(QStringLiteral(";;"));
    // Starts where the typed path points, when it points at something.
    const QFileInfo typed(text().trimmed());
    if (!text().trimmed().isEmpty() && typed.absoluteDir().exists()) {
        request.directory = typed.absolutePath();
        if (typed.isFile())
            request.fileName = typed.fileName();
    }
    const QString chosen = UserPrompts::instance().openFileName(request);
    if (chosen.isEmpty())
        return;
    setText(chosen);
    Q_EMIT fileChosen(chosen);
}
