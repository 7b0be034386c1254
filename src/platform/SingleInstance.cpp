#include "platform/SingleInstance.h"

#include "platform/PlatformTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &title, const QString &folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_path = QDir(dir).filePath(title + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Result SingleInstance::acquire()
{
    if (m_lock && m_lock->isLocked())
        return Result::Acquired;
    m_error.clear();
    m_lock = std::make_unique<QLockFile>(m_path);
    // Only a lock whose process is gone counts as stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Result::Acquired;
    // A folder in the lock file's place also reads as a held lock, but no copy holds it.
    if (m_lock->error() == QLockFile::LockFailedError && !QFileInfo(m_path).isDir())
        return Result::HeldByAnotherCopy;
    m_error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") +
              (m_lock->error() == QLockFile::PermissionError
                   ? PlatformTexts::text(PlatformTexts::Reason::LockNotPermitted)
                   : PlatformTexts::text(PlatformTexts::Reason::LockNotMade));
    return Result::Unavailable;
}
