#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class DbfDataset;
class DescriptionTables;
class MessageTable;
class TablePairReplacement;

// The commands on whole description files: another table shown in place of the own one, a copy
// of the shown table, the shown table's descriptions merged into the own one after a numbered
// backup, and the repaired copy of the own table made from the configuration file.
//
// Every copy goes through temporary files and renames, a pair at a time, and every dataset open
// on a pair that is written over is closed first and opened again after.
class DescriptionFileCommands
{
public:
    static constexpr int MaxBackups = 999;

    DescriptionFileCommands(DescriptionTables &tables, const MessageTable &messages);

    // A file name up to its first ".": copies and backups are named after it.
    static QString stem(const QString &fileName);
    // Where a copy for a chosen name goes: the chosen folder, the name's stem and ".dbf".
    static QString copyTargetFor(const QString &chosenPath);
    // Whether the table or a memo file of its name (in any letter case) exists.
    static bool pairExists(const QString &dbfPath);
    // Copies a table and its memo file. Both are written whole under temporary names before
    // either takes its place, so a failure leaves no half pair. Without replace, an existing
    // file of either name stops the copy. Empty, or the reason with the file's name.
    QString copyTablePair(const QString &sourceDbf, const QString &targetDbf, bool replace) const;
    // The backup number n of a table stem in the backup folder.
    static QString backupPath(const QString &historyDir, const QString &stem, int n);
    // The first number from 1 to MaxBackups whose table and memo names are both free; 0 when none.
    static int freeBackupNumber(const QString &historyDir, const QString &stem);

    struct LoadResult
    {
        // False when the table or its memo file is missing; nothing changed then.
        bool found = false;
        QStringList problems;
    };
    // Opens a table in UwagiTempSet and shows it through ActiveSet.
    LoadResult load(const QString &dbfPath);

    // CopyDescriptionFiles: the shown table's pair, from its own folder, to targetDbf and its
    // memo file, replacing them. ActiveSet is closed around the copy and opened again. Returns
    // the problems, each with the file's name and the reason.
    QStringList copyShownTable(const QString &targetDbf);

    struct Backup
    {
        QString path;  // the table file of the backup made
        QString error; // why no backup was made
        bool full = false;
    };
    // The own table's pair copied to the backup folder under the first free number; never over
    // an existing file.
    Backup BackupToHistory(const QString &historyDir);

    // Records whose memo could not be read: how many, and the keys of the first few.
    struct Unreadable
    {
        static constexpr int KeysKept = 5;
        int count = 0;
        QByteArrayList firstKeys;
        void add(const QByteArray &key);
    };

    struct MergeResult
    {
        enum class Outcome
        {
            Merged,
            // The own table could not be opened, or cannot be written: nothing was done.
            NotWritable,
            HistoryFull,
            BackupFailed,
            // The merged table could not be made or could not take the own table's place: the
            // own table is as it was, and the merge can simply be given again.
            Stopped,
        };
        Outcome outcome = Outcome::Merged;
        QString detail;
        QString backupPath;
        int added = 0;
        // Own records that got the other text: appended, or in place of a default text.
        int extended = 0;
        // Records of the shown table that gave nothing, by why.
        int sameText = 0;
        int otherDefault = 0;
        int otherEmpty = 0;
        int ownEmpty = 0;
        Unreadable unreadable;
    };
    // The shown table's descriptions, in its key order, taken into the own table: keys it lacks
    // get a record, texts that differ by more than blanks, punctuation and letter case are
    // appended to the own one, and an own text that is still a default text is replaced.
    // defaultTexts are the texts of a description nobody wrote, one per language. The merged
    // pair is built beside the own one and takes its place whole, or not at all.
    MergeResult merge(const QString &historyDir, const QByteArrayList &defaultTexts);

    // A backup of the own table in the backup folder.
    struct BackupEntry
    {
        QString path; // its table file
        QDateTime made;
        quint32 records = 0;
    };
    // The own table's backups whose table and memo file are both there, newest first.
    QList<BackupEntry> backups(const QString &historyDir) const;
    struct RestoreResult
    {
        // Empty when the backup took the own table's place.
        QString error;
        // The own table as it was, backed up first.
        QString backupPath;
        bool historyFull = false;
    };
    // The own table replaced, whole, by a backup's pair, after the own table is backed up too.
    RestoreResult restoreBackup(const QString &historyDir, const QString &backupDbf);

    // Called now and then while a merge or a restore writes, so a test can stop the process.
    void setCheckpoint(std::function<void()> checkpoint) { m_checkpoint = std::move(checkpoint); }

    struct RepairResult
    {
        QStringList problems;
        int written = 0;
        Unreadable unreadable;
    };
    // The repaired copy "_" + the table's name in gameDir: made from the configuration file when
    // missing, then every key of the shown table found in it gets the shown text.
    RepairResult repair(const QString &gameDir, const QString &iniFilePath,
                        const QByteArray &descriptionText);

private:
    struct OpenDataset
    {
        DbfDataset *dataset;
        QString index;
        QString expression;
    };
    // Closes the datasets open on this table; they are given back for reopen().
    std::vector<OpenDataset> closeDatasetsOn(const QString &dbfPath);
    void reopen(const std::vector<OpenDataset> &datasets, QStringList &problems);
    // The own table's pair replaced by the one built in replacement, its datasets closed around
    // the renames. Empty, or the reason.
    QString replaceOwnPair(TablePairReplacement &replacement);
    void checkpoint() const;

    DescriptionTables &m_tables;
    const MessageTable &m_messages;
    std::function<void()> m_checkpoint;
};
