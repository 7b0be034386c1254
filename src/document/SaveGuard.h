#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

// What a save has to know about the file it writes over: whether another program changed it
// since it was read or written here, whether it is read-only, and its backup before the first
// save of a run.
class SaveGuard
{
public:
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

    // The file as it lies on disk; two stamps are equal when the file did not change.
    struct Stamp
    {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        QByteArray hash;

        static Stamp of(const QString &path);
        bool operator==(const Stamp &) const = default;
    };

    // The file was just read or written: later changes are someone else's.
    void remember(const QString &path);
    void forget() { m_path.clear(); }
    // True when path is the remembered file and it no longer is what was read or written.
    bool changedOnDisk(const QString &path) const;
    const QString &rememberedPath() const { return m_path; }

    // An existing file this user may not write.
    static bool isReadOnly(const QString &path);

    // Before the first save over path in this run, copies the file as it is into folder, named
    // after it and the time, and keeps only the first and the newest backups. Empty on success or
    // when nothing needs backing up, else why it failed.
    QString backUpOnce(const QString &path, const QString &folder,
                       const QDateTime &when = QDateTime::currentDateTime());
    static QString backupName(const QString &fileName, const QDateTime &when);
    // The backups of the file named fileName in folder, newest first.
    static QList<Backup> backups(const QString &fileName, const QString &folder);

private:
    static QString backUp(const QString &path, const QString &folder, const QDateTime &when);
    static void dropOldBackups(const QString &fileName, const QString &folder);
    // The names of the file's backups in folder, oldest first.
    static QStringList backupNames(const QString &fileName, const QString &folder);

    QString m_path;
    Stamp m_stamp;
    QSet<QString> m_backedUp;
};
