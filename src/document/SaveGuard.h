#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class MessageTable;

// What a save has to know about the file it writes over: whether another program changed it
// since it was read or written here, whether it is read-only, and its backup before the first
// save of a run.
class SaveGuard
{
public:
    explicit SaveGuard(const MessageTable &messages) : m_messages(messages) {}

    // The newest backups of one file that are kept, besides its first one.
    static constexpr int KeptBackups = 10;

    // One backup of a file, as the backup list shows it.
    struct Backup
    {
        QString path;
        QDateTime made;
        qint64 size = 0;
        // The file as it was before this program first wrote it: never dropped.
        bool first = false;
    };

    // The file as it lies on disk. Its size and times tell most later changes; its content is
    // read again only where they cannot: a change within the file system's clock tick, or one
    // that touched the change time alone, as a new permission bit or a time set back do.
    struct Stamp
    {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        // Set to the time of any write, and of any change of the times, permissions or owner.
        QDateTime changed;
        QFile::Permissions permissions;
        uint owner = 0;
        uint group = 0;
        // Empty for a file written here, on a file system that keeps parts of a second.
        QByteArray hash;
        // No later change can leave the size and times as they are.
        bool timesTell = false;

        static Stamp of(const QString &path);
        // The same for a file this program has just written: it is not read back, save where the
        // file system keeps whole seconds.
        static Stamp ofWritten(const QString &path);
        // Whether the file at path is still the one this stamp saw. A stamp that had the content
        // read takes the times it was read at.
        bool matches(const QString &path);
    };

    // The file was just read: later changes are someone else's.
    void remember(const QString &path);
    // The file was just written here.
    void rememberWritten(const QString &path);
    void forget() { m_path.clear(); }
    // True when path is the remembered file and it no longer is what was read or written.
    bool changedOnDisk(const QString &path) const;
    const QString &rememberedPath() const { return m_path; }

    // An existing file this user may not write.
    static bool isReadOnly(const QString &path);

    // What the save after a backup does to the old file.
    enum class NextSave
    {
        MayWriteIt,
        ReplacesIt
    };

    // Before the first save over path in this run, copies the file as it is into folder, named
    // after it and the time, and keeps only the first and the newest backups. Empty on success or
    // when nothing needs backing up, else why it failed. Before a save that puts a new file in
    // place of the old one, the backup may be a second name of the old file instead of a copy;
    // saveFinished() must then follow the save.
    QString backUpOnce(const QString &path, const QString &folder,
                       const QDateTime &when = QDateTime::currentDateTime(),
                       NextSave next = NextSave::MayWriteIt);
    // After the save that followed backUpOnce(): a failed one left the old file in place, so a
    // backup sharing it is made a copy, as a later write to the file must not reach it.
    void saveFinished(const QString &path, bool written);
    static QString backupName(const QString &fileName, const QDateTime &when);
    // The backups of the file named fileName in folder, newest first.
    static QList<Backup> backups(const QString &fileName, const QString &folder);

private:
    QString backUp(const QString &path, const QString &folder, const QDateTime &when,
                   NextSave next);
    static void dropOldBackups(const QString &fileName, const QString &folder);
    // The names of the file's backups in folder, oldest first.
    static QStringList backupNames(const QString &fileName, const QString &folder);

    const MessageTable &m_messages;
    QString m_path;
    // A check may find that the times alone will tell.
    mutable Stamp m_stamp;
    QSet<QString> m_backedUp;
    // The backup that is still a second name of the file, until the save replaces the file.
    struct SharedBackup
    {
        QString file;
        QString backup;
        QString folder;
        QDateTime when;
    };
    std::optional<SharedBackup> m_shared;
};
