#include "platform/HandOver.h"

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

QTEST_GUILESS_MAIN(TestHandOver)
#include "tst_handover.moc"
