#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Hands a file to open from a second start of the program to the copy that runs. The running
// copy listens on a local socket beside its lock file that only this user may open; a path is
// all it takes, and the path is only ever opened as a configuration file.
class HandOver final : public QObject
{
    Q_OBJECT

public:
    explicit HandOver(QObject *parent = nullptr);
    ~HandOver() override;

    // The running copy: listens at socketPath; false and errorString() when it cannot.
    bool listen(const QString &socketPath);
    QString errorString() const { return m_error; }

    // The second start: sends path and waits for the running copy to take it. False when no copy
    // answered in time.
    static bool send(const QString &socketPath, const QString &path, int timeoutMs = 5000);

    // The longest message taken; anything longer is no path of ours.
    static constexpr qsizetype MaxMessage = 16 * 1024;

Q_SIGNALS:
    void fileReceived(const QString &path);

private:
    void takeConnection();

    QLocalServer *m_server;
    QString m_error;
};
