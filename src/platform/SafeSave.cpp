#include "platform/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

SafeSave::SafeSave(const QString &path) : m_file(path) {}

bool SafeSave::open()
{
    m_failed = false;
    m_synced = false;
    m_error.clear();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(errno);
    keepAttributesOfOldFile();
    return true;
}

bool SafeSave::write(QByteArrayView bytes)
{
    if (m_failed || !m_file.isOpen())
        return false;
    m_synced = false;
    // A write may stop short (a full disk, a size limit); the next one then says why.
    while (!bytes.isEmpty()) {
        errno = 0;
        const qint64 written = m_file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return fail(errno);
        bytes = bytes.sliced(written);
    }
    return true;
}

bool SafeSave::sync()
{
    if (m_failed || !m_file.isOpen())
        return false;
    errno = 0;
    if (!m_file.flush())
        return fail(errno);
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only here; commit() would ignore it.
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno, true);
#endif
    m_synced = true;
    return true;
}

bool SafeSave::commit()
{
    if (!m_synced && !sync())
        return false;
    if (m_failed || !m_file.isOpen())
        return false;
    errno = 0;
    if (!m_file.commit())
        return fail(errno);
    return true;
}

QString SafeSave::writeFile(const QString &path, QByteArrayView bytes)
{
    SafeSave save(path);
    if (save.open() && save.write(bytes) && save.commit())
        return {};
    return save.errorString();
}

bool SafeSave::fail(int savedErrno, bool errnoOnly)
{
    m_failed = true;
    // Some failures leave Qt with only its "Unknown error"; errno still holds the reason.
    const QString reason = errnoOnly ? QString() : m_file.errorString();
    if (reason.isEmpty() || reason == QFile().errorString())
        m_error = qt_error_string(savedErrno ? savedErrno : EIO);
    else
        m_error = reason;
    // The temporary file goes with the QSaveFile; the old file is never touched.
    if (m_file.isOpen())
        m_file.cancelWriting();
    return false;
}

void SafeSave::keepAttributesOfOldFile()
{
    const QString target = m_file.fileName();
#ifdef Q_OS_UNIX
    struct stat old;
    if (::stat(QFile::encodeName(target).constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    const int fd = m_file.handle();
    // Changing the owner clears the set-id bits, so the mode comes after it.
    if (::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // A file system without owners: the new file stays ours.
    }
    ::fchmod(fd, old.st_mode & 07777);
#else
    const QFileInfo info(target);
    if (!info.isFile())
        return;
    // Only the owner, group and other bits: the "user" bits describe us, not the file.
    constexpr QFileDevice::Permissions kStored =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    m_file.setPermissions(info.permissions() & kStored);
#endif
}
