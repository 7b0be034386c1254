#pragma once

#include <QString>
#include <memory>

class QLockFile;

// The system-wide lock that keeps a second copy of the program from running. The lock file lives
// in the user's runtime folder and is named after the application title; a lock left by a copy
// that died is taken over.
class SingleInstance
{
public:
    // folder: where the lock file goes; empty means the user's runtime folder.
    explicit SingleInstance(const QString &title, const QString &folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this copy now holds the lock; false when another copy holds it or the lock
    // cannot be created.
    bool acquire();
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
