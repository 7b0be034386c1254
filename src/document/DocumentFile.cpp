/*
 * Moves one INI file between disk and tree. Opening goes through mayReplace, load and showAsGame,
 * so the user is asked before the tree is replaced, and the path is set before the session is told
 * its name. Saving goes through writeOver, which gathers the user's consent, and write, which
 * clears the modified state only after success. That state has two sources, the undo stack's clean
 * mark and m_keptModified, and showModified turns both into one signal. A restore runs as a step
 * of the history and leaves the disk alone.
 */
#include "document/DocumentFile.h"

#include "common/SessionState.h"
#include "common/Settings.h"
#include "document/BackupListDialog.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/IniTreeModel.h"
#include "document/TreeEdits.h"
#include "document/TreeHistory.h"
#include "platform/UserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QStringList iniFileFilters()
{
    return {QStringLiteral("*.ini (*.ini *.INI)"), QStringLiteral("*.cfg (*.cfg *.CFG)"),
            QStringLiteral("* (*)")};
}

} // namespace

DocumentFile::DocumentFile(SessionState &session, UserPrompts &prompts, Settings &settings,
                           QObject *parent)
    : QObject(parent), m_session(session), m_prompts(prompts), m_settings(settings),
      m_document(std::make_unique<IniDocument>()),
      m_model(std::make_unique<IniTreeModel>(m_document.get())),
      m_history(std::make_unique<TreeHistory>(*m_document)), m_save(settings.messages())
{
    setObjectName(QStringLiteral("DocumentFile"));
    // Any step of the history, undone or not, ends what a declined save kept.
    connect(&m_history->stack(), &QUndoStack::cleanChanged, this, [this] {
        // cleanChanged comes only when the stack reaches or leaves its clean mark. After a
        // declined save on a clean stack, the next step clears the flag here and the stack itself
        // then reports the change; undoing that step gives an unmodified tree.
        m_keptModified = false;
        showModified();
    });
}

DocumentFile::~DocumentFile() = default;

void DocumentFile::setPath(const QString &path)
{
    if (m_path == path)
        return;
    // Stored before the signal, so a slot that asks path() gets the new one.
    m_path = path;
    Q_EMIT pathChanged(path);
}

bool DocumentFile::modified() const
{
    return m_keptModified || !m_history->stack().isClean();
}

// True only raises the flag and leaves the stack's clean mark where it is. False also moves that
// mark to the present step, so undoing past it makes the tree modified again.
void DocumentFile::setModified(bool modified)
{
    m_keptModified = modified;
    if (!modified)
        m_history->stack().setClean();
    // If the stack was not clean, setClean has already announced the change through cleanChanged,
    // and this call finds nothing new. It is needed for true and for a stack that was clean
    // before.
    showModified();
}

void DocumentFile::showModified()
{
    const bool now = modified();
    if (now == m_shownModified)
        return;
    m_shownModified = now;
    Q_EMIT modifiedChanged(now);
}

// With no settler set there is nothing to settle, which counts as success.
bool DocumentFile::settleEdit()
{
    return !m_settleEdit || m_settleEdit();
}

bool DocumentFile::mayReplace(const QString &question)
{
    // Comes before modified() is asked, since an edit written back can itself make the tree
    // modified.
    if (!settleEdit())
        return false;
    if (!modified())
        return true;
    switch (m_prompts.questionWithCancel(
        question.isEmpty() ? m_settings.messages().text(MessageTable::SaveChanges) : question)) {
    case UserPrompts::Answer::Yes:
        return save();
    case UserPrompts::Answer::No:
        // The tree still holds the changes, but a later mayReplace will not ask about them again.
        setModified(false);
        return true;
    case UserPrompts::Answer::Cancel:
        break;
    }
    return false;
}

void DocumentFile::load(const QString &path)
{
    setPath(path);
    // After a read error the tree still counts as unmodified and loaded() still goes out; the
    // warning comes last, once the listeners have caught up.
    const QString error = m_save.load(m_path, *m_document);
    setModified(false);
    Q_EMIT loaded();
    if (!error.isEmpty())
        m_prompts.warning(error);
}

// The existence test comes before mayReplace, so a wrong name costs no question about unsaved
// changes. True means that load has run, even if it had to warn about a read error.
bool DocumentFile::open(const QString &path, const QString &question)
{
    // A name that leads nowhere (a command line, a hand-over) would show an empty tree, and a
    // save would write that; the tree shown stays.
    if (!QFileInfo::exists(path.trimmed())) {
        m_prompts.warning(m_settings.messages().text(MessageTable::FileNotThere) + u' ' +
                          QDir::toNativeSeparators(path.trimmed()));
        return false;
    }
    // Opening another file never drops unsaved changes without asking.
    if (!mayReplace(question))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_session.setCurrentExePath(QString());
    load(path.trimmed());
    QApplication::restoreOverrideCursor();
    // Has to follow load, as it takes the name from m_path.
    showAsGame();
    return true;
}

void DocumentFile::chooseAndOpen()
{
    FileDialogRequest request;
    request.title = m_settings.messages().text(MessageTable::OpenConfigTitle);
    if (!m_path.isEmpty())
        request.directory = QFileInfo(m_path).absolutePath();
    request.filters = iniFileFilters();
    request.defaultSuffix = QStringLiteral("ini");
    const QString chosen = m_prompts.openFileName(request);
    if (!chosen.isEmpty())
        open(chosen);
}

// Asks nothing about unsaved changes, and load marks the tree unmodified; a caller that wants the
// question calls mayReplace first.
void DocumentFile::reload()
{
    Q_EMIT reloading();
    load(m_path);
}

void DocumentFile::clear()
{
    m_document->clear();
    setModified(false);
}

void DocumentFile::close()
{
    // The path goes first, so listeners of modifiedChanged already find no file when the tree is
    // emptied.
    setPath(QString());
    clear();
}

bool DocumentFile::save()
{
    if (m_path.isEmpty())
        return saveAs();
    return writeOver(false);
}

bool DocumentFile::saveAs()
{
    const QFileInfo current(m_path);
    FileDialogRequest request;
    request.title = m_settings.messages().text(MessageTable::SaveConfigTitle);
    request.directory = m_path.isEmpty() ? QString() : current.absolutePath();
    request.fileName = current.fileName();
    request.filters = iniFileFilters();
    request.defaultSuffix = QStringLiteral("ini");
    const QString chosen = m_prompts.saveFileName(request);
    if (chosen.isEmpty())
        return false;

    // The name savePath returns, not the raw choice, is the one compared, stored and written.
    const QString target = IniFileIo::savePath(chosen);
    if (target != m_path) {
        // Later saves write the new file, so the path panel and the caption name it, as after
        // opening it.
        setPath(target);
        showAsGame();
    }
    // The target must be in m_path by now, because writeOver and write take it from there.
    return writeOver(true);
}

bool DocumentFile::writeOver(bool askToReplace)
{
    // Stops at the first No. The question about replacing comes before those in mayWriteOver, and
    // is left out when no file is there.
    const bool allowed =
        (!askToReplace || !QFileInfo::exists(m_path) ||
         m_prompts.question(m_settings.messages().text(MessageTable::OverwriteFile))) &&
        mayWriteOver(m_path);
    if (!allowed) {
        // Declined, the changes stay unsaved.
        setModified(true);
        return false;
    }
    return write();
}

void DocumentFile::showAsGame()
{
    m_session.setGame(QFileInfo(m_path).fileName(), QString());
    Q_EMIT shownAsGame();
}

bool DocumentFile::mayWriteOver(const QString &path)
{
    // Both conditions are looked up once, before any question. They can bring two questions in a
    // row, and either No refuses the write.
    const ConfigSave::Checks checks = m_save.checks(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (checks.readOnly &&
        !m_prompts.question(m_settings.messages().text(MessageTable::SaveReadOnly) + shown))
        return false;
    return !checks.changedOnDisk ||
           m_prompts.question(m_settings.messages().text(MessageTable::SaveOverOtherChange) +
                              shown);
}

bool DocumentFile::write()
{
    const ConfigSave::WriteResult result = m_save.write(*m_document, m_path, backupFolder());
    // Neither failure touches the modified state, so changes that were unsaved stay marked so.
    if (!result.backupError.isEmpty()) {
        m_prompts.warning(m_settings.messages().text(MessageTable::ConfigBackupFailed) +
                          QDir::toNativeSeparators(m_path) + QStringLiteral(": ") +
                          result.backupError);
        return false;
    }
    if (!result.writeError.isEmpty()) {
        m_prompts.warning(result.writeError);
        return false;
    }
    setModified(false);
    return true;
}

// Worked out anew on each call, so write and backups use the same folder only while the active
// entry and the path stay the same.
QString DocumentFile::backupFolder() const
{
    return ConfigSave::backupFolder(m_settings.programDir(), m_session.activeEntry(), m_path);
}

QList<SaveGuard::Backup> DocumentFile::backups() const
{
    if (m_path.isEmpty())
        return {};
    return SaveGuard::backups(QFileInfo(m_path).fileName(), backupFolder());
}

bool DocumentFile::restore(const QString &backupPath)
{
    // Read into a document of its own, so a failed read leaves the shown tree as it was.
    IniDocument backup;
    const QString error = IniFileIo::load(backupPath, backup, m_settings.messages());
    if (!error.isEmpty()) {
        m_prompts.warning(error);
        return false;
    }
    // Has to stay in scope until replaceLines is done, so that all its changes fall into one step.
    const TreeHistory::Step step(*m_history, RestoreStep);
    TreeEdits::replaceLines(*m_document, backup);
    return true;
}

void DocumentFile::chooseAndRestore()
{
    // The restore replaces the tree's lines, so an edit begun on one of them is settled first.
    if (!settleEdit())
        return;
    const QList<SaveGuard::Backup> found = backups();
    if (found.isEmpty()) {
        m_prompts.warning(m_settings.messages().text(MessageTable::NoFileBackups) +
                          QDir::toNativeSeparators(m_path));
        return;
    }
    BackupListDialog dialog(found, m_settings.messages(), QApplication::activeWindow());
    // An accepted dialog without a chosen path counts as a cancel.
    if (m_prompts.execDialog(dialog) != QDialog::Accepted || dialog.chosenPath().isEmpty())
        return;
    restore(dialog.chosenPath());
}
