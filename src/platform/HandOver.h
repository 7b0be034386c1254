#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSocketNotifier;

// Hands a file to open from a second start of the program to the copy that runs. The running
// copy listens on a local socket beside its lock file that only this user may open; a path is
// all it takes, and the path is only ever opened as a configuration file.
class HandOver final : public QObject
{
    Q_OBJECT

public:
    explicit HandOver(QObject *parent = nullptr);
    ~HandOver() override;

    // The running copy: listens at socketPath, replacing a socket file a dead copy left there;
    // false and errorString() when it cannot.
    bool listen(const QString &socketPath);
    QString errorString() const { return m_error; }

    // Whether a path will be opened. Only a path taken is answered "ok"; the second start says
    // of any other that it could not hand it over. Without one every absolute path is taken.
    using Acceptor = std::function<bool(const QString &path)>;
    void setAcceptor(Acceptor acceptor) { m_acceptor = std::move(acceptor); }
    // While the program asks its start-up questions: paths taken are kept, not signalled, at most
    // `limit` of them (one kept already counts once); a path beyond that is refused.
    void hold(qsizetype limit);
    // Ends the hold: the kept paths, oldest first, no longer held here; from now on each path
    // taken is signalled as it arrives.
    QStringList release();

    // The second start: sends path and waits for the running copy to take it. False when no copy
    // answered within timeoutMs in all.
    static bool send(const QString &socketPath, const QString &path, int timeoutMs = 5000);

    // The longest message taken, its end of line included; anything longer is no path of ours.
    static constexpr qsizetype MaxMessage = 16 * 1024;
    // Second starts served at once; one more ends the wait of the oldest.
    static constexpr qsizetype MaxPeers = 32;

Q_SIGNALS:
    void fileReceived(const QString &path);

private:
    class Peer;

    void stopListening();
    void takeConnections();
    void readPeer(Peer *peer);
    void answer(Peer *peer, qsizetype lineEnd);
    void drop(Peer *peer);
    bool take(const QString &path);

    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QString m_socketPath;
    QList<Peer *> m_peers;
    QString m_error;
    Acceptor m_acceptor;
    bool m_holding = false;
    qsizetype m_holdLimit = 0;
    QStringList m_held;
};
