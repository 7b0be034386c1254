#include "document/FileWatchController.h"

#include "common/MessageTable.h"
#include "document/DocumentFile.h"
#include "document/FileChangedBar.h"
#include "platform/UserPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kSettleMs = 150;

} // namespace

FileWatchController::FileWatchController(UserPrompts &prompts, const MessageTable &messages,
                                         DocumentFile &file, FileChangedBar *bar, QObject *parent)
    : QObject(parent), m_prompts(prompts), m_messages(messages), m_file(file), m_bar(bar),
      m_watcher(new QFileSystemWatcher(this))
{
    setObjectName(QStringLiteral("FileWatchController"));
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &FileWatchController::check);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
    connect(&m_file, &DocumentFile::pathChanged, this, &FileWatchController::watch);
    // The warning follows whether the tree holds edits the save would write over the change.
    connect(&m_file, &DocumentFile::modifiedChanged, this, [this] {
        if (m_bar->isVisible())
            check();
    });
    connect(m_bar->reloadButton(), &QPushButton::clicked, this, &FileWatchController::reload);
    connect(m_bar->keepButton(), &QPushButton::clicked, this, &FileWatchController::keep);
    watch(m_file.path());
}

void FileWatchController::watch(const QString &path)
{
    m_bar->hide();
    m_kept.reset();
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.isFile())
        m_watcher->addPath(path);
    if (info.absoluteDir().exists())
        m_watcher->addPath(info.absolutePath());
}

void FileWatchController::check()
{
    const QString path = m_file.path();
    // A file replaced by a rename is a new file: the watch goes on to it.
    if (QFileInfo(path).isFile() && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    // After the program's own save the times tell it is the file written: nothing is read.
    const bool changed =
        m_file.saving().guard().changedOnDisk(path) && (!m_kept || !m_kept->matches(path));
    if (changed) {
        if (!QFileInfo(path).isFile())
            m_bar->text()->setText(m_messages.text(MessageTable::FileGoneFromDisk));
        else
            m_bar->text()->setText(m_messages.text(m_file.modified()
                                                       ? MessageTable::ChangedOnDiskUnsaved
                                                       : MessageTable::ChangedOnDisk));
    }
    m_bar->setVisible(changed);
    Q_EMIT diskChecked();
}

void FileWatchController::reload()
{
    // Loading a file that is not there would empty the tree, and the next save would write that.
    const QString path = m_file.path();
    if (!QFileInfo(path).isFile()) {
        m_prompts.warning(m_messages.text(MessageTable::ReloadMissing) + u' ' +
                          QDir::toNativeSeparators(path));
        return;
    }
    // Unsaved edits are asked about first, as before opening any file.
    if (!m_file.mayReplace())
        return;
    m_file.load(path);
    m_bar->hide();
}

void FileWatchController::keep()
{
    m_kept = SaveGuard::Stamp::of(m_file.path());
    m_bar->hide();
}
