#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#ifndef Q_OS_UNIX
#include <QSaveFile>
#endif

// Writes a file through a temporary one that replaces it only when every byte is on disk; a
// failed save leaves the old file whole. The new file keeps the old one's permission bits (and
// owner, when we may set it). A link is written through: its target is replaced, the link stays.
//
// On Unix the temporary file has no name until the moment it replaces the old one, so a save
// killed on the way leaves nothing behind; the one name it takes for that moment is our own, and
// the next save of the same file removes it if a kill left it there. (QSaveFile is not used:
// writes under its buffer fail only inside commit(), which then reports success over a cut file,
// and the name its temporary file takes cannot be told from a user's own file.)
class SafeSave
{
public:
    // Nothing is replaced unless commit() succeeds.
    explicit SafeSave(const QString &path);
    ~SafeSave();
    SafeSave(const SafeSave &) = delete;
    SafeSave &operator=(const SafeSave &) = delete;

    bool open();
    // All of bytes, or false.
    bool write(QByteArrayView bytes);
    // Puts every byte written on disk without replacing anything yet, so that a pair of files can
    // both be made whole before either replaces its old file. commit() then only renames.
    bool sync();
    // Replaces the old file. After a failure nothing more is written and the old file stays.
    bool commit();

    // Why the last step failed: the system's own words.
    const QString &errorString() const { return m_error; }

    // The whole save in one call: an empty text on success, else the reason.
    static QString writeFile(const QString &path, QByteArrayView bytes);

    // Gives the file at path (a link's target) a second name, its bytes and the name on disk,
    // so that the old file outlives a save that replaces it without being copied. False where
    // only a copy will do: the file has another name already (a save would break that one off
    // from it), or the new name is on another file system or one without such names.
    static bool addName(const QString &path, const QString &newName);

    // The prefix of the names a save's temporary file may be left under beside path.
    static QString leftoverPrefix(const QString &path);

private:
    bool fail(int savedErrno);
    void discard();
    void keepAttributesOfOldFile();

    QString m_path;
    QString m_error;
    bool m_failed = false;
    bool m_synced = false;
#ifdef Q_OS_UNIX
    QString m_target;
    int m_fd = -1;
    // Set when the file system has no unnamed files and the temporary file had a name from the
    // start.
    QByteArray m_tempName;
#else
    QSaveFile m_file;
#endif
};
