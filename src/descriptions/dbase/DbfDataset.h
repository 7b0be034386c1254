#pragma once

#include "descriptions/dbase/DbfIndex.h"
#include "descriptions/dbase/DbfTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A dataset on a dBASE III table with a memo file: a cursor, an optional in-memory index and a
// pending edit over a table state that every dataset on the same files shares.
//
// Field values and memo texts are bytes as stored, never transcoded. Deleted records are
// skipped. Operations that fail return false (or -1) and leave the reason in errorString();
// every operation clears it first. Moving the cursor or closing posts a pending edit.
class DbfDataset
{
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    DbfDataset();
    ~DbfDataset();
    DbfDataset(const DbfDataset &) = delete;
    DbfDataset &operator=(const DbfDataset &) = delete;

    // Where the table is; taken at the next open or creation.
    void setFolder(const QString &folder) { m_folder = folder; }
    const QString &folder() const { return m_folder; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &fileName() const { return m_fileName; }
    QString tablePath() const;

    // Opens the table shared with the program's other datasets on it; the cursor stands on the
    // first record in record order. Opening an open dataset does nothing.
    bool open();
    // Closing a closed dataset does nothing.
    void close();
    bool isOpen() const { return m_table != nullptr; }
    // A table found damaged, or whose files cannot be written, opens read-only.
    bool isReadOnly() const;
    QString readOnlyReason() const;
    State state() const { return m_state; }
    const QString &errorString() const { return m_error; }

    // Creates the table from lines "name;type;length;decimals" (types C, N, D, L, M), never
    // over an existing file, and opens it.
    bool createTable(const QStringList &fieldList);

    // Orders the dataset by "field" or "Upper(field)" and puts the cursor on the first record in
    // that order. A dataset holds one index; building another replaces it.
    bool buildIndex(const QString &name, const QString &expression);
    QString indexName() const;
    QString indexExpression() const; // empty without an index
    // Back to record order; the cursor stays on its record.
    void dropIndexes();

    // Cursor moves in the current order. first() and next() return false when there is no
    // record to stand on; after next() past the last record eof() is true and the cursor stays.
    bool first();
    bool next();
    bool last();
    bool eof() const { return m_eof; }
    // Stands on a record by its number; the index catches up with changes when the cursor next
    // walks. False for a number out of range or a deleted record.
    bool goTo(quint32 recno);

    // Finds a text in the index: trailing blanks of the text and of the keys are ignored, and
    // the text is upper-cased like the keys. Exact: a key must equal the text; otherwise a key
    // matches when it begins with it. Found: the cursor stands on the first match in index
    // order. Not found with near: on the next greater key if there is one. Otherwise: on the
    // last record in index order. A pending edit is posted first.
    bool find(const QByteArray &text, bool exact, bool near);

    // The record under the cursor, counted from 1 in the file; 0 when there is none or a new
    // record is being inserted.
    quint32 recordNumber() const;
    // The record count of the header, deleted records included.
    quint32 recordCount() const;

    // A new blank record, written to the end of the file when posted.
    bool append();
    // Appends count records at once, with the bytes that append(), setFieldText(), writeMemo()
    // and post() would give each: textOf(row, field) is the text of each field, by its number in
    // the table. A table that holds no record yet is written anew in large writes and takes all
    // of them or none. The cursor stays where it was.
    bool appendRecords(qsizetype count, const DbfTable::FieldText &textOf);
    // For a table this dataset alone has open, one nobody reads before it is whole: writes
    // from here on stay in memory until writeHeld() puts both files on disk at once. A failure
    // there leaves the table read-only.
    bool holdWrites();
    bool writeHeld();
    bool edit();
    // Writes the pending record, its memos first, and flushes both files. On failure the edit
    // stays pending.
    bool post();
    void cancel();

    // Field names are found without regard to case. Character fields come without their
    // trailing blanks; a text put into a field is cut to its length and padded with blanks.
    QByteArray fieldText(const QString &field) const;
    // A field's number in the table, without regard to case; -1 when there is none.
    int fieldNumber(const QString &field) const;
    bool setFieldText(const QString &field, const QByteArray &text);

    // Memo size in bytes, -1 when the memo cannot be read.
    qint64 memoSize(const QString &field);
    bool readMemo(const QString &field, QByteArray &text);
    // Puts the memo text into the pending edit; written by post().
    bool writeMemo(const QString &field, const QByteArray &text);

private:
    bool beginChange(State state, const QByteArray &record);
    void endChange();
    bool fail(const QString &message);
    bool requireOpen();
    bool requireEditing();
    int fieldOf(const QString &name, bool memo);
    bool toBrowse();
    // Posts a pending edit and brings the index up to date before the cursor moves.
    bool prepareMove();
    bool moveToEnd(bool last);
    QByteArrayView currentBytes() const;
    quint32 nextLive(quint32 after) const;
    quint32 previousLive(quint32 before) const;
    bool standOn(quint32 recno);

    QString m_folder;
    QString m_fileName;
    std::shared_ptr<DbfTable> m_table;
    std::optional<DbfIndex> m_index;
    State m_state = State::Inactive;
    quint32 m_recno = 0;
    quint32 m_recnoBeforeInsert = 0;
    bool m_eof = true;
    bool m_modified = false;
    QByteArray m_buffer;
    QHash<int, QByteArray> m_pendingMemos;
    mutable QString m_error;
};
