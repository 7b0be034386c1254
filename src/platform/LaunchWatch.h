#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QTimer;
struct LaunchPlan;

// Starts programs without waiting for them and watches each for its first seconds: a program
// that ends at once with an error (a launcher that cannot find the game, a missing library) is
// reported with its exit code and the last of what it wrote to its error output. Each program
// runs in a session of its own and outlives the watch and the editor.
class LaunchWatch final : public QObject
{
    Q_OBJECT

public:
    explicit LaunchWatch(QObject *parent = nullptr);
    ~LaunchWatch() override;
    LaunchWatch(const LaunchWatch &) = delete;
    LaunchWatch &operator=(const LaunchWatch &) = delete;

    // How long after its start an error exit is reported; 3 s unless set.
    void setWatchTime(int milliseconds) { m_watchTime = milliseconds; }
    int watchTime() const { return m_watchTime; }

    // Starts a Program plan; false, with the system's reason, when it cannot be started.
    bool start(const LaunchPlan &plan, QString *reason = nullptr, qint64 *pid = nullptr);
    // How many started programs are still watched or waited for.
    int running() const { return int(m_children.size()); }

Q_SIGNALS:
    // `command` is the plan's summary; `exitCode` is -1 when a signal ended it, with `signal`.
    void endedAtOnce(const QString &command, int exitCode, int signal, const QString &output);

private:
    struct Child;
    void poll();
    void readOutput(Child &child);
    void closeOutput(Child &child);

    QList<std::shared_ptr<Child>> m_children;
    QTimer *m_timer = nullptr;
    int m_watchTime = 3000;
};
