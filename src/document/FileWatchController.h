#pragma once

#include "document/SaveGuard.h"

#include <QObject>
#include <QTimer>
#include <optional>

class DocumentFile;
class FileChangedBar;
class MessageTable;
class QFileSystemWatcher;
class UserPrompts;

// Watches the shown file on disk and shows the bar when another program changed it. The file's
// folder is watched too: programs that save by writing a new file and renaming it over the old
// one replace the file the watch was on.
class FileWatchController final : public QObject
{
    Q_OBJECT

public:
    FileWatchController(UserPrompts &prompts, const MessageTable &messages, DocumentFile &file,
                        FileChangedBar *bar, QObject *parent);

Q_SIGNALS:
    // The file was looked at after a change in its folder.
    void diskChecked();

private:
    void watch(const QString &path);
    void check();
    void reload();
    void keep();

    UserPrompts &m_prompts;
    const MessageTable &m_messages;
    DocumentFile &m_file;
    FileChangedBar *m_bar;
    QFileSystemWatcher *m_watcher;
    // A writer may take several steps; the file is looked at once they are done.
    QTimer m_settle;
    // The change the user chose to keep the tree over; a later change shows the bar again.
    // None until then: a missing file's stamp is the empty one.
    std::optional<SaveGuard::Stamp> m_kept;
};
