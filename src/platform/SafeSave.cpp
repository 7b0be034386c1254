/*
 * Bytes go into a temporary file in the target's own folder, and a rename puts that file in the
 * target's place. A save runs open(), write() as often as needed, an optional sync(), then
 * commit(), which syncs by itself if that has not been done. Steps that hit an error end in
 * fail(), which records the text, sets m_failed and drops the temporary file; write() and sync()
 * then refuse until open() starts afresh. The Unix half works on a raw descriptor, the other half
 * hands the same steps to QSaveFile.
 */
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The file a save replaces: a link's final target, so the link itself stays.
QString resolvedTarget(const QString &path)
{
    QString target = QFileInfo(path).absoluteFilePath();
    // The bound ends a cycle such as a -> b -> a. A missing file is no link, so a first save stops
    // here at once and keeps its own path.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

QByteArray randomSuffix()
{
    // Base 36 gives digits and lower-case letters, at most 13 of them. A clash is unlikely but
    // possible, so callers retry on EEXIST.
    return QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Returns 0 or an errno value. If 4 of 10 bytes are taken, data moves on by 4 and the remaining 6
// are tried again.
int writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Zero bytes taken sets no errno and would loop forever, so it counts as an I/O error.
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}
#endif

} // namespace

QString SafeSave::leftoverPrefix(const QString &path)
{
    // "/saves/game.sav" gives ".game.sav.zantix-save-": the folder is dropped, so callers must
    // join it themselves.
    return u'.' + QFileInfo(path).fileName() + QStringLiteral(".zantix-save-");
}

#ifdef Q_OS_UNIX

SafeSave::SafeSave(const QString &path) : m_path(path) {}

SafeSave::~SafeSave()
{
    discard();
}

bool SafeSave::open()
{
    discard();
    m_failed = false;
    m_synced = false;
    m_error.clear();
    m_target = resolvedTarget(m_path);
    const QFileInfo target(m_target);
    if (target.isDir())
        return fail(EISDIR);
    // The temporary file must share the target's folder, since neither a link nor a rename can
    // cross file systems.
    const QString folder = target.absolutePath();

    // What a save killed between naming its file and the rename left behind.
    const QString prefix = leftoverPrefix(m_target);
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        // A save creates regular files, so a link under such a name is not ours and stays.
        if (!QFileInfo(dir.filePath(name)).isSymLink())
            QFile::remove(dir.filePath(name));
    }

    const QByteArray folderName = QFile::encodeName(folder);
    // Mode 0666, cut by the umask, is what a brand-new file ends up with; an old file's bits
    // replace it below.
    m_fd = ::open(folderName.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files here: a named one from the start.
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_tempName = QFile::encodeName(dir.filePath(prefix)) + randomSuffix();
            // O_EXCL refuses a name already taken instead of opening that file; just this refusal
            // is worth another suffix.
            m_fd = ::open(m_tempName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        // The last name tried may belong to another file, and discard() would unlink it if it were
        // kept.
        if (m_fd < 0)
            m_tempName.clear();
    }
    if (m_fd < 0)
        return fail(errno);
    keepAttributesOfOldFile();
    return true;
}

bool SafeSave::write(QByteArrayView bytes)
{
    if (m_failed || m_fd < 0)
        return false;
    // New bytes undo an earlier sync(), so commit() will sync again.
    m_synced = false;
    // A write may stop short (a full disk, a size limit); the next one then says why.
    if (const int error = writeAll(m_fd, bytes.data(), bytes.size()); error != 0)
        return fail(error);
    return true;
}

bool SafeSave::sync()
{
    if (m_failed || m_fd < 0)
        return false;
    // Some file systems report a full disk only here.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    m_synced = true;
    return true;
}

bool SafeSave::commit()
{
    if (!m_synced && !sync())
        return false;
    // m_synced stays true after a successful commit(), so a second call gets here and stops at the
    // closed descriptor.
    if (m_failed || m_fd < 0)
        return false;

    QByteArray name = m_tempName;
    if (name.isEmpty()) {
        // The link goes through /proc to the open file itself. ENOENT, as when /proc is not
        // mounted, leads to the second form, which links straight from the descriptor. Neither can
        // replace an existing name, hence a name of our own first and the rename after it.
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = QFile::encodeName(QFileInfo(m_target).absolutePath() + u'/' +
                                     leftoverPrefix(m_target)) +
                   randomSuffix();
            if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0 ||
                (errno == ENOENT &&
                 ::linkat(m_fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0))
                break;
            if (errno != EEXIST)
                return fail(errno);
            name.clear();
        }
        if (name.isEmpty())
            return fail(EEXIST);
        // Recorded before the rename, so that a failing rename lets discard() remove the name.
        m_tempName = name;
    }
    if (::rename(m_tempName.constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(errno);
    m_tempName.clear();
    ::close(m_fd);
    m_fd = -1;
    return true;
}

bool SafeSave::fail(int savedErrno)
{
    m_failed = true;
    // The errno comes in as an argument because discard() may change it. Zero becomes EIO, or the
    // text would speak of success.
    m_error = qt_error_string(savedErrno ? savedErrno : EIO);
    discard();
    return false;
}

// Can be called at any stage and repeatedly: a closed descriptor and an empty name are skipped, so
// nothing happens after a successful commit().
void SafeSave::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempName.isEmpty()) {
        ::unlink(m_tempName.constData());
        m_tempName.clear();
    }
}

void SafeSave::keepAttributesOfOldFile()
{
    struct stat old;
    // A first save has no old file and keeps the mode from open(). Otherwise the mask drops the
    // file type: 0100640 becomes 0640.
    if (::stat(QFile::encodeName(m_target).constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    // Changing the owner clears the set-id bits, so the mode comes after it.
    if (::geteuid() == 0 && ::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
        // A file system without owners: the new file stays ours.
    }
    ::fchmod(m_fd, old.st_mode & 07777);
}

bool SafeSave::addName(const QString &path, const QString &newName)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the check for a regular
    // file then rejects it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat old;
    // The game may have written it without a sync; a copy would have been synced.
    bool ok = ::fstat(fd, &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1 &&
              (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
    // Through the descriptor: the very file checked, even if its name was taken meanwhile.
    const QByteArray name = QFile::encodeName(newName);
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    ok = ok &&
         ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
    ::close(fd);
    if (!ok)
        return false;
    // The new name is an entry in its folder, so the folder needs a sync of its own.
    const int folder = ::open(QFile::encodeName(QFileInfo(newName).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && (::fsync(folder) == 0 || errno == EINVAL || errno == EROFS);
    if (folder >= 0)
        ::close(folder);
    // A name that may not be on disk is taken back, so the caller can fall back to a copy.
    if (!synced)
        ::unlink(name.constData());
    return synced;
}

#else

SafeSave::SafeSave(const QString &path) : m_path(path), m_file(path) {}

SafeSave::~SafeSave() = default;

bool SafeSave::open()
{
    m_failed = false;
    m_synced = false;
    m_error.clear();
    // Unbuffered, so that a full disk shows in write() and not inside commit().
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(errno);
    keepAttributesOfOldFile();
    return true;
}

bool SafeSave::write(QByteArrayView bytes)
{
    if (m_failed || !m_file.isOpen())
        return false;
    while (!bytes.isEmpty()) {
        // Cleared first, so that a failure that sets no errno is not explained by an older one.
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
    m_synced = true;
    return true;
}

bool SafeSave::commit()
{
    if (!m_synced && !sync())
        return false;
    errno = 0;
    if (!m_file.commit())
        return fail(errno);
    return true;
}

bool SafeSave::fail(int savedErrno)
{
    m_failed = true;
    // Read before discard(), whose cancelWriting() puts its own text there. A text equal to that
    // of an untouched QFile says nothing, so errno is used instead.
    const QString reason = m_file.errorString();
    m_error = reason.isEmpty() || reason == QFile().errorString()
                  ? qt_error_string(savedErrno ? savedErrno : EIO)
                  : reason;
    discard();
    return false;
}

void SafeSave::discard()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool SafeSave::addName(const QString &, const QString &)
{
    return false;
}

void SafeSave::keepAttributesOfOldFile()
{
    const QFileInfo info(m_file.fileName());
    if (!info.isFile())
        return;
    // Only the owner, group and other bits: the "user" bits describe us, not the file.
    constexpr QFileDevice::Permissions kStored =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    m_file.setPermissions(info.permissions() & kStored);
}

#endif

QString SafeSave::writeFile(const QString &path, QByteArrayView bytes)
{
    SafeSave save(path);
    // Stops at the first step that fails; the destructor then cleans up.
    if (save.open() && save.write(bytes) && save.commit())
        return {};
    return save.errorString();
}
