#include "platform/HandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

HandOver::HandOver(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandOver::takeConnection);
}

HandOver::~HandOver() = default;

bool HandOver::listen(const QString &socketPath)
{
    // Only the copy holding the lock listens, so a socket left there is a dead copy's.
    QLocalServer::removeServer(socketPath);
    if (m_server->listen(socketPath))
        return true;
    m_error = QDir::toNativeSeparators(socketPath) + QStringLiteral(": ") + m_server->errorString();
    return false;
}

void HandOver::takeConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its line is dropped.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MaxMessage) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QString line = QString::fromUtf8(socket->readLine()).chopped(1);
            const QString path = QFileInfo(line).isAbsolute() ? QDir::cleanPath(line) : QString();
            const bool taken = !path.isEmpty() && take(path);
            // Answered before the file opens: opening may ask the user something first.
            socket->write(taken ? "ok\n" : "no\n");
            socket->flush();
            socket->disconnectFromServer();
            if (taken && !m_holding)
                Q_EMIT fileReceived(path);
        });
    }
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
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray line = QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    if (line.size() > MaxMessage || socket.write(line) != line.size() ||
        !socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine() == "ok\n";
}
