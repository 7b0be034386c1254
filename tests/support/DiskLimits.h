#pragma once

#include <QDir>
#include <QString>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// A full disk without root: no file of this process may grow beyond `bytes` while the object
// lives. Writes past the limit fail with EFBIG ("File too large") instead of killing the process.
// Keep the scope short: the test's own log file obeys the limit too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_set = false;
};

// A tmpfs of `bytes` mounted on an empty folder for the life of the object; only root may mount
// one, so isMounted() tells a test whether to skip.
class SmallTmpfs
{
public:
    SmallTmpfs(const QString &folder, qint64 bytes) : m_folder(QDir(folder).absolutePath())
    {
        if (::geteuid() != 0 || !QDir().mkpath(m_folder))
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0,
                            options.constData()) == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool isMounted() const { return m_mounted; }
    const QString &folder() const { return m_folder; }

    // Fills the file system up to `freeBytes` left; false when that cannot be done.
    bool leaveFree(qint64 freeBytes) const
    {
        QFile filler(m_folder + QStringLiteral("/.filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray chunk(4096, 'f');
        while (filler.write(chunk) == chunk.size()) {
        }
        filler.close();
        // tmpfs counts whole pages; give back what the saves may use.
        return freeBytes == 0 || filler.resize(qMax<qint64>(0, filler.size() - freeBytes));
    }

private:
    QString m_folder;
    bool m_mounted = false;
};
