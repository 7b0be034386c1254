#include "platform/HandOver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A descriptor closed with its owner.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        // Not retried on EINTR: Linux has closed the descriptor whatever close() says.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The address of `name` in `folder`. A path too long for sun_path is reached through a
// descriptor of the folder, so a deep runtime folder still has its socket.
class Address
{
public:
    bool set(const QByteArray &folder, const QByteArray &name)
    {
        QByteArray path = folder + '/' + name;
        if (path.size() >= qsizetype(sizeof m_address.sun_path)) {
            m_folder.reset(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!m_folder)
                return false;
            path = "/proc/self/fd/" + QByteArray::number(m_folder.get()) + '/' + name;
            if (path.size() >= qsizetype(sizeof m_address.sun_path)) {
                errno = ENAMETOOLONG;
                return false;
            }
        }
        m_address.sun_family = AF_UNIX;
        std::memcpy(m_address.sun_path, path.constData(), std::size_t(path.size()) + 1);
        m_size = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(path.size()) + 1);
        return true;
    }
    const sockaddr *get() const { return reinterpret_cast<const sockaddr *>(&m_address); }
    socklen_t size() const { return m_size; }

private:
    sockaddr_un m_address{};
    socklen_t m_size = 0;
    Fd m_folder;
};

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Waits for fd to be ready for `events`. A hang-up or an error counts as ready: the next call
// on the socket says which.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd ready{fd, events, 0};
        const qint64 left = deadline.remainingTime();
        const int count = ::poll(&ready, 1, left < 0 ? -1 : int(qMin<qint64>(left, INT_MAX)));
        if (count != -1 || errno != EINTR)
            return count > 0;
    }
}

bool connectBy(int fd, const Address &address, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (::connect(fd, address.get(), address.size()) == 0)
            return true;
        if (errno == EINPROGRESS || errno == EINTR) {
            int error = 0;
            socklen_t size = sizeof error;
            return waitFor(fd, POLLOUT, deadline) &&
                   ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        // A full backlog: the running copy is busy with other second starts.
        if (errno != EAGAIN || deadline.hasExpired())
            return false;
        ::poll(nullptr, 0, 10);
    }
}

} // namespace

// One second start: its line is read as it comes, never waited for.
class HandOver::Peer final : public QObject
{
public:
    Peer(int fd, QObject *parent) : QObject(parent), m_fd(fd), m_notifier(fd, QSocketNotifier::Read)
    {}

    int fd() const { return m_fd.get(); }
    QSocketNotifier *notifier() { return &m_notifier; }
    void close()
    {
        m_notifier.setEnabled(false);
        m_fd.reset();
    }

    QByteArray buffer;

private:
    // Before the notifier, so the descriptor closes only once nothing watches it.
    Fd m_fd;
    QSocketNotifier m_notifier;
};

HandOver::HandOver(QObject *parent) : QObject(parent) {}

HandOver::~HandOver()
{
    stopListening();
    qDeleteAll(m_peers);
}

void HandOver::stopListening()
{
    if (m_listener < 0)
        return;
    m_notifier.reset();
    ::close(m_listener);
    m_listener = -1;
    QFile::remove(m_socketPath);
}

bool HandOver::listen(const QString &socketPath)
{
    stopListening();
    m_error.clear();
    const QFileInfo target(socketPath);
    const QByteArray folder = QFile::encodeName(target.path());
    const QByteArray name = QFile::encodeName(target.fileName());
    // Bound under a name of this process and moved into place once only this user may connect,
    // so the move replaces a socket a dead copy left. No one can connect before listen(), and
    // by then the rights are set: no umask to change while other threads make files.
    const QByteArray boundName = name + '.' + QByteArray::number(::getpid());
    const QByteArray bound = folder + '/' + boundName;
    Fd listener(newSocket());
    Address address;
    // Left by a copy that had this process number and died.
    ::unlink(bound.constData());
    const bool ok = listener && address.set(folder, boundName) &&
                    ::bind(listener.get(), address.get(), address.size()) == 0 &&
                    ::chmod(bound.constData(), S_IRUSR | S_IWUSR) == 0 &&
                    ::listen(listener.get(), 64) == 0 &&
                    ::rename(bound.constData(), QFile::encodeName(socketPath).constData()) == 0;
    if (!ok) {
        m_error =
            QDir::toNativeSeparators(socketPath) + QStringLiteral(": ") + qt_error_string(errno);
        ::unlink(bound.constData());
        return false;
    }
    m_listener = listener.release();
    m_socketPath = socketPath;
    m_notifier = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &HandOver::takeConnections);
    return true;
}

void HandOver::takeConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors the connection stays queued: a pause, not a busy loop.
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                m_notifier->setEnabled(false);
                QTimer::singleShot(100, m_notifier.get(), [this] { m_notifier->setEnabled(true); });
            }
            return;
        }
        if (m_peers.size() >= MaxPeers)
            drop(m_peers.constFirst());
        auto *peer = new Peer(fd, this);
        m_peers.append(peer);
        connect(peer->notifier(), &QSocketNotifier::activated, this,
                [this, peer] { readPeer(peer); });
        // A peer that never finishes its line is dropped.
        QTimer::singleShot(5000, peer, [this, peer] { drop(peer); });
    }
}

void HandOver::readPeer(Peer *peer)
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(peer->fd(), chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Gone before its line ended, or broken.
        if (got <= 0)
            return drop(peer);
        const qsizetype searchFrom = peer->buffer.size();
        peer->buffer.append(chunk, got);
        const qsizetype lineEnd = peer->buffer.indexOf('\n', searchFrom);
        if (lineEnd >= 0 && lineEnd < MaxMessage)
            return answer(peer, lineEnd);
        if (peer->buffer.size() >= MaxMessage)
            return drop(peer);
    }
}

void HandOver::answer(Peer *peer, qsizetype lineEnd)
{
    const QString line = QString::fromUtf8(peer->buffer.first(lineEnd));
    const QString path = QFileInfo(line).isAbsolute() ? QDir::cleanPath(line) : QString();
    const bool taken = !path.isEmpty() && take(path);
    // Answered before the file opens: opening may ask the user something first. Three bytes
    // always fit in an empty socket buffer.
    const char *reply = taken ? "ok\n" : "no\n";
    while (::send(peer->fd(), reply, 3, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    drop(peer);
    if (taken && !m_holding)
        Q_EMIT fileReceived(path);
}

void HandOver::drop(Peer *peer)
{
    if (!m_peers.removeOne(peer))
        return;
    peer->close();
    peer->deleteLater();
}

bool HandOver::take(const QString &path)
{
    if (m_acceptor && !m_acceptor(path))
        return false;
    if (!m_holding || m_held.contains(path))
        return true;
    if (m_held.size() >= m_holdLimit)
        return false;
    m_held.append(path);
    return true;
}

void HandOver::hold(qsizetype limit)
{
    m_holding = true;
    m_holdLimit = limit;
}

QStringList HandOver::release()
{
    m_holding = false;
    return std::exchange(m_held, {});
}

bool HandOver::send(const QString &socketPath, const QString &path, int timeoutMs)
{
    const QByteArray line = QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    if (line.size() > MaxMessage)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    const QFileInfo target(socketPath);
    Address address;
    const Fd fd(newSocket());
    if (!fd ||
        !address.set(QFile::encodeName(target.path()), QFile::encodeName(target.fileName())) ||
        !connectBy(fd.get(), address, deadline))
        return false;
    for (qsizetype written = 0; written < line.size();) {
        const ssize_t sent = ::send(fd.get(), line.constData() + written,
                                    std::size_t(line.size() - written), MSG_NOSIGNAL);
        if (sent >= 0)
            written += sent;
        else if (errno != EINTR && (errno != EAGAIN || !waitFor(fd.get(), POLLOUT, deadline)))
            return false;
    }
    // The answer is one short line; a peer that says more is no copy of ours.
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < 16) {
        char chunk[16];
        const ssize_t got = ::recv(fd.get(), chunk, sizeof chunk, 0);
        if (got > 0)
            answer.append(chunk, got);
        else if (got == 0 ||
                 (errno != EINTR && (errno != EAGAIN || !waitFor(fd.get(), POLLIN, deadline))))
            return false;
    }
    return answer.first(answer.indexOf('\n') + 1) == "ok\n";
}
