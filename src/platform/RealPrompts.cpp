/*
 * Shows the program's questions and choices as Qt dialogs and decides which UserPrompts object
 * answers them. Callers go through UserPrompts::instance(), which gives the installed object if
 * there is one and otherwise a single RealPrompts. The parent window is shared through a
 * file-level pointer that each prompt reads at the moment it opens.
 */
#include "platform/RealPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

// RealPrompts holds the address of this pointer, so a window set after its construction still
// becomes the parent of later dialogs.
QWidget *s_parentWindow = nullptr;
UserPrompts *s_installed = nullptr;

QString runFileDialog(QWidget *parent, const FileDialogRequest &request,
                      QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.directory);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    if (!request.filters.isEmpty())
        dialog.selectNameFilter(request.filters.first());
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // The platform's own question covers overwriting; the program asks its own instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // A cancelled dialog gives an empty string, which callers have to take as "no file chosen".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The message texts end their lines in a single CR, which a message box neither shows nor
// reads out as a line break.
QString shownText(QString text)
{
    // The pairs go first: replacing the single CR first would turn "a\r\nb" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

UserPrompts::~UserPrompts() = default;

UserPrompts::Answer UserPrompts::questionWithCancel(const QString &text)
{
    // The fallback for prompts that don't override this: a plain yes or no, so Cancel is never the
    // answer here.
    return question(text) ? Answer::Yes : Answer::No;
}

UserPrompts &UserPrompts::instance()
{
    static RealPrompts real(&s_parentWindow);
    // Installing a null pointer brings the real prompts back. Only the pointer is stored, so an
    // installed object must outlive its use.
    return s_installed ? *s_installed : real;
}

void UserPrompts::install(UserPrompts *prompts)
{
    s_installed = prompts;
}

void UserPrompts::setParentWindow(QWidget *window)
{
    s_parentWindow = window;
}

void RealPrompts::warning(const QString &text)
{
    QMessageBox::warning(*m_parent, QApplication::applicationName(), shownText(text));
}

bool RealPrompts::question(const QString &text)
{
    return QMessageBox::question(*m_parent, QApplication::applicationName(), shownText(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

UserPrompts::Answer RealPrompts::questionWithCancel(const QString &text)
{
    switch (QMessageBox::question(*m_parent, QApplication::applicationName(), shownText(text),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Cancel is also the default button, so pressing Enter at once lands here and not on Yes.
    default:
        return Answer::Cancel;
    }
}

QString RealPrompts::openFileName(const FileDialogRequest &request)
{
    return runFileDialog(*m_parent, request, QFileDialog::AcceptOpen);
}

QString RealPrompts::saveFileName(const FileDialogRequest &request)
{
    return runFileDialog(*m_parent, request, QFileDialog::AcceptSave);
}

std::optional<QFont> RealPrompts::font(const QFont &initial)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, *m_parent);
    // The flag has to decide, because getFont() returns a usable font after a cancel too.
    if (!ok)
        return std::nullopt;
    return chosen;
}

std::optional<QColor> RealPrompts::colour(const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, *m_parent);
    // An invalid colour is how the colour dialog reports a cancel.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

int RealPrompts::execDialog(QDialog &dialog)
{
    return dialog.exec();
}
