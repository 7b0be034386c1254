#include "document/SaveGuard.h"

#include "common/Settings.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeFormat = "yyyy-MM-dd_HH-mm-ss";

} // namespace

SaveGuard::Stamp SaveGuard::Stamp::of(const QString &path)
{
    Stamp stamp;
    const QFileInfo info(path);
    if (!info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toUTC();
    // A program that writes the same size within the time stamp's grain is caught by the content.
    // Stamps are only compared within one run, so a fast hash will do: a cryptographic one read
    // at a fraction of the speed of the file's load.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray chunk(qsizetype(1) << 20, Qt::Uninitialized);
        size_t hash = 0;
        qint64 got = 0;
        while ((got = file.read(chunk.data(), chunk.size())) > 0)
            hash = qHashBits(chunk.constData(), size_t(got), hash);
        if (got == 0)
            stamp.hash = QByteArray::number(quint64(hash), 16);
    }
    return stamp;
}

void SaveGuard::remember(const QString &path)
{
    m_path = path;
    m_stamp = Stamp::of(path);
}

bool SaveGuard::changedOnDisk(const QString &path) const
{
    return !m_path.isEmpty() && path == m_path && Stamp::of(path) != m_stamp;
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

QString SaveGuard::backUpOnce(const QString &path, const QString &folder, const QDateTime &when)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    if (m_backedUp.contains(key) || !QFileInfo(path).isFile())
        return {};
    const QString error = backUp(path, folder, when);
    if (error.isEmpty())
        m_backedUp.insert(key);
    return error;
}

QString SaveGuard::backUp(const QString &path, const QString &folder, const QDateTime &when)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return source.errorString();
    if (!QDir().mkpath(folder))
        return Settings::instance().messages().text(MessageTable::FolderNotMade) + u' ' +
               QDir::toNativeSeparators(folder);

    const QString fileName = QFileInfo(path).fileName();
    const QDir dir(folder);
    QString target = dir.filePath(backupName(fileName, when));
    // Two runs within one second keep both backups.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = dir.filePath(backupName(fileName, when).chopped(4) + u'_' + QString::number(n) +
                              u".ini"_s);
    const QString error = SafeSave::writeFile(target, bytes);
    if (!error.isEmpty())
        return error;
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
