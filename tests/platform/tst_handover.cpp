#include "platform/HandOver.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <sys/stat.h>

// The file a second start hands to the running copy, over the local socket.
class TestHandOver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void pathArrivesAbsolute();
    void socketIsTheUsersOnly();
    void nothingListeningFailsTheSend();
    void badMessagesOpenNothing_data();
    void badMessagesOpenNothing();
    void onlyPathsTakenAreAnsweredOk();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString socketPath() const { return m_dir->filePath(QStringLiteral("ZANTIX_INI.socket")); }
};

void TestHandOver::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestHandOver::pathArrivesAbsolute()
{
    // A socket file left by a copy that died is no obstacle.
    QVERIFY(QFile(socketPath()).open(QIODevice::WriteOnly));
    HandOver server;
    QVERIFY2(server.listen(socketPath()), qPrintable(server.errorString()));
    QSignalSpy received(&server, &HandOver::fileReceived);
    const QString file = QStringLiteral("/games/My Games/Oblivion/Oblivion ąę.ini");
    // The sender waits for the answer, so it runs beside this thread's event loop.
    auto sent = std::async(std::launch::async, [&] { return HandOver::send(socketPath(), file); });
    QTRY_COMPARE(received.size(), 1);
    QVERIFY(sent.get());
    QCOMPARE(received.first().first().toString(), file);
}

void TestHandOver::socketIsTheUsersOnly()
{
    HandOver server;
    QVERIFY(server.listen(socketPath()));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(socketPath()).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 077, 0u);
}

void TestHandOver::nothingListeningFailsTheSend()
{
    QVERIFY(!HandOver::send(socketPath(), QStringLiteral("/x.ini"), 500));
}

void TestHandOver::badMessagesOpenNothing_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("relative path") << QByteArray("Oblivion.ini\n");
    QTest::newRow("no end of line, then gone") << QByteArray("/x.ini");
    QTest::newRow("longer than any path") << QByteArray(HandOver::MaxMessage + 10, '/');
}

void TestHandOver::badMessagesOpenNothing()
{
    QFETCH(QByteArray, message);
    HandOver server;
    QVERIFY(server.listen(socketPath()));
    QSignalSpy received(&server, &HandOver::fileReceived);
    QLocalSocket peer;
    peer.connectToServer(socketPath());
    QVERIFY(peer.waitForConnected(2000));
    peer.write(message);
    QVERIFY(peer.waitForBytesWritten(2000));
    peer.disconnectFromServer();
    // A good path sent after it still arrives: the server took the bad one and goes on.
    auto sent = std::async(std::launch::async,
                           [&] { return HandOver::send(socketPath(), QStringLiteral("/ok.ini")); });
    QTRY_COMPARE(received.size(), 1);
    QVERIFY(sent.get());
    QCOMPARE(received.first().first().toString(), QStringLiteral("/ok.ini"));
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
    const auto sendNow = [this](const QString &path) {
        auto sent =
            std::async(std::launch::async, [&] { return HandOver::send(socketPath(), path); });
        while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return sent.get();
    };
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
