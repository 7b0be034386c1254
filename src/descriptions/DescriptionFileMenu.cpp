/*
 * Runs the menu commands that load, copy, merge, restore and repair description tables: it asks
 * the user, leaves the file work to DescriptionFileCommands and turns the returned result into
 * messages. Commands that work on table files detach the memo before the call and attach it again
 * after, except where a merge or a backup restore succeeded and showOwnTableAgain brings the own
 * table back instead. Commands that end by showing the own table again ask mayReplace first and
 * stop when it refuses. setLoadedFileShown switches between the load and merge actions, of which
 * one is enabled at a time.
 */
#include "descriptions/DescriptionFileMenu.h"

#include "common/SessionState.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "descriptions/TFKopieOpisow.h"
#include "document/DocumentFile.h"
#include "platform/CodePage.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

DescriptionFileMenu::DescriptionFileMenu(DescriptionController &area, const SessionState &session,
                                         UserPrompts &prompts, const Settings &settings,
                                         DocumentFile &file, const DescriptionWidgets &widgets)
    : m_area(area), m_session(session), m_prompts(prompts), m_settings(settings),
      m_messages(settings.messages()), m_file(file), m_files(area.tables(), m_messages),
      m_window(widgets.window), m_load(widgets.load), m_merge(widgets.merge)
{
    // The loop below enables whatever is listed here, so the repair action, which has to stay
    // disabled, is connected separately.
    const std::pair<QAction *, void (DescriptionFileMenu::*)()> items[] = {
        {widgets.load, &DescriptionFileMenu::MenuItemLoadClick},
        {widgets.restore, &DescriptionFileMenu::MenuItemRestoreClick},
        {widgets.saveCopy, &DescriptionFileMenu::MenuItemSaveClick},
        {widgets.merge, &DescriptionFileMenu::UzupelnijOpis1Click},
        {widgets.restoreBackup, &DescriptionFileMenu::MenuItemHistoryClick},
    };
    for (const auto &[action, handler] : items) {
        if (!action)
            continue;
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
    // Has to come after the loop, which has just enabled the merge action too: with no other table
    // loaded there is nothing to merge.
    setLoadedFileShown(false);
    // Stays hidden and disabled; the command is there for whoever shows it.
    connect(widgets.repair, &QAction::triggered, this, &DescriptionFileMenu::Naprawatabel1Click);
}

void DescriptionFileMenu::warn(const QString &text) const
{
    m_prompts.warning(text);
}

namespace {

FileDialogRequest tableDialog(const QString &title, const QString &directory)
{
    FileDialogRequest request;
    request.title = title;
    request.directory = directory;
    request.filters = {u"*.dbf (*.dbf *.DBF)"_s};
    request.defaultSuffix = u"dbf"_s;
    return request;
}

} // namespace

void DescriptionFileMenu::MenuItemLoadClick()
{
    const QString chosen = m_prompts.openFileName(
        tableDialog(m_messages.text(MessageTable::DescriptionFileTitle), m_settings.programDir()));
    if (!chosen.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The memo stays detached while load changes the table behind it, and is attached again
        // before any message appears.
        m_area.detachMemo();
        const DescriptionFileCommands::LoadResult result = m_files.load(chosen);
        m_area.attachMemo();
        // Override cursors are stacked, so each set needs one restore; it is done before the
        // warnings so that they don't open under a wait cursor.
        QApplication::restoreOverrideCursor();
        if (!result.found)
            warn(m_messages.text(MessageTable::DescriptionFilesMissing));
        for (const QString &problem : result.problems)
            warn(problem);
        // Modified stays: the tree's unsaved edits are not saved by showing another table.
        setLoadedFileShown(true);
    }
    // Emitted after a cancelled dialog as well, so whoever waits for the status bar gets it back
    // either way.
    Q_EMIT statusBarReleased();
}

void DescriptionFileMenu::MenuItemRestoreClick()
{
    // Showing the own table again can reload the document, so a refusal here leaves both the table
    // and the menu as they are.
    if (!m_file.mayReplace())
        return;
    showOwnTableAgain();
    setLoadedFileShown(false);
}

void DescriptionFileMenu::MenuItemSaveClick()
{
    FileDialogRequest request =
        tableDialog(m_messages.text(MessageTable::SaveConfigTitle), m_settings.programDir());
    // The document's name is offered with its own extension; copyTargetFor cuts at the first dot,
    // so "game.ini" and "game.old.dbf" both end up as "game.dbf".
    request.fileName = QFileInfo(m_file.path()).fileName();
    const QString chosen = m_prompts.saveFileName(request);
    if (!chosen.isEmpty()) {
        // The question is about the files the copy writes, which a name holding dots changes.
        const QString target = DescriptionFileCommands::copyTargetFor(chosen);
        // A lone memo file counts as existing too. The question is asked only when something would
        // be overwritten, and a no skips the copy.
        if (!DescriptionFileCommands::pairExists(target) ||
            m_prompts.question(m_messages.text(MessageTable::OverwriteFile)))
            CopyDescriptionFiles(target);
    }
    Q_EMIT statusBarReleased();
}

// Replaces an existing pair without asking, so the caller must have settled that with the user.
// Each problem gets its own warning.
void DescriptionFileMenu::CopyDescriptionFiles(const QString &targetDbf)
{
    m_area.detachMemo();
    const QStringList problems = m_files.copyShownTable(targetDbf);
    m_area.attachMemo();
    for (const QString &problem : problems)
        warn(m_messages.text(MessageTable::DescriptionCopyFailed) + u' ' + problem);
}

namespace {

// A description nobody wrote, in every language the settings know and the built-in one.
QByteArrayList defaultDescriptionTexts(const LanguageLists &languages)
{
    // Duplicates are looked for after encoding, because merge takes bytes. With a built-in text A
    // and language texts A, B, B the list becomes A, B.
    QByteArrayList texts{CodePage::encode(Settings::defaultDescriptionText())};
    for (const QString &text : languages.languageDescriptionTexts) {
        const QByteArray encoded = CodePage::encode(text);
        if (!texts.contains(encoded))
            texts.append(encoded);
    }
    return texts;
}

} // namespace

void DescriptionFileMenu::UzupelnijOpis1Click()
{
    const DbfDataset &shown = m_area.tables().activeSet();
    // Merging a table into itself is allowed, but only after this extra question; the general one
    // follows in any case.
    if (shown.fileName() == m_area.tables().uwagiSet().fileName() &&
        !m_prompts.question(m_messages.text(MessageTable::LoadedIsOwnTable)))
        return;
    if (!m_prompts.question(m_messages.text(MessageTable::MergeFromTable) + shown.fileName() +
                            u" ?"_s))
        return;
    if (!m_file.mayReplace())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_area.detachMemo();
    const DescriptionFileCommands::MergeResult result =
        m_files.merge(historyDir(), defaultDescriptionTexts(m_settings.languages()));
    QApplication::restoreOverrideCursor();
    // Comes before the outcome is looked at, so unreadable records are reported even when the
    // merge stopped. It shows nothing when the count is 0.
    warnUnreadable(result.unreadable);
    using Outcome = DescriptionFileCommands::MergeResult::Outcome;
    // Merged returns from inside the switch; the other outcomes break to the attachMemo below. A
    // new outcome needs its own case, or it would end without a message.
    switch (result.outcome) {
    case Outcome::Merged:
        showOwnTableAgain();
        showMergeSummary(result);
        setLoadedFileShown(false);
        return;
    case Outcome::NotWritable:
        warn(result.detail);
        break;
    case Outcome::HistoryFull:
        warn(m_messages.text(MessageTable::HistoryFull) + u' ' +
             QDir::toNativeSeparators(historyDir()));
        break;
    case Outcome::BackupFailed:
        warn(m_messages.text(MessageTable::BackupFailed) + u' ' + result.detail);
        break;
    case Outcome::Stopped:
        warn(m_messages.text(MessageTable::MergeUnchanged) + u'\r' + result.detail);
        break;
    }
    // The shown table stays, so the merge can be tried again.
    m_area.attachMemo();
}

// Builds one message with a line per count. With 3 added, 0 extended and 2 of the same text, the
// heading is followed by the lines for 3, 0 and 2, and the other reasons are left out. The number
// is joined directly to the message text, which must bring its own separator.
void DescriptionFileMenu::showMergeSummary(const DescriptionFileCommands::MergeResult &result) const
{
    QString text = m_messages.text(MessageTable::MergeDone);
    const std::pair<int, int> lines[] = {
        {MessageTable::MergeAdded, result.added},
        {MessageTable::MergeExtended, result.extended},
        {MessageTable::MergeSkippedSame, result.sameText},
        {MessageTable::MergeSkippedDefault, result.otherDefault},
        {MessageTable::MergeSkippedEmpty, result.otherEmpty},
        {MessageTable::MergeSkippedOwnEmpty, result.ownEmpty},
        {MessageTable::MergeSkippedUnreadable, result.unreadable.count},
    };
    for (const auto &[number, count] : lines) {
        // What was taken is always told; a reason to skip only when it applied.
        if (count > 0 || number == MessageTable::MergeAdded ||
            number == MessageTable::MergeExtended)
            text += u'\r' + m_messages.text(number) + QString::number(count);
    }
    if (!result.backupPath.isEmpty())
        text += u'\r' + m_messages.text(MessageTable::MergeBackup) +
                QDir::toNativeSeparators(result.backupPath);
    warn(text);
}

void DescriptionFileMenu::warnUnreadable(
    const DescriptionFileCommands::Unreadable &unreadable) const
{
    if (unreadable.count == 0)
        return;
    QStringList keys;
    for (const QByteArray &key : unreadable.firstKeys)
        keys.append(CodePage::decode(key).trimmed());
    // Only the first few keys are kept, so the mark shows that the list is cut: 8 unreadable
    // records give five keys and "…", while 5 give just the keys.
    if (unreadable.count > keys.size())
        keys.append(u"…"_s);
    warn(m_messages.text(MessageTable::MemoUnreadableCount) + QString::number(unreadable.count) +
         u'\r' + m_messages.text(MessageTable::MemoUnreadableKeys) + keys.join(u", "_s));
}

// The dialog is made on first use and kept, so it still holds the previous list until setBackups
// is called again before each showing.
TFKopieOpisow &DescriptionFileMenu::backupDialog()
{
    if (!m_backupDialog)
        m_backupDialog = new TFKopieOpisow(m_window);
    return *m_backupDialog;
}

void DescriptionFileMenu::MenuItemHistoryClick()
{
    // Read anew on each call, since merges and restores add backups of their own.
    const QList<DescriptionFileCommands::BackupEntry> backups = m_files.backups(historyDir());
    if (backups.isEmpty()) {
        warn(m_messages.text(MessageTable::NoBackups) + QDir::toNativeSeparators(historyDir()));
        return;
    }
    TFKopieOpisow &dialog = backupDialog();
    dialog.setBackups(backups);
    if (m_prompts.execDialog(dialog) != QDialog::Accepted)
        return;
    const QString chosen = dialog.chosenBackup();
    // mayReplace comes last, so nobody is asked about unsaved edits before a backup has really
    // been chosen.
    if (chosen.isEmpty() || !m_file.mayReplace())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_area.detachMemo();
    const DescriptionFileCommands::RestoreResult result =
        m_files.restoreBackup(historyDir(), chosen);
    QApplication::restoreOverrideCursor();
    // A full backup folder has its own message and is tested before the general error. Both
    // failures attach the memo again before returning, as the document is not reloaded then.
    if (result.historyFull) {
        warn(m_messages.text(MessageTable::HistoryFull) + u' ' +
             QDir::toNativeSeparators(historyDir()));
        m_area.attachMemo();
        return;
    }
    if (!result.error.isEmpty()) {
        warn(m_messages.text(MessageTable::RestoreFailed) + u'\r' + result.error);
        m_area.attachMemo();
        return;
    }
    showOwnTableAgain();
    setLoadedFileShown(false);
    QString text = m_messages.text(MessageTable::RestoreDone) + QDir::toNativeSeparators(chosen);
    if (!result.backupPath.isEmpty())
        text += u'\r' + m_messages.text(MessageTable::MergeBackup) +
                QDir::toNativeSeparators(result.backupPath);
    warn(text);
}

void DescriptionFileMenu::Naprawatabel1Click()
{
    m_area.detachMemo();
    const DescriptionFileCommands::RepairResult result =
        m_files.repair(m_session.gameDir(), m_file.path(), m_area.descriptionText());
    m_area.attachMemo();
    warnUnreadable(result.unreadable);
    for (const QString &problem : result.problems)
        warn(problem);
    // The signal goes out only if the shown table is open after the repair, whatever problems were
    // reported.
    if (m_area.tables().activeSet().isOpen())
        Q_EMIT activeTableOpened();
}

QString DescriptionFileMenu::historyDir() const
{
    // Joined without a separator, so programDir must end in one: "C:/app/" gives "C:/app/History",
    // but "C:/app" would give "C:/appHistory".
    return m_settings.programDir() + u"History"_s;
}

void DescriptionFileMenu::setLoadedFileShown(bool shown)
{
    m_load->setEnabled(!shown);
    m_merge->setEnabled(shown);
}

void DescriptionFileMenu::showOwnTableAgain()
{
    // The callback, when set, gets the first chance; the document is reloaded only if there is
    // none or it returns false.
    if (!m_chooseStartUpGame || !m_chooseStartUpGame())
        m_file.reload();
}
