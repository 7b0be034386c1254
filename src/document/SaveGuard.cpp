#include "document/SaveGuard.h"

#include "common/MessageTable.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeFormat = "yyyy-MM-dd_HH-mm-ss";

// Longer than the clock tick of any file system that keeps parts of a second: a change within a
// tick of the last one may leave the times as they were.
constexpr qint64 kTickMs = 20;

SaveGuard::Stamp timesOf(const QString &path)
{
    SaveGuard::Stamp stamp;
    const QFileInfo info(path);
    if (!info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toUTC();
    stamp.changed = info.metadataChangeTime().toUTC();
    stamp.permissions = info.permissions();
    stamp.owner = info.ownerId();
    stamp.group = info.groupId();
    return stamp;
}

// A file system that keeps whole (or two) seconds gives no milliseconds; one in a thousand
// changes elsewhere is taken for that too, which costs only a read.
bool keepsPartsOfASecond(const SaveGuard::Stamp &stamp)
{
#ifdef Q_OS_UNIX
    return stamp.changed.time().msec() != 0;
#else
    // Elsewhere the change time need not follow every write.
    Q_UNUSED(stamp);
    return false;
#endif
}

// Whether no later change can leave the times as they are: the last one was a tick before now.
bool settled(const SaveGuard::Stamp &stamp, const QDateTime &now)
{
    return keepsPartsOfASecond(stamp) && stamp.changed.msecsTo(now) >= kTickMs;
}

// Stamps are only compared within one run, so a fast hash will do: a cryptographic one read at a
// fraction of the speed of the file's load. Empty when the file cannot be read.
QByteArray contentHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray chunk(qsizetype(1) << 20, Qt::Uninitialized);
    size_t hash = 0;
    qint64 got = 0;
    while ((got = file.read(chunk.data(), chunk.size())) > 0)
        hash = qHashBits(chunk.constData(), size_t(got), hash);
    return got == 0 ? QByteArray::number(quint64(hash), 16) : QByteArray();
}

} // namespace

SaveGuard::Stamp SaveGuard::Stamp::of(const QString &path)
{
    // Taken before the times are read, so that the file is never thought older than it is.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Stamp stamp = timesOf(path);
    if (stamp.exists) {
        stamp.hash = contentHash(path);
        stamp.timesTell = settled(stamp, now);
    }
    return stamp;
}

SaveGuard::Stamp SaveGuard::Stamp::ofWritten(const QString &path)
{
    // Only another program writing within the same tick as the rename could keep the times;
    // reading the file back for that would make every save read all of it.
    Stamp stamp = timesOf(path);
    stamp.timesTell = stamp.exists && keepsPartsOfASecond(stamp);
    if (stamp.exists && !stamp.timesTell)
        stamp.hash = contentHash(path);
    return stamp;
}

bool SaveGuard::Stamp::matches(const QString &path)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Stamp current = timesOf(path);
    if (current.exists != exists)
        return false;
    if (!exists)
        return true;
    if (current.size != size || current.modified != modified)
        return false;
    const bool sameTimes = current.changed == changed;
    if (sameTimes && timesTell)
        return true;
    if (hash.isEmpty()) {
        // Written here: new permission bits or a new owner keep the content; anything else that
        // leaves the size and the modification time is a write with its time set back.
        return sameTimes || current.permissions != permissions || current.owner != owner ||
               current.group != group;
    }
    if (contentHash(path) != hash)
        return false;
    const QByteArray kept = hash;
    *this = current;
    hash = kept;
    timesTell = settled(*this, now);
    return true;
}

void SaveGuard::remember(const QString &path)
{
    m_path = path;
    m_stamp = Stamp::of(path);
}

void SaveGuard::rememberWritten(const QString &path)
{
    m_path = path;
    m_stamp = Stamp::ofWritten(path);
}

bool SaveGuard::changedOnDisk(const QString &path) const
{
    return !m_path.isEmpty() && path == m_path && !m_stamp.matches(path);
}

bool SaveGuard::isReadOnly(const QString &path)
{
    const QFileInfo info(path);
    // The owner's bit, not access(): root may write anything, yet a player's read-only mark
    // still means the game must not reset the file.
    return info.isFile() && (!info.isWritable() || !(info.permissions() & QFile::WriteOwner));
}

QString SaveGuard::backupName(const QString &fileName, const QDateTime &when)
{
    return fileName + u'.' + when.toString(QLatin1String(kTimeFormat)) + u".ini"_s;
}

QString SaveGuard::backUpOnce(const QString &path, const QString &folder, const QDateTime &when,
                              NextSave next)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    if (m_backedUp.contains(key) || !QFileInfo(path).isFile())
        return {};
    const QString error = backUp(path, folder, when, next);
    if (error.isEmpty())
        m_backedUp.insert(key);
    return error;
}

void SaveGuard::saveFinished(const QString &path, bool written)
{
    if (!m_shared || m_shared->file != QFileInfo(path).absoluteFilePath())
        return;
    const SharedBackup shared = *std::exchange(m_shared, std::nullopt);
    if (written)
        return;
    QFile::remove(shared.backup);
    // Should the copy fail too, the next save tries again.
    if (!backUp(path, shared.folder, shared.when, NextSave::MayWriteIt).isEmpty())
        m_backedUp.remove(shared.file);
}

QString SaveGuard::backUp(const QString &path, const QString &folder, const QDateTime &when,
                          NextSave next)
{
    if (!QDir().mkpath(folder))
        return m_messages.text(MessageTable::FolderNotMade) + u' ' +
               QDir::toNativeSeparators(folder);

    const QString fileName = QFileInfo(path).fileName();
    const QDir dir(folder);
    QString target = dir.filePath(backupName(fileName, when));
    // Two runs within one second keep both backups.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = dir.filePath(backupName(fileName, when).chopped(4) + u'_' + QString::number(n) +
                              u".ini"_s);

    // A save that replaces the file never writes the old one: a second name of it is a backup
    // at no cost, once the save has put the new file in its place.
    if (next == NextSave::ReplacesIt && SafeSave::addName(path, target)) {
        m_shared = SharedBackup{QFileInfo(path).absoluteFilePath(), target, folder, when};
    } else {
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            return source.errorString();
        const QByteArray bytes = source.readAll();
        if (source.error() != QFileDevice::NoError)
            return source.errorString();
        if (const QString error = SafeSave::writeFile(target, bytes); !error.isEmpty())
            return error;
    }
    dropOldBackups(fileName, folder);
    return {};
}

QStringList SaveGuard::backupNames(const QString &fileName, const QString &folder)
{
    const QRegularExpression ours(u"^"_s + QRegularExpression::escape(fileName) +
                                  uR"(\.\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(_\d+)?\.ini$)"_s);
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (ours.match(name).hasMatch())
            names.append(name);
    // The time in the name sorts them oldest first; a "_n" of the same second sorts after it.
    std::sort(names.begin(), names.end());
    return names;
}

void SaveGuard::dropOldBackups(const QString &fileName, const QString &folder)
{
    const QStringList names = backupNames(fileName, folder);
    // The oldest is the file before this program's first save: the one a player may miss most.
    for (qsizetype i = 1; i + KeptBackups < names.size(); ++i)
        QFile::remove(QDir(folder).filePath(names.at(i)));
}

QList<SaveGuard::Backup> SaveGuard::backups(const QString &fileName, const QString &folder)
{
    const QStringList names = backupNames(fileName, folder);
    QList<Backup> found;
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QFileInfo info(QDir(folder).filePath(names.at(i)));
        Backup backup;
        backup.path = info.absoluteFilePath();
        backup.made =
            QDateTime::fromString(names.at(i).mid(fileName.size() + 1, int(qstrlen(kTimeFormat))),
                                  QLatin1String(kTimeFormat));
        backup.size = info.size();
        backup.first = i == 0;
        found.append(backup);
    }
    return found;
}
