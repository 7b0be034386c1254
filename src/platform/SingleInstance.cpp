/*
 * Holds an flock on a file named after the title for as long as the object lives. The constructor
 * only works out the path; acquire() opens and locks the file and keeps the descriptor in m_fd, by
 * which the destructor knows whether there is a file to remove.
 */
#include "platform/SingleInstance.h"

#include "platform/PlatformTexts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString &title, const QString &folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // socketPath() cuts the last five characters off this path, so the suffix must keep that
    // length.
    m_path = QDir(dir).filePath(title + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a start that opened this file before sees it gone and makes
    // a new one.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

SingleInstance::Result SingleInstance::acquire()
{
    if (m_fd >= 0)
        return Result::Acquired;
    m_error.clear();
    const QByteArray path = QFile::encodeName(m_path);
    // Stands when all eight tries end in a mismatch below, which gives the LockNotMade text.
    int error = ENOENT;
    // Another try only when a copy that ended removed the file this one had opened.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd;
        do
            fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error = errno;
            break;
        }
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Result::HeldByAnotherCopy;
            break;
        }
        struct stat held, named;
        // The lock belongs to the opened file, not to its name. If the former owner unlinked the
        // path between open and flock, a later start would create and lock a new file beside this
        // one, so both must be the same inode.
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            return Result::Acquired;
        }
        ::close(fd);
    }
    m_error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") +
              (error == EACCES || error == EPERM
                   ? PlatformTexts::text(PlatformTexts::Reason::LockNotPermitted)
                   : PlatformTexts::text(PlatformTexts::Reason::LockNotMade));
    return Result::Unavailable;
}
