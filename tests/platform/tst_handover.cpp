#include "platform/HandOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A second start written by hand, to send what HandOver::send never would. The server runs on
// this thread, so nothing here blocks on it.
class RawPeer
{
public:
    explicit RawPeer(const QString &socketPath)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            close();
    }
    ~RawPeer() { close(); }
    RawPeer(const RawPeer &) = delete;
    RawPeer &operator=(const RawPeer &) = delete;

    bool isConnected() const { return m_fd >= 0; }
    bool write(const QByteArray &bytes)
    {
        return ::send(m_fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) ==
               bytes.size();
    }
    // All the server says until it closes, reading while the server's events run.
    QByteArray answer()
    {
        QByteArray said;
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            char chunk[64];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got == 0)
                break;
            if (got > 0)
                said.append(chunk, got);
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return said;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// The longest line taken, end of line included, when `over` is 0.
QByteArray longPath(qsizetype over = 0)
{
    return '/' + QByteArray(HandOver::MaxMessage - 2 + over, 'a') + '\n';
}

} // namespace

// The file a second start hands to the running copy, over the local socket.
class TestHandOver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void pathArrivesAbsolute();
    void whatADeadCopyLeftIsReplaced_data();
    void whatADeadCopyLeftIsReplaced();
    void aFolderInThePlaceOfTheSocketFailsTheListen();
    void socketIsTheUsersOnly();
    void descriptorsCloseOnExec();
    void aDeepFolderStillHandsOver();
    void nothingListeningFailsTheSend();
    void linesArriveHoweverSent_data();
    void linesArriveHoweverSent();
    void badMessagesOpenNothing_data();
    void badMessagesOpenNothing();
    void manySilentPeersDoNotShutOutASecondStart();
    void outOfDescriptorsTheServerWaitsAndGoesOn();
    void onlyPathsTakenAreAnsweredOk();

private:
    // Sends from another thread while this one runs the server's events.
    bool sendNow(const QString &path, const QString &socketPath = {});
    std::unique_ptr<QTemporaryDir> m_dir;
    QString socketPath() const { return m_dir->filePath(QStringLiteral("ZANTIX_INI.socket")); }
};

void TestHandOver::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

bool TestHandOver::sendNow(const QString &path, const QString &socketPath)
{
    const QString to = socketPath.isEmpty() ? this->socketPath() : socketPath;
    auto sent = std::async(std::launch::async, [&] { return HandOver::send(to, path); });
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return sent.get();
}

void TestHandOver::pathArrivesAbsolute()
{
    HandOver server;
    QVERIFY2(server.listen(socketPath()), qPrintable(server.errorString()));
    QSignalSpy received(&server, &HandOver::fileReceived);
    const QString file = QStringLiteral("/games/My Games/Oblivion/Oblivion ąę.ini");
    QVERIFY(sendNow(file));
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toString(), file);
}

void TestHandOver::whatADeadCopyLeftIsReplaced_data()
{
    QTest::addColumn<bool>("socket");
    QTest::newRow("a plain file") << false;
    QTest::newRow("a socket no one listens on") << true;
}

void TestHandOver::whatADeadCopyLeftIsReplaced()
{
    QFETCH(bool, socket);
    if (socket) {
        // Bound and closed without removing the file, as a copy that was killed leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    } else {
        QVERIFY(QFile(socketPath()).open(QIODevice::WriteOnly));
    }
    QVERIFY(QFileInfo::exists(socketPath()));
    HandOver server;
    QVERIFY2(server.listen(socketPath()), qPrintable(server.errorString()));
    QSignalSpy received(&server, &HandOver::fileReceived);
    QVERIFY(sendNow(QStringLiteral("/x.ini")));
    QCOMPARE(received.size(), 1);
}

void TestHandOver::aFolderInThePlaceOfTheSocketFailsTheListen()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ZANTIX_INI.socket")));
    HandOver server;
    QVERIFY(!server.listen(socketPath()));
    QVERIFY(server.errorString().contains(QStringLiteral("ZANTIX_INI.socket")));
    QVERIFY(!HandOver::send(socketPath(), QStringLiteral("/x.ini"), 500));
    // Nothing of the attempt is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList(QStringLiteral("ZANTIX_INI.socket")));
}

void TestHandOver::socketIsTheUsersOnly()
{
    {
        HandOver server;
        QVERIFY(server.listen(socketPath()));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(socketPath()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & 077, 0u);
        // Nothing else of its making is left beside it.
        QCOMPARE(
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            QStringList(QStringLiteral("ZANTIX_INI.socket")));
    }
    // A copy that ends takes its socket with it.
    QVERIFY(!QFileInfo::exists(socketPath()));
}

// A game started from the program inherits none of its sockets.
void TestHandOver::descriptorsCloseOnExec()
{
    HandOver server;
    QVERIFY(server.listen(socketPath()));
    RawPeer silent(socketPath());
    QVERIFY(silent.isConnected());
    int sockets = 0;
    const auto countSockets = [&] {
        sockets = 0;
        for (const QString &name :
             QDir(QStringLiteral("/proc/self/fd"))
                 .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat info;
            const int fd = name.toInt();
            if (::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) {
                ++sockets;
                if (!(::fcntl(fd, F_GETFD) & FD_CLOEXEC))
                    return false;
            }
        }
        return true;
    };
    // The listener, the peer and the server's end of it once taken.
    QTRY_VERIFY(countSockets() && sockets >= 3);
}

// A runtime folder too deep for a socket address of its own.
void TestHandOver::aDeepFolderStillHandsOver()
{
    const QString deep = m_dir->filePath(QString(60, u'd') + u'/' + QString(60, u'e'));
    QVERIFY(QDir().mkpath(deep));
    const QString path = deep + QStringLiteral("/ZANTIX_INI.socket");
    QVERIFY(QFile::encodeName(path).size() > qsizetype(sizeof(sockaddr_un::sun_path)));
    HandOver server;
    QVERIFY2(server.listen(path), qPrintable(server.errorString()));
    QSignalSpy received(&server, &HandOver::fileReceived);
    QVERIFY(sendNow(QStringLiteral("/x.ini"), path));
    QCOMPARE(received.size(), 1);
}

void TestHandOver::nothingListeningFailsTheSend()
{
    QVERIFY(!HandOver::send(socketPath(), QStringLiteral("/x.ini"), 500));
}

void TestHandOver::linesArriveHoweverSent_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<bool>("waitsForAnswer");
    QTest::newRow("at once") << QByteArrayList{"/a b/x.ini\n"} << true;
    QTest::newRow("in pieces") << QByteArrayList{"/a", " b/x", ".ini", "\n"} << true;
    QTest::newRow("the longest line") << QByteArrayList{longPath()} << true;
    // The answer finds no one: no signal may end the program.
    QTest::newRow("gone before the answer") << QByteArrayList{"/a b/x.ini\n"} << false;
}

void TestHandOver::linesArriveHoweverSent()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(bool, waitsForAnswer);
    HandOver server;
    QVERIFY(server.listen(socketPath()));
    QSignalSpy received(&server, &HandOver::fileReceived);
    RawPeer peer(socketPath());
    QVERIFY(peer.isConnected());
    for (const QByteArray &piece : std::as_const(pieces)) {
        QVERIFY(peer.write(piece));
        if (waitsForAnswer)
            QTest::qWait(20);
    }
    if (waitsForAnswer)
        QCOMPARE(peer.answer(), QByteArray("ok\n"));
    else
        peer.close();
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toString().toUtf8() + '\n', pieces.join());
}

void TestHandOver::badMessagesOpenNothing_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("staysConnected");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("relative path") << QByteArray("Oblivion.ini\n") << false << QByteArray("no\n");
    QTest::newRow("empty line") << QByteArray("\n") << false << QByteArray("no\n");
    QTest::newRow("no end of line, then gone") << QByteArray("/x.ini") << false << QByteArray();
    QTest::newRow("gone at once") << QByteArray() << false << QByteArray();
    QTest::newRow("never says a word") << QByteArray() << true << QByteArray();
    QTest::newRow("one byte over the limit") << longPath(1) << false << QByteArray();
    QTest::newRow("far longer than any path")
        << QByteArray(4 * HandOver::MaxMessage, '/') << false << QByteArray();
}

void TestHandOver::badMessagesOpenNothing()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, staysConnected);
    QFETCH(QByteArray, answer);
    HandOver server;
    QVERIFY(server.listen(socketPath()));
    QSignalSpy received(&server, &HandOver::fileReceived);
    RawPeer peer(socketPath());
    QVERIFY(peer.isConnected());
    QVERIFY(message.isEmpty() || peer.write(message));
    if (!staysConnected && answer.isEmpty())
        peer.close();
    // A good path sent after it still arrives: the server took the bad one and goes on.
    QVERIFY(sendNow(QStringLiteral("/ok.ini")));
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toString(), QStringLiteral("/ok.ini"));
    if (!answer.isEmpty())
        QCOMPARE(peer.answer(), answer);
}

void TestHandOver::manySilentPeersDoNotShutOutASecondStart()
{
    HandOver server;
    QVERIFY(server.listen(socketPath()));
    QSignalSpy received(&server, &HandOver::fileReceived);
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (qsizetype i = 0; i < 3 * HandOver::MaxPeers; ++i) {
        silent.push_back(std::make_unique<RawPeer>(socketPath()));
        QVERIFY(silent.back()->isConnected());
        QCoreApplication::processEvents();
    }
    QVERIFY(sendNow(QStringLiteral("/ok.ini")));
    QCOMPARE(received.size(), 1);
}

// With no descriptor left for the connection it waits in the queue, taken once one is free.
void TestHandOver::outOfDescriptorsTheServerWaitsAndGoesOn()
{
    HandOver server;
    QVERIFY(server.listen(socketPath()));
    QSignalSpy received(&server, &HandOver::fileReceived);
    // The two lowest free numbers: the peer gets the first, the server's end would need the next.
    std::vector<int> free;
    for (int fd = 0; free.size() < 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1)
            free.push_back(fd);
    rlimit limit;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = rlim_t(free.at(1));
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    const auto restore = qScopeGuard([&saved] { ::setrlimit(RLIMIT_NOFILE, &saved); });
    RawPeer peer(socketPath());
    QVERIFY(peer.isConnected());
    QVERIFY(peer.write("/x.ini\n"));
    QTest::qWait(50);
    QVERIFY(received.isEmpty());
    ::setrlimit(RLIMIT_NOFILE, &saved);
    QCOMPARE(peer.answer(), QByteArray("ok\n"));
    QCOMPARE(received.size(), 1);
}

// A path the program will not open gets no "ok"; while held, a few are kept for later and the
// rest refused, and what was kept is given back once.
void TestHandOver::onlyPathsTakenAreAnsweredOk()
{
    HandOver server;
    QVERIFY(server.listen(socketPath()));
    server.setAcceptor([](const QString &path) { return QFileInfo(path).isFile(); });
    server.hold(2);
    QSignalSpy received(&server, &HandOver::fileReceived);
    QStringList files;
    for (const char *name : {"a.ini", "b.ini", "c.ini"}) {
        files.append(m_dir->filePath(QLatin1String(name)));
        QFile file(files.constLast());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(!sendNow(m_dir->filePath(QStringLiteral("missing.ini"))));
    QVERIFY(sendNow(files.at(0)));
    QVERIFY(sendNow(files.at(1)));
    QVERIFY(sendNow(files.at(0)));
    QVERIFY(!sendNow(files.at(2)));
    QVERIFY(received.isEmpty());
    QCOMPARE(server.release(), files.first(2));
    QVERIFY(server.release().isEmpty());

    // Released, each path taken arrives at once.
    QVERIFY(sendNow(files.at(2)));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toString(), files.at(2));
}

QTEST_GUILESS_MAIN(TestHandOver)
#include "tst_handover.moc"
