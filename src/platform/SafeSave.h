#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// Writes a file through a temporary one that replaces it only when every byte is on disk; a
// failed save leaves the old file whole. The new file keeps the old one's permission bits (and
// owner, when we may set it).
//
// QSaveFile alone is not enough: writes under its buffer size fail only at the flush inside
// commit(), which then renames the cut file over the old one and reports success. So the file is
// opened unbuffered, every write is checked, and the data is synced before the rename.
class SafeSave
{
public:
    // Nothing is replaced unless commit() succeeds.
    explicit SafeSave(const QString &path);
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

private:
    // Records why a step failed, in Qt's words or, when Qt has none, in errno's.
    bool fail(int savedErrno, bool errnoOnly = false);
    void keepAttributesOfOldFile();

    QSaveFile m_file;
    QString m_error;
    bool m_failed = false;
    bool m_synced = false;
};
