/*
 * Copies, loads, backs up, merges, restores and repairs description tables, each a pair of a table
 * file and a memo file. The work runs over three datasets of DescriptionTables: the own table
 * (uwagiSet), the shown one (activeSet) and a working one (uwagiTempSet). Merging and restoring
 * back up an existing own pair, prepare a new pair beside it and swap that in through
 * replaceOwnPair(). Datasets open on files about to be replaced are closed first and opened again
 * with their index. Failures are returned as texts or outcomes in the results.
 */
#include "descriptions/DescriptionFileCommands.h"

#include "common/MessageTable.h"
#include "descriptions/DescriptionTable.h"
#include "descriptions/TablePairReplacement.h"
#include "descriptions/dbase/DbfTable.h"
#include "descriptions/dbase/DbfUpper.h"
#include "document/TextUtilities.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

const QString kKey = QLatin1String(Descriptions::KeyField);
const QString kText = QLatin1String(Descriptions::TextField);
const QString kExpression = QLatin1String(Descriptions::KeyExpression);

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString described(const QString &path, const QString &reason)
{
    return native(path) + u": "_s + reason;
}

// Building reports false for an empty table too; that is no failure.
bool buildIndex(DbfDataset &dataset, const QString &name, const QString &expression = kExpression)
{
    // A false result is a failure only when it comes with an error text, so this rests on
    // errorString() being empty after an index over no records.
    return dataset.buildIndex(name, expression) || dataset.errorString().isEmpty();
}

bool sameFile(const QString &a, const QString &b)
{
    // A missing file has no canonical path, so it equals nothing, not even itself under the same
    // name.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// Streams one file into a save that has not replaced anything yet.
QString copyInto(const QString &source, SafeSave &target, const QString &targetPath)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return described(source, in.errorString());
    if (!target.open())
        return described(targetPath, target.errorString());
    QByteArray chunk;
    while (!in.atEnd()) {
        // One block is 1 << 20 = 1048576 bytes, which bounds the memory used whatever the file's
        // size.
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return described(source, in.errorString());
        if (!target.write(chunk))
            return described(targetPath, target.errorString());
    }
    // Errors that show only when the data is flushed are caught here, before any commit.
    if (!target.sync())
        return described(targetPath, target.errorString());
    return {};
}

bool holdsVisibleCharacters(QByteArrayView text)
{
    for (const char c : text) {
        // Without the cast, letters above 127 would be negative where char is signed and count as
        // invisible: byte 0xB9 is 185 as uchar but -71 as signed char.
        if (uchar(c) > 32)
            return true;
    }
    return false;
}

QByteArray comparable(QByteArrayView text)
{
    // Used for comparing only; the merge writes the texts as they were read. Both sides of a
    // comparison must go through it.
    return UpperAZ(StripLowCharacters(text));
}

// The current record's description as a whole, its line ended by CR LF; empty when there is
// none or it cannot be read.
QByteArray wholeText(DbfDataset &dataset, bool *readFailed)
{
    // The added CR LF lets texts be joined by plain appending: "a" and "b" give two whole lines. A
    // stored but empty text comes out as a bare CR LF, so callers must not test for emptiness with
    // isEmpty() alone.
    const QByteArrayList text = readDescriptionText(dataset, readFailed);
    return text.isEmpty() ? QByteArray() : text.first() + "\r\n";
}

// The default texts as the merge compares them: each language's, the empty ones left out.
QList<QByteArray> comparableDefaults(const QByteArrayList &defaultTexts)
{
    QList<QByteArray> result;
    for (const QByteArray &text : defaultTexts) {
        // An empty default must not get in: every text contains the empty one, so the merge would
        // pass over all descriptions. Duplicates are told by exact bytes, because the merge also
        // searches for the defaults byte for byte.
        if (!comparable(text).isEmpty() && !result.contains(text))
            result.append(text);
    }
    return result;
}

} // namespace

DescriptionFileCommands::DescriptionFileCommands(DescriptionTables &tables,
                                                 const MessageTable &messages)
    : m_tables(tables), m_messages(messages)
{}

void DescriptionFileCommands::Unreadable::add(const QByteArray &key)
{
    // Every key is counted but only the first KeysKept are stored, so count can be larger than the
    // list.
    ++count;
    if (firstKeys.size() < KeysKept)
        firstKeys.append(key);
}

QString DescriptionFileCommands::stem(const QString &fileName)
{
    // Cuts at the first dot, not the last: "notes.old.dbf" gives "notes".
    const qsizetype dot = fileName.indexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString DescriptionFileCommands::copyTargetFor(const QString &chosenPath)
{
    const QFileInfo chosen(chosenPath);
    // The chosen extension is dropped whatever it is: "notes.old.txt" becomes "notes.dbf" in the
    // same folder.
    return chosen.dir().filePath(stem(chosen.fileName()) + u".dbf"_s);
}

bool DescriptionFileCommands::pairExists(const QString &dbfPath)
{
    // One file of the two is enough, so a memo file left alone also counts as a pair in the way.
    return QFileInfo::exists(dbfPath) || QFileInfo::exists(DbfTable::memoPathFor(dbfPath));
}

QString DescriptionFileCommands::copyTablePair(const QString &sourceDbf, const QString &targetDbf,
                                               bool replace) const
{
    const QString sourceMemo = DbfTable::memoPathFor(sourceDbf);
    // An existing memo file of the target keeps its letter case, so no second one appears.
    const QString targetMemo = DbfTable::memoPathFor(targetDbf);
    if (!replace) {
        for (const QString &path : {targetDbf, targetMemo}) {
            if (QFileInfo::exists(path))
                return described(path, m_messages.text(MessageTable::FileExistsReason));
        }
    }
    // Nothing is replaced before the commits, so each return up to there leaves files at the
    // target as they were.
    SafeSave table(targetDbf);
    SafeSave memo(targetMemo);
    if (QString error = copyInto(sourceDbf, table, targetDbf); !error.isEmpty())
        return error;
    if (QString error = copyInto(sourceMemo, memo, targetMemo); !error.isEmpty())
        return error;
    // Asked a second time because the copying takes a while and a file may have appeared at the
    // target since the first check.
    if (!replace && pairExists(targetDbf))
        return described(targetDbf, m_messages.text(MessageTable::FileExistsReason));
    if (!table.commit())
        return described(targetDbf, table.errorString());
    if (!memo.commit()) {
        const QString error = described(targetMemo, memo.errorString());
        // A table without its memo file is no copy; one we made new is taken back.
        if (!replace)
            QFile::remove(targetDbf);
        return error;
    }
    return {};
}

QString DescriptionFileCommands::backupPath(const QString &historyDir, const QString &stem, int n)
{
    // The number follows the stem directly and without padding: "notes" and 3 give "notes3.dbf".
    return QDir(historyDir).filePath(stem + QString::number(n) + u".dbf"_s);
}

int DescriptionFileCommands::freeBackupNumber(const QString &historyDir, const QString &stem)
{
    // One listing instead of two look-ups per number; Windows would not tell the cases apart.
    QSet<QString> taken;
    // Folders and hidden or system files are listed too, as they occupy a name just the same.
    const QStringList entries =
        QDir(historyDir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs);
    for (const QString &entry : entries)
        taken.insert(entry.toLower());
    const QString base = stem.toLower();
    for (int n = 1; n <= MaxBackups; ++n) {
        const QString name = base + QString::number(n);
        // A number is free only when neither file of the pair exists. With notes1.dbf and
        // notes2.dbt in the folder, the answer for "notes" is 3.
        if (!taken.contains(name + u".dbf"_s) && !taken.contains(name + u".dbt"_s))
            return n;
    }
    // 0 stands for a full history, which is why the numbering starts at 1.
    return 0;
}

DescriptionFileCommands::LoadResult DescriptionFileCommands::load(const QString &dbfPath)
{
    LoadResult result;
    const QFileInfo chosen(dbfPath);
    // Without both files the result keeps found at false, and no dataset has been touched.
    if (!chosen.isFile() || !QFileInfo(DbfTable::memoPathFor(dbfPath)).isFile())
        return result;
    // Says only that the files are there; whether they opened is told by problems.
    result.found = true;

    // The working dataset tries the file first: when it cannot be opened or indexed, the shown
    // table is still open and unchanged.
    DbfDataset &temp = m_tables.uwagiTempSet();
    temp.close();
    temp.setFolder(Descriptions::withSeparator(chosen.absolutePath()));
    temp.setFileName(chosen.fileName());
    // The engine shares one state per file, so the own table or one open elsewhere opens too.
    if (!temp.open() || !buildIndex(temp, u"UwagiTemp.cdx"_s)) {
        result.problems.append(temp.errorString());
        return result;
    }

    DbfDataset &active = m_tables.activeSet();
    active.close();
    active.setFolder(temp.folder());
    active.setFileName(temp.fileName());
    if (!active.open() || !buildIndex(active, u"ActiveSe.cdx"_s)) {
        result.problems.append(active.errorString());
        // A table whose index could not be built is not left open as the shown one.
        active.close();
        return result;
    }
    // A read-only table stays loaded; the reason is passed on beside it.
    if (active.isReadOnly())
        result.problems.append(active.readOnlyReason());
    return result;
}

QStringList DescriptionFileCommands::copyShownTable(const QString &targetDbf)
{
    QStringList problems;
    DbfDataset &active = m_tables.activeSet();
    // The shown table's own files: a loaded one lies in its own folder, not in GameDir.
    const QString source = active.tablePath();
    // Closed while its files are copied, and opened again below whatever the copy gave.
    active.close();
    // A copy onto the table itself is left out; the table is then just closed and opened again.
    if (!sameFile(source, targetDbf)) {
        // Another dataset, such as the own table, may be open on the target and has to let go of
        // it before it is replaced. The shown one is closed already, so it is not in this list.
        const std::vector<OpenDataset> onTarget = closeDatasetsOn(targetDbf);
        const QString error = copyTablePair(source, targetDbf, true);
        if (!error.isEmpty())
            problems.append(error);
        reopen(onTarget, problems);
    }
    if (!active.open() || !buildIndex(active, u"ActiveSe.cdx"_s)) {
        problems.append(active.errorString());
        active.close();
    }
    return problems;
}

DescriptionFileCommands::Backup DescriptionFileCommands::BackupToHistory(const QString &historyDir)
{
    Backup backup;
    if (!QFileInfo(historyDir).isDir()) {
        // mkdir() makes one level only, so the parent folder must exist. errno is cleared so that
        // an older value is not taken for the reason; when the call sets none, EIO is reported.
        errno = 0;
        if (!QDir().mkdir(historyDir)) {
            backup.error = described(historyDir, qt_error_string(errno ? errno : EIO));
            return backup;
        }
    }
    const DbfDataset &own = m_tables.uwagiSet();
    const QString base = stem(own.fileName());
    const int n = freeBackupNumber(historyDir, base);
    // A full history leaves the error text empty, so callers have to test full as well as error.
    if (n == 0) {
        backup.full = true;
        return backup;
    }
    const QString target = backupPath(historyDir, base, n);
    // Without replace the copy is refused if the number was taken after the listing, so an
    // existing backup is not overwritten.
    backup.error = copyTablePair(own.tablePath(), target, false);
    if (backup.error.isEmpty())
        backup.path = target;
    return backup;
}

DescriptionFileCommands::MergeResult
DescriptionFileCommands::merge(const QString &historyDir, const QByteArrayList &defaultTexts)
{
    MergeResult result;
    DbfDataset &own = m_tables.uwagiSet();
    DbfDataset &shown = m_tables.activeSet();
    if (!shown.isOpen())
        return result;
    // Opened here, the table did not pass the opening that completes a stopped replacement.
    if (!own.isOpen()) {
        if (QString error = TablePairReplacement::finish(own.tablePath()); !error.isEmpty()) {
            result.outcome = MergeResult::Outcome::NotWritable;
            result.detail = error;
            return result;
        }
    }
    // An own table that is open already gets its index built as well, for the lookups by key in
    // the walk below.
    if ((!own.isOpen() && !own.open()) || !buildIndex(own, u"UwagiSet.cdx"_s)) {
        result.outcome = MergeResult::Outcome::NotWritable;
        result.detail = own.errorString();
        return result;
    }
    // Refused before the backup: every write into it would fail.
    if (own.isReadOnly()) {
        result.outcome = MergeResult::Outcome::NotWritable;
        result.detail = own.readOnlyReason();
        return result;
    }
    const Backup backup = BackupToHistory(historyDir);
    if (backup.full || !backup.error.isEmpty()) {
        result.outcome =
            backup.full ? MergeResult::Outcome::HistoryFull : MergeResult::Outcome::BackupFailed;
        result.detail = backup.error;
        return result;
    }
    // Set as soon as the copy exists, so each later return names the backup, also one that stopped
    // or found nothing to merge.
    result.backupPath = backup.path;
    checkpoint();

    const QList<QByteArray> defaults = comparableDefaults(defaultTexts);
    QList<QByteArray> defaultsCompared;
    for (const QByteArray &text : defaults)
        defaultsCompared.append(comparable(text));
    // Two tests for a default text: an own description counts as untouched only when the whole of
    // it equals one after folding, while a shown one is passed over as soon as it contains one
    // byte for byte.
    const auto isDefault = [&defaultsCompared](const QByteArray &compared) {
        return defaultsCompared.contains(compared);
    };
    const auto holdsDefault = [&defaults](const QByteArray &text) {
        return std::any_of(defaults.cbegin(), defaults.cend(),
                           [&text](const QByteArray &d) { return text.contains(d); });
    };

    // First the whole walk decides, reading only, then the writes go into a copy of the own pair
    // that replaces it whole. A key the walk meets again sees what the writes before would have
    // left.
    struct Write
    {
        quint32 recno; // 0: a new record
        QByteArray key;
        QByteArray text;
    };
    std::vector<Write> writes;
    // Holds positions in writes rather than pointers, since the vector may move its entries as it
    // grows.
    QHash<QByteArray, size_t> planned; // by the key as the index compares it
    for (bool more = shown.first(); more; more = shown.next()) {
        const QByteArray key = UpperAZ(shown.fieldText(kKey));
        if (key.isEmpty())
            continue;
        bool unreadable = false;
        const QByteArray other = wholeText(shown, &unreadable);
        // Nothing is taken from a text that could not be read, nor from one nobody wrote.
        if (unreadable) {
            result.unreadable.add(key);
            continue;
        }
        // Trimmed first, because wholeText() ends even an empty text with CR LF.
        if (other.trimmed().isEmpty()) {
            ++result.otherEmpty;
            continue;
        }
        if (holdsDefault(other)) {
            ++result.otherDefault;
            continue;
        }
        const QByteArray indexKey = DbfUpper::upper(key);
        QByteArray mine;
        quint32 recno = 0;
        if (const auto at = planned.constFind(indexKey); at != planned.cend()) {
            // Nothing has been written yet, so the own table still holds the old text. The planned
            // one stands in for it, with the CR LF that wholeText() adds on reading.
            const QByteArray &stored = writes[at.value()].text;
            mine = stored.isEmpty() ? QByteArray() : stored + "\r\n";
            recno = writes[at.value()].recno;
        } else if (own.find(key, true, true)) {
            bool ownUnreadable = false;
            mine = wholeText(own, &ownUnreadable);
            recno = own.recordNumber();
            // Never written over: its text may still be on the disk.
            if (ownUnreadable) {
                result.unreadable.add(key);
                continue;
            }
        } else if (!own.errorString().isEmpty()) {
            // Not found with an error text is a failed search, not a missing key; adding a record
            // then could double the key. Only the plan is lost.
            result.outcome = MergeResult::Outcome::Stopped;
            result.detail = own.errorString();
            return result;
        } else {
            // The size before push_back() is the position the new entry gets, so these two lines
            // must keep their order.
            planned.insert(indexKey, writes.size());
            writes.push_back({0, key, other});
            ++result.added;
            continue;
        }
        QByteArray merged;
        const QByteArray mineComparable = comparable(mine);
        if (!mine.isEmpty() && isDefault(mineComparable)) {
            // A placeholder nobody changed is no description of its own.
            merged = other;
        } else {
            // A description the user emptied stays empty.
            if (mineComparable.isEmpty()) {
                ++result.ownEmpty;
                continue;
            }
            // Equal, or taken in whole lines by an earlier merge: a merge given again adds
            // nothing twice.
            if (comparable(other) == mineComparable || ("\r\n" + mine).contains("\r\n" + other)) {
                // The CR LF put before both texts makes a match begin at a line start: "b" is
                // found in the lines "a", "b", but not in the line "ab".
                ++result.sameText;
                continue;
            }
            // The own text ends with CR LF, so the other begins on a line of its own.
            merged = mine + other;
        }
        // Counts changes, not keys: a key met twice can raise it twice, and a replaced placeholder
        // counts too.
        ++result.extended;
        if (const auto at = planned.constFind(indexKey); at != planned.cend()) {
            // A key has one entry only: the longer text takes the place of the planned one, and
            // the entry keeps its record number, 0 for a new record included.
            writes[at.value()].text = merged;
        } else {
            planned.insert(indexKey, writes.size());
            writes.push_back({recno, key, merged});
        }
    }
    if (writes.empty())
        return result;

    TablePairReplacement replacement(own.tablePath());
    // The counts and backupPath stay in the result, so a stopped merge still tells where the
    // backup lies.
    const auto stop = [&result](const QString &detail) {
        result.outcome = MergeResult::Outcome::Stopped;
        result.detail = detail;
        return result;
    };
    // The new pair starts from the own one, so the record numbers in the plan hold for it too.
    if (QString error =
            replacement.startFrom(own.tablePath(), DbfTable::memoPathFor(own.tablePath()));
        !error.isEmpty())
        return stop(error);
    checkpoint();
    {
        // The block ends this dataset's life before replaceOwnPair() moves the files it was open
        // on.
        DbfDataset merged;
        merged.setFileName(replacement.newTable());
        // The new pair is private until it takes the own pair's place.
        if (!merged.open() || !merged.holdWrites())
            return stop(merged.errorString());
        size_t done = 0;
        for (const Write &write : writes) {
            // Each chain ends at its first failing step, so a record is posted only when its key
            // and text were taken.
            const bool written = write.recno == 0
                                     ? merged.append() && merged.setFieldText(kKey, write.key) &&
                                           merged.writeMemo(kText, write.text) && merged.post()
                                     : merged.goTo(write.recno) && merged.edit() &&
                                           merged.writeMemo(kText, write.text) && merged.post();
            if (!written) {
                // The reason is fetched before cancel() works on the same dataset.
                const QString error = merged.errorString();
                merged.cancel();
                return stop(error);
            }
            // Reports in after 256, 512 and so on: 600 writes give two calls.
            if (++done % 256 == 0)
                checkpoint();
        }
        // The writes were held since holdWrites(); a failure here still leaves the own pair as it
        // was.
        if (!merged.writeHeld())
            return stop(merged.errorString());
    }
    if (QString error = replaceOwnPair(replacement); !error.isEmpty())
        return stop(error);
    return result;
}

QList<DescriptionFileCommands::BackupEntry>
DescriptionFileCommands::backups(const QString &historyDir) const
{
    QList<BackupEntry> found;
    const QString base = stem(m_tables.uwagiSet().fileName());
    // Every name starts with the empty one, so without this any table named by a bare number would
    // be listed.
    if (base.isEmpty())
        return found;
    const QDir dir(historyDir);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        const QFileInfo info(dir.filePath(entry));
        const QString name = info.completeBaseName();
        if (info.suffix().compare(u"dbf"_s, Qt::CaseInsensitive) != 0 ||
            !name.startsWith(base, Qt::CaseInsensitive))
            continue;
        bool number = false;
        // What follows the stem must be a number as a whole: for "notes", "notes12" passes, while
        // "notes" and "notes12a" do not.
        name.mid(base.size()).toInt(&number);
        if (!number || !QFileInfo(DbfTable::memoPathFor(info.filePath())).isFile())
            continue;
        BackupEntry backup;
        backup.path = info.filePath();
        backup.made = info.lastModified();
        QFile table(backup.path);
        if (table.open(QIODevice::ReadOnly)) {
            const QByteArray header = table.read(8);
            // The record count is the four bytes from offset 4, lowest first: 2C 01 00 00 is 300.
            // A table that cannot be opened or is shorter than 8 bytes is still listed, without a
            // count read from it.
            if (header.size() == 8)
                backup.records = qFromLittleEndian<quint32>(header.constData() + 4);
        }
        found.append(backup);
    }
    std::stable_sort(found.begin(), found.end(), [](const BackupEntry &a, const BackupEntry &b) {
        // Newest first. Equal times fall back to the path compared as text, downwards, so "notes9"
        // comes before "notes10".
        return a.made != b.made ? a.made > b.made : a.path > b.path;
    });
    return found;
}

DescriptionFileCommands::RestoreResult
DescriptionFileCommands::restoreBackup(const QString &historyDir, const QString &backupDbf)
{
    RestoreResult result;
    const DbfDataset &own = m_tables.uwagiSet();
    // No own table has been named, so there is nothing to restore into; the result comes back
    // without an error text.
    if (own.fileName().isEmpty())
        return result;
    const QString backupMemo = DbfTable::memoPathFor(backupDbf);
    // Both files are checked before anything else, so an incomplete backup does not use up a
    // number in the history.
    if (!QFileInfo(backupDbf).isFile() || !QFileInfo(backupMemo).isFile()) {
        result.error = described(backupDbf, m_messages.text(MessageTable::TableOrMemoMissing));
        return result;
    }
    // The table as it is now is kept too, under the next number.
    if (QFileInfo::exists(own.tablePath())) {
        const Backup backup = BackupToHistory(historyDir);
        // Passed on separately, because error stays empty when the history is full.
        result.historyFull = backup.full;
        if (backup.full || !backup.error.isEmpty()) {
            result.error = backup.error;
            return result;
        }
        result.backupPath = backup.path;
    }
    TablePairReplacement replacement(own.tablePath());
    result.error = replacement.startFrom(backupDbf, backupMemo);
    // The swap is made only when the new pair was prepared without an error.
    if (result.error.isEmpty())
        result.error = replaceOwnPair(replacement);
    return result;
}

void DescriptionFileCommands::checkpoint() const
{
    if (m_checkpoint)
        m_checkpoint();
}

QString DescriptionFileCommands::replaceOwnPair(TablePairReplacement &replacement)
{
    replacement.setCheckpoint(m_checkpoint);
    const QString ownPath = m_tables.uwagiSet().tablePath();
    // The datasets on the own files are closed around the commit and opened again whether or not
    // it succeeded.
    const std::vector<OpenDataset> onOwn = closeDatasetsOn(ownPath);
    QString error = replacement.commit();
    QStringList problems;
    reopen(onOwn, problems);
    // A failed commit goes before troubles with reopening. An error can therefore also mean that
    // the pair was replaced but a dataset did not open again.
    if (error.isEmpty() && !problems.isEmpty())
        error = problems.join(u'\r');
    return error;
}

DescriptionFileCommands::RepairResult
DescriptionFileCommands::repair(const QString &gameDir, const QString &iniFilePath,
                                const QByteArray &descriptionText)
{
    RepairResult result;
    if (m_tables.descriptionTableName().trimmed().isEmpty())
        return result;
    DbfDataset &copy = m_tables.uwagiTempSet();
    copy.close();
    copy.setFolder(Descriptions::withSeparator(gameDir));
    // The repair works on a second table beside the game's own: for "Game_PL" it is "_Game_PL".
    copy.setFileName(u'_' + m_tables.descriptionTableName());
    // Created and filled only when missing; a table from an earlier repair is used further.
    // Trouble while filling is reported but does not end the repair.
    if (!QFileInfo(copy.tablePath()).isFile()) {
        if (!CreateDescriptionTable(copy)) {
            result.problems.append(copy.errorString());
            return result;
        }
        if (!FillFromIniFile(copy, iniFilePath, descriptionText))
            result.problems.append(copy.errorString());
    }
    if (!copy.open() || !buildIndex(copy, u"UwagiTempSet.cdx"_s)) {
        result.problems.append(copy.errorString());
        return result;
    }
    if (copy.isReadOnly()) {
        result.problems.append(copy.readOnlyReason());
        return result;
    }

    DbfDataset &shown = m_tables.activeSet();
    if (!shown.isOpen())
        return result;
    // Remembered before the indexes are dropped, so that the same one can be built after the walk,
    // which runs without any.
    const QString expression = shown.indexExpression();
    shown.dropIndexes();
    for (bool more = shown.first(); more; more = shown.next()) {
        const QByteArray key = UpperAZ(shown.fieldText(kKey));
        if (key.isEmpty())
            continue;
        bool unreadable = false;
        const QByteArray text = wholeText(shown, &unreadable);
        // No jump to the next record is needed: the text is empty then, and the test below passes
        // it over.
        if (unreadable)
            result.unreadable.add(key);
        // Only keys the copy already holds get a text, nothing is appended, and a blank text does
        // not overwrite one.
        if (!holdsVisibleCharacters(text) || !copy.find(key, true, true))
            continue;
        if (!copy.edit() || !copy.writeMemo(kText, text) || !copy.post()) {
            result.problems.append(copy.errorString());
            copy.cancel();
            // The first failed write ends the walk but not the method: the shown table still needs
            // its index back.
            break;
        }
        ++result.written;
    }
    // An empty expression means that the shown table had no index before, so none is built.
    if (!expression.isEmpty() && !buildIndex(shown, u"ActiveSet.cdx"_s, expression))
        result.problems.append(shown.errorString());
    return result;
}

std::vector<DescriptionFileCommands::OpenDataset>
DescriptionFileCommands::closeDatasetsOn(const QString &dbfPath)
{
    std::vector<OpenDataset> closed;
    for (DbfDataset *dataset :
         {&m_tables.uwagiSet(), &m_tables.activeSet(), &m_tables.uwagiTempSet()}) {
        // Closed datasets are left out, so reopen() does not open one that was not in use.
        if (!dataset->isOpen() || !sameFile(dataset->tablePath(), dbfPath))
            continue;
        // The index name and expression are noted while the dataset is still open, for reopen() to
        // build the index again.
        closed.push_back({dataset, dataset->indexName(), dataset->indexExpression()});
        dataset->close();
    }
    return closed;
}

void DescriptionFileCommands::reopen(const std::vector<OpenDataset> &datasets,
                                     QStringList &problems)
{
    for (const OpenDataset &open : datasets) {
        // A dataset that had no index is only opened.
        if (!open.dataset->open() || (!open.expression.isEmpty() &&
                                      !buildIndex(*open.dataset, open.index, open.expression))) {
            problems.append(open.dataset->errorString());
            // One that did not come back whole is left closed, and the loop goes on with the
            // others.
            open.dataset->close();
        }
    }
}
