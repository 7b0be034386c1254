#pragma once

#include "descriptions/dbase/DbfFormat.h"
#include "descriptions/dbase/DbfIndex.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The state of one open table pair (.dbf and .dbt), shared by every dataset of the program that
// has the same files open: a record one dataset posts is what the others read.
//
// The records are held in memory; memo texts are read from the memo file when asked for. A table
// found damaged, or one whose files cannot be written, is open read-only and refuses every write.
// Writes go to the files first and are flushed before the memory copy changes, so a failed write
// leaves the state as it was. Files are never truncated.
class DbfTable
{
public:
    ~DbfTable();
    DbfTable(const DbfTable &) = delete;
    DbfTable &operator=(const DbfTable &) = delete;

    // The table at this path: the state already open in this program, or a newly opened one.
    static std::shared_ptr<DbfTable> open(const QString &dbfPath, QString *error);
    // Writes a new, empty table pair; fails when the table or its memo file exists.
    static bool create(const QString &dbfPath, const QList<DbfField> &fields, QString *error);
    // The memo file of a table: an existing file of the same name with the extension ".dbt" in
    // any letter case, otherwise ".dbt" in the letter case of the table's extension.
    static QString memoPathFor(const QString &dbfPath);

    const QString &path() const { return m_path; }
    const DbfHeader &header() const { return m_header; }
    bool isWritable() const { return m_readOnlyReason.isEmpty(); }
    const QString &readOnlyReason() const { return m_readOnlyReason; }

    quint32 recordCount() const { return m_header.recordCount; }
    // Record numbers count from 1; the bytes include the deletion flag.
    QByteArrayView record(quint32 recno) const
    {
        Q_ASSERT(recno >= 1 && recno <= m_header.recordCount);
        return QByteArrayView(m_records.constData() + qsizetype(recno - 1) * m_header.recordLength,
                              m_header.recordLength);
    }
    bool isDeleted(quint32 recno) const;
    // Record numbers whose bytes were rewritten, oldest first; indexes catch up from it.
    const std::vector<quint32> &changeLog() const { return m_changeLog; }

    // The last index made on the records as they are, for the next dataset that asks for the
    // same key; every write drops it.
    const DbfIndex *sharedIndex() const { return m_sharedIndex ? &*m_sharedIndex : nullptr; }
    void shareIndex(const DbfIndex &index) { m_sharedIndex = index; }

    bool appendRecord(const QByteArray &bytes, quint32 *recno, QString *error);
    // The text of one field of a record appendRecords() makes: what a dataset's setFieldText()
    // or, for a memo field, writeMemo() would take. Each text is used before the next is asked.
    using FieldText = std::function<QByteArrayView(qsizetype row, int field)>;
    // Appends count records with the same bytes as appending them one by one. A table that holds
    // nothing yet is written anew in large writes, and its new files replace the old ones only
    // once both are on disk: a stop on the way leaves it empty, a failure too.
    bool appendRecords(qsizetype count, const FieldText &textOf, QString *error);
    bool writeRecord(quint32 recno, const QByteArray &bytes, QString *error);

    // The text of the memo starting at this block, up to its first 0x1A; block 0 is no memo.
    // A memo owns the blocks up to the next one a record points to: an end mark not found
    // there is damage, not a longer text.
    std::optional<QByteArray> readMemo(quint32 block, QString *error);
    // Stores a memo text and gives the block it starts at (0 for an empty text). A text that
    // fits the blocks of the old one is written over it, any other goes to the end of the file.
    std::optional<quint32> writeMemo(quint32 oldBlock, const QByteArray &text, QString *error);

    // For a private copy nobody reads until it is whole: from here on writes go to memory
    // images of both files, with the same bytes, and writeHeld() puts them on disk in two large
    // writes. A failure there leaves the table read-only; closing without it drops them.
    bool holdWrites(QString *error);
    bool writeHeld(QString *error);

private:
    DbfTable() = default;
    bool load(const QString &path, QString *error);
    bool isPristine();
    bool writeAnew(qsizetype count, const FieldText &textOf, QString *error);
    // After the files were replaced: closes them and reads them again.
    bool reload(QString *error);
    bool loadMemoFile(QString *error);
    void checkMemoPointers();
    // Where the blocks the memo at this block owns end: the start of the next used block, or
    // nullopt when no used block follows.
    std::optional<qint64> ownedEnd(quint32 block) const;
    void claimBlock(quint32 block);
    void setReadOnly(const QString &reason);
    QString describe(const QString &file, const QString &problem) const;
    bool writeAt(QFile &file, qint64 pos, QByteArrayView bytes, QString *error);
    QByteArray today() const;
    bool refuseWrite(QString *error) const;

    QString m_path;
    QFile m_dbf;
    QFile m_dbt;
    DbfHeader m_header;
    QByteArray m_records;
    QString m_readOnlyReason;
    quint32 m_nextFreeBlock = 1;
    qint64 m_memoSize = 0;
    // Memo blocks in use, sorted: those the records pointed to at open and those handed out
    // since. A block a memo moved away from stays in, which only makes the memo before it own
    // less.
    std::vector<quint32> m_usedBlocks;
    std::vector<quint32> m_changeLog;
    std::optional<DbfIndex> m_sharedIndex;
    quint32 m_cachedBlock = 0;
    QByteArray m_cachedMemo;
    bool m_holding = false;
    QByteArray m_heldDbf;
    QByteArray m_heldDbt;
    QByteArray m_heldDate;
};
