#pragma once

#include "descriptions/DescriptionFileCommands.h"

#include <QObject>
#include <QString>
#include <functional>

class DescriptionController;
class DocumentFile;
class MessageTable;
class QAction;
class QWidget;
class SessionState;
class Settings;
class TFKopieOpisow;
class UserPrompts;
struct DescriptionWidgets;

// The memo's pop-up commands on whole description files: another table shown in place of the
// own one and the own one shown again, a copy of the shown table, the merge into the own table,
// the restore from a backup, and the hidden repair. The description area lets go of the memo
// around each command that replaces or rewrites the shown table.
class DescriptionFileMenu final : public QObject
{
    Q_OBJECT

public:
    DescriptionFileMenu(DescriptionController &area, const SessionState &session,
                        UserPrompts &prompts, const Settings &settings, DocumentFile &file,
                        const DescriptionWidgets &widgets);
    DescriptionFileMenu(const DescriptionFileMenu &) = delete;
    DescriptionFileMenu &operator=(const DescriptionFileMenu &) = delete;

    // Restoring and merging make the start-up game active again; the chooser answers whether
    // it did, which reloads the file and the tables.
    using StartUpGameChooser = std::function<bool()>;
    void setStartUpGameChooser(StartUpGameChooser chooser)
    {
        m_chooseStartUpGame = std::move(chooser);
    }
    // The choice of a backup to restore, built when first needed.
    TFKopieOpisow &backupDialog();

    // Handlers.
    void MenuItemLoadClick();
    void MenuItemRestoreClick();
    void MenuItemSaveClick();
    void CopyDescriptionFiles(const QString &targetDbf);
    void UzupelnijOpis1Click();
    void MenuItemHistoryClick();
    void Naprawatabel1Click();

Q_SIGNALS:
    // Loading or saving a copy ended, also when its dialog was cancelled.
    void statusBarReleased();
    // The repair left a table open: the selected line's description is due again.
    void activeTableOpened();

private:
    void warn(const QString &text) const;
    // Where the own table's numbered backups go.
    QString historyDir() const;
    // Loading enables the merge and disables itself; restoring and merging the other way round.
    void setLoadedFileShown(bool shown);
    // The start-up game made active again and its file and own table reloaded.
    void showOwnTableAgain();
    // One message for all the memos a command could not read; nothing when there were none.
    void warnUnreadable(const DescriptionFileCommands::Unreadable &unreadable) const;
    void showMergeSummary(const DescriptionFileCommands::MergeResult &result) const;

    DescriptionController &m_area;
    const SessionState &m_session;
    UserPrompts &m_prompts;
    const Settings &m_settings;
    const MessageTable &m_messages;
    DocumentFile &m_file;
    DescriptionFileCommands m_files;
    QWidget *m_window;
    QAction *m_load;
    QAction *m_merge;
    TFKopieOpisow *m_backupDialog = nullptr;
    StartUpGameChooser m_chooseStartUpGame;
};
