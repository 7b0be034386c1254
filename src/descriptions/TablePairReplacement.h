#pragma once

#include <QString>
#include <functional>

// Replaces a table pair (.dbf and .dbt) as one: the new pair is built whole beside the old one
// under names of its own, put on disk, and only then takes the pair's names. Two renames cannot
// happen at once, so a mark file written between "the new pair is complete" and the first rename
// tells finish() to do the renames that a killed process left undone; without the mark, what
// lies under the new pair's names is only a pair being built and is thrown away.
//
// Whatever moment a process is stopped at, the pair is the old one or the whole new one once
// finish() has run; every opening of the own table runs it. A link to a table or memo file stays
// a link, its target replaced; the new files keep the old ones' permission bits.
class TablePairReplacement
{
public:
    // The pair whose table is at dbfPath.
    explicit TablePairReplacement(const QString &dbfPath);
    ~TablePairReplacement();
    TablePairReplacement(const TablePairReplacement &) = delete;
    TablePairReplacement &operator=(const TablePairReplacement &) = delete;

    // Completes a replacement a stopped process had marked complete, or throws away one it had
    // not. Empty, or the reason.
    static QString finish(const QString &dbfPath);

    // The new pair, where it is built.
    const QString &newTable() const { return m_newDbf; }
    const QString &newMemo() const { return m_newDbt; }

    // Starts the new pair as a copy of sourceDbf and its memo file. Empty, or the reason.
    QString startFrom(const QString &sourceDbf, const QString &sourceMemo);
    // Puts the new pair on disk, marks it complete and gives it the pair's names. The datasets on
    // the pair must be closed. Empty, or the reason; after a failure before the mark the old pair
    // is untouched.
    QString commit();

    // Called at each step of commit(), so a test can stop the process there.
    void setCheckpoint(std::function<void()> checkpoint) { m_checkpoint = std::move(checkpoint); }

private:
    void checkpoint() const;
    void discard();

    // The files replaced: where links lead, so the links stay.
    QString m_dbf;
    QString m_memo;
    QString m_newDbf;
    QString m_newDbt;
    QString m_mark;
    bool m_committed = false;
    std::function<void()> m_checkpoint;
};
