#pragma once

#include <QString>

// The system-wide lock that keeps a second copy of the program from running. The lock file lives
// in the user's runtime folder and is named after the application title. The system frees the
// lock when its copy ends, however it ends, so a copy that died leaves nothing in the way.
class SingleInstance
{
public:
    // folder: where the lock file goes; empty means the user's runtime folder.
    explicit SingleInstance(const QString &title, const QString &folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    enum class Result
    {
        Acquired,
        HeldByAnotherCopy,
        Unavailable
    };
    // Unavailable: the lock file cannot be made at all (a folder in its place, no rights), so
    // nothing tells whether another copy runs; errorString() says why.
    Result acquire();
    QString errorString() const { return m_error; }
    QString lockFilePath() const { return m_path; }
    // Where the running copy takes files handed over by a second start: beside the lock.
    QString socketPath() const { return m_path.chopped(5) + QStringLiteral(".socket"); }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};
