// The commands on whole description files without a window: loading another table, copies of
// table pairs, the numbered backups, merging and the repaired copy.
#include "DiskLimits.h"
#include "StoredDescriptions.h"
#include "TestFiles.h"
#include "TestText.h"
#include "common/MessageTable.h"
#include "descriptions/DescriptionFileCommands.h"
#include "descriptions/DescriptionTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Records = DescriptionRecords;

// The default text put into records without a description of their own. It goes through cp()
// because keys and memo texts are handled and compared as raw bytes, so a UTF-8 literal here would
// not match the stored form.
const QByteArray kDefault = cp(u"Opis klucza - popraw lub wyczyść"_s);
const QByteArray kEnglish = "Key description - correct or clear";

// Swaps the last three characters, so the path must end in a three-letter extension: "T.dbf" gives
// "T.dbt". The result is always lower case, so a memo file named "my.DBT" has to be addressed by
// its own name.
QString memoPath(const QString &dbf)
{
    return dbf.left(dbf.size() - 3) + u"dbt"_s;
}

bool makeTable(const QString &dbfPath, const Records &records)
{
    return makeDescriptionTable(dbfPath, records);
}

// The records in file order, as a fresh dataset reads them.
Records recordsOf(const QString &dbfPath)
{
    // A dataset of its own with no index walks the records as they lie in the file, and it leaves
    // the cursors of the tables under test alone.
    DbfDataset ds;
    ds.setFileName(dbfPath);
    Records records;
    // A failed open comes back as one odd record, so the comparison in the calling test prints the
    // reason instead of just an empty list.
    if (!ds.open())
        return {{"<cannot open>", ds.errorString().toUtf8()}};
    for (bool on = ds.first(); on; on = ds.next()) {
        QByteArray text;
        ds.readMemo(u"tekst"_s, text);
        records.append({ds.fieldText(u"klucz"_s), text});
    }
    return records;
}

// Joins both files of a pair so that one comparison covers them. The table comes first, which
// keeps offsets into its header valid in the joined bytes; mergedPairHasTheBytesOfOneWriteAtATime
// relies on that.
QByteArray pairBytes(const QString &dbfPath)
{
    return readAll(dbfPath) + '|' + readAll(memoPath(dbfPath));
}

bool openIndexed(DbfDataset &ds, const QString &dbfPath, const QString &index)
{
    // The dataset may still be open on another table, as when load() points ActiveSet at the own
    // table after showOther(), so it is closed before its folder and name change.
    ds.close();
    ds.setFolder(QFileInfo(dbfPath).absolutePath());
    ds.setFileName(QFileInfo(dbfPath).fileName());
    // Building reports false for an empty table too.
    return ds.open() && (ds.buildIndex(index, u"Upper(klucz)"_s) || ds.errorString().isEmpty());
}

} // namespace

// Qt Test runs the private slots as tests, feeds each from the slot of the same name ending in
// _data, and calls init() and cleanup() around every data row. No row therefore sees the files or
// datasets of another.
class TestDescriptionFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mergeRules_data();
    void mergeRules();
    void eachMergeLeavesTheNextNumberedBackup();
    void freeBackupNumber_data();
    void freeBackupNumber();
    void mergeWritesNothingWhenItCannotBackUp_data();
    void mergeWritesNothingWhenItCannotBackUp();
    void mergeFailingHalfWayLeavesTheOwnTableAsItWas();
    void mergeKeepsLinksAndPermissions();
    void mergedPairHasTheBytesOfOneWriteAtATime();
    void copyTablePair_data();
    void copyTablePair();
    void failedSecondCopyLeavesNoHalfPair_data();
    void failedSecondCopyLeavesNoHalfPair();
    void load_data();
    void load();
    void copyOfTheShownTable_data();
    void copyOfTheShownTable();
    void repair_data();
    void repair();

private:
    // Everything a test writes lies below this directory, which is deleted with the object, so it
    // has to outlive the datasets that hold files open in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    const MessageTable m_messages;
    std::unique_ptr<DescriptionTables> m_tables;
    std::unique_ptr<DescriptionFileCommands> m_files;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString ownPath() const { return path(u"Oblivion/Oblivion_PLK.dbf"_s); }
    QString otherPath() const { return path(u"other/Oblivion_ENU.dbf"_s); }
    // Not created by init(): the merge tests expect the merge to make the folder itself, and tests
    // that need it beforehand call mkpath().
    QString history() const { return path(u"History"_s); }
    // The own table in UwagiSet and the other one shown, as after loading it.
    void showOther(const Records &own, const Records &other);
};

void TestDescriptionFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tables = std::make_unique<DescriptionTables>();
    m_tables->setDescriptionTableName(u"Oblivion_PLK.dbf"_s);
    // The commands work on these very tables, so a test prepares the datasets through m_tables and
    // looks there for the effect of a command.
    m_files = std::make_unique<DescriptionFileCommands>(*m_tables, m_messages);
}

void TestDescriptionFiles::cleanup()
{
    // Taken down in the reverse order of init(): first the commands that use the tables, then the
    // datasets with their open files, and last the directory that holds those files.
    m_files.reset();
    m_tables.reset();
    m_dir.reset();
}

void TestDescriptionFiles::showOther(const Records &own, const Records &other)
{
    QVERIFY(makeTable(ownPath(), own));
    QVERIFY(makeTable(otherPath(), other));
    // The index file names matter, because later checks compare them: load() and copyShownTable()
    // are expected to leave ActiveSet on ActiveSe.cdx, while repair() leaves it on ActiveSet.cdx.
    QVERIFY(openIndexed(m_tables->uwagiSet(), ownPath(), u"UwagiSet.cdx"_s));
    QVERIFY(openIndexed(m_tables->activeSet(), otherPath(), u"ActiveSe.cdx"_s));
}

namespace {

// What each counter of the merge's summary says, by name.
QString countsOf(const DescriptionFileCommands::MergeResult &result)
{
    // Counters at zero are left out, so an expected string pins all seven: "added 1" also says
    // that the other six stayed at zero, and an empty string that nothing was counted at all.
    QStringList counts;
    const std::pair<const char *, int> all[] = {
        {"added", result.added},
        {"extended", result.extended},
        {"same", result.sameText},
        {"otherDefault", result.otherDefault},
        {"otherEmpty", result.otherEmpty},
        {"ownEmpty", result.ownEmpty},
        {"unreadable", result.unreadable.count},
    };
    for (const auto &[name, count] : all) {
        if (count)
            counts.append(QString::fromLatin1(name) + u' ' + QString::number(count));
    }
    return counts.join(u", "_s);
}

} // namespace

void TestDescriptionFiles::mergeRules_data()
{
    QTest::addColumn<Records>("own");
    QTest::addColumn<Records>("other");
    QTest::addColumn<Records>("merged");
    QTest::addColumn<QString>("counts");

    // The own record of key K in each state, with what a real other text makes of it.
    struct OwnCase
    {
        const char *name;
        Records own;
        // The own table expected after merging the text "obcy" into it; for texts that give
        // nothing the expectation is the own field unchanged.
        Records withText;
        const char *counts;
    };
    // A text taken over ends in CR LF, and an existing text gets a CR LF before the addition too:
    // "własny" and "obcy" give "własny\r\nobcy\r\n". The last two cases set the limit of "already
    // there": the other text counts as held when it stands as a line of its own, not when it is
    // part of a longer line.
    const OwnCase owns[] = {
        {"own absent", {}, {{"K", "obcy\r\n"}}, "added 1"},
        {"own emptied", {{"K", ""}}, {{"K", ""}}, "ownEmpty 1"},
        {"own still the default", {{"K", kDefault}}, {{"K", "obcy\r\n"}}, "extended 1"},
        {"own the default of another language",
         {{"K", kEnglish + "\r\n"}},
         {{"K", "obcy\r\n"}},
         "extended 1"},
        {"own equal up to case and blanks", {{"K", "OBCY \r\n"}}, {{"K", "OBCY \r\n"}}, "same 1"},
        {"own different", {{"K", "własny"}}, {{"K", "własny\r\nobcy\r\n"}}, "extended 1"},
        {"own already holding the other text from an earlier merge",
         {{"K", "własny\r\nobcy\r\n"}},
         {{"K", "własny\r\nobcy\r\n"}},
         "same 1"},
        {"own holding the other text only inside a line",
         {{"K", "własny obcy"}},
         {{"K", "własny obcy\r\nobcy\r\n"}},
         "extended 1"},
    };
    // Other texts that give nothing, whatever the own record holds.
    const std::pair<const char *, QByteArray> nothing[] = {
        {"other empty", QByteArray()},
        {"other blank", " \r\n\t \r\n"},
        {"other the default", kDefault},
        {"other the default of another language", kEnglish},
        {"other holding a default", "x " + kDefault + " y"},
    };
    // Eight own states, each with one text that gives something and five that do not, make 48
    // rows; the six special rows below bring the table to 54.
    for (const OwnCase &own : owns) {
        // The other key is a small "k" against the own "K", so each of these rows also checks that
        // keys are matched without regard to case, and the absent case that the new key is stored
        // as "K".
        QTest::addRow("%s, other text", own.name)
            << own.own << Records{{"k", "obcy"}} << own.withText << QString::fromLatin1(own.counts);
        for (const auto &[name, text] : nothing) {
            // The count depends on the other text alone, so that text must be judged before the
            // own record. An emptied own record meeting an empty other text counts as otherEmpty,
            // not ownEmpty.
            const bool empty = text.trimmed().isEmpty();
            QTest::addRow("%s, %s", own.name, name)
                << own.own << Records{{"K", text}} << own.own
                << (empty ? u"otherEmpty 1"_s : u"otherDefault 1"_s);
        }
    }

    const Records own{{"SLANGUAGE", "Język"}};
    // The new record goes behind the existing ones, and the blank inside the key survives the
    // upper-casing.
    QTest::newRow("key the own table lacks: upper-cased, text and CR LF")
        << own << Records{{"iNew W", "nowy"}}
        << Records{{"SLANGUAGE", "Język"}, {"INEW W", "nowy\r\n"}} << u"added 1"_s;
    // Letters outside a-z keep their case: of the four letters of "żółw" just the last one
    // changes.
    QTest::newRow("only a-z are upper-cased in the new key")
        << Records{} << Records{{cp(u"żółw"_s), "t"}} << Records{{cp(u"żółW"_s), "t\r\n"}}
        << u"added 1"_s;
    // With case, blanks, line breaks and the listed marks disregarded, both texts come to the same
    // words and full stop, so the own text stays exactly as it was written.
    QTest::newRow("other blanks, line breaks, !\"#$%&' and letter case only")
        << Records{{"K", "Ala ma kota."}} << Records{{"k", "ala  MA\r\n\"kota\".!"}}
        << Records{{"K", "Ala ma kota."}} << u"same 1"_s;
    // Such a text counts as emptied on purpose, like "" and unlike the default text, which would
    // be replaced.
    QTest::newRow("own text of blanks and punctuation only stays")
        << Records{{"K", " !! \r\n"}} << Records{{"K", "obcy"}} << Records{{"K", " !! \r\n"}}
        << u"ownEmpty 1"_s;
    // The record is passed over without touching any counter, hence the empty string.
    QTest::newRow("a record without a key gives nothing")
        << own << Records{{"", "obcy"}} << own << QString();
    // The first record creates DUP with "jeden\r\n". The second must find that new record,
    // although it was not there when the merge began, and appends CR LF, "dwa" and CR LF. As the
    // text already ended in a line break, a blank line appears between the two.
    QTest::newRow("a key twice in the other table meets the record its first made")
        << Records{} << Records{{"dup", "jeden"}, {"DUP", "dwa"}}
        << Records{{"DUP", "jeden\r\n\r\ndwa\r\n"}} << u"added 1, extended 1"_s;
}

void TestDescriptionFiles::mergeRules()
{
    QFETCH(Records, own);
    QFETCH(Records, other);
    QFETCH(Records, merged);
    QFETCH(QString, counts);
    showOther(own, other);
    // Read before the merge, as the backup has to match the pair in its old state.
    const QByteArray before = pairBytes(ownPath());

    const auto result = m_files->merge(history(), {kDefault, kEnglish});
    // The outcomes are compared as int so that a failure prints their values.
    QCOMPARE(int(result.outcome), int(DescriptionFileCommands::MergeResult::Outcome::Merged));
    QCOMPARE(recordsOf(ownPath()), merged);
    QCOMPARE(recordsOf(otherPath()), other);
    QCOMPARE(countsOf(result), counts);
    // A backup is expected in every row, even where the merge changes nothing, and its number is 1
    // because the history folder starts out missing.
    QCOMPARE(result.backupPath, QDir(history()).filePath(u"Oblivion_PLK1.dbf"_s));
    QCOMPARE(pairBytes(result.backupPath), before);
    // Nothing of the merged pair is left beside the own one.
    QCOMPARE(QDir(path(u"Oblivion"_s)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({u"Oblivion_PLK.dbf"_s, u"Oblivion_PLK.dbt"_s}));
}

void TestDescriptionFiles::eachMergeLeavesTheNextNumberedBackup()
{
    showOther({{"K", "własny"}}, {{"K", "obcy"}});
    QStringList backups;
    for (int round = 1; round <= 3; ++round) {
        // Read again in each round: the first merge changes the table, so backups 2 and 3 must
        // hold the merged text and not the original one.
        const QByteArray before = pairBytes(ownPath());
        const auto result = m_files->merge(history(), {kDefault});
        QCOMPARE(result.backupPath, QDir(history()).filePath(u"Oblivion_PLK%1.dbf"_s.arg(round)));
        QCOMPARE(pairBytes(result.backupPath), before);
        backups.append(u"Oblivion_PLK%1.dbf"_s.arg(round));
        backups.append(u"Oblivion_PLK%1.dbt"_s.arg(round));
    }
    backups.sort();
    QCOMPARE(QDir(history()).entryList(QDir::Files, QDir::Name), backups);
    // The same file merged again adds nothing the first merge took.
    QCOMPARE(recordsOf(ownPath()), Records({{"K", "własny\r\nobcy\r\n"}}));
}

void TestDescriptionFiles::freeBackupNumber_data()
{
    // The names of files in the folder before the call; their content plays no part.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("number");
    QTest::newRow("empty folder") << QStringList() << 1;
    QTest::newRow("after a pair") << QStringList{u"B1.dbf"_s, u"B1.dbt"_s} << 2;
    // The lowest free number is wanted, not the one after the highest: with 2 taken and 1 free the
    // answer is 1.
    QTest::newRow("a gap is used") << QStringList{u"B2.dbf"_s, u"B2.dbt"_s} << 1;
    // A number counts as taken as soon as either file of the pair exists, since a new pair would
    // otherwise be written over the leftover one.
    QTest::newRow("a stray memo takes its number") << QStringList{u"B1.dbt"_s} << 2;
    // Names are compared without regard to case, so that a pair made on a system that ignores case
    // is not doubled here.
    QTest::newRow("letter case of another system") << QStringList{u"b1.DBF"_s} << 2;
    QTest::newRow("other tables do not count") << QStringList{u"C1.dbf"_s, u"B1x.dbf"_s} << 1;
    QStringList most;
    for (int n = 1; n <= 998; ++n)
        most << u"B%1.dbf"_s.arg(n);
    QTest::newRow("the last number") << most << 999;
    // This appends to the list itself, so the row must stay after the one for 999, which needs the
    // list with 998 names. The result 0 stands for no free number, as valid ones run from 1 to
    // 999.
    QTest::newRow("all 999 taken") << (most << u"B999.dbf"_s) << 0;
}

void TestDescriptionFiles::freeBackupNumber()
{
    QFETCH(QStringList, files);
    QFETCH(int, number);
    QVERIFY(QDir().mkpath(history()));
    for (const QString &file : files)
        QVERIFY(writeAll(QDir(history()).filePath(file), "x"));
    QCOMPARE(DescriptionFileCommands::freeBackupNumber(history(), u"B"_s), number);
}

void TestDescriptionFiles::mergeWritesNothingWhenItCannotBackUp_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("outcome");
    // A part of the message to look for. An empty string is contained in any text, so the first
    // row says nothing about the message.
    QTest::addColumn<QString>("detail");
    using Outcome = DescriptionFileCommands::MergeResult::Outcome;
    QTest::newRow("backups 1 to 999 exist") << u"full"_s << int(Outcome::HistoryFull) << QString();
    // The folder's path is already taken by a plain file, so the system answers "File exists"; in
    // the next row a parent is a file, which gives "Not a directory" instead.
    QTest::newRow("the backup folder cannot be made")
        << u"file"_s << int(Outcome::BackupFailed) << u"History: File exists"_s;
    QTest::newRow("the backup folder lies below a file")
        << u"below a file"_s << int(Outcome::BackupFailed) << u"Not a directory"_s;
    QTest::newRow("the own table is damaged")
        << u"damaged"_s << int(Outcome::NotWritable) << u"more records than its header"_s;
}

void TestDescriptionFiles::mergeWritesNothingWhenItCannotBackUp()
{
    QFETCH(QString, fault);
    QFETCH(int, outcome);
    QFETCH(QString, detail);
    QVERIFY(makeTable(ownPath(), {{"K", "własny"}}));
    // One key to extend and one to add, so a merge that went ahead in spite of the fault would
    // show in the own pair's bytes.
    QVERIFY(makeTable(otherPath(), {{"K", "obcy"}, {"NOWY", "nowy"}}));
    QString historyDir = history();
    if (fault == u"full") {
        QVERIFY(QDir().mkpath(history()));
        for (int n = 1; n <= 999; ++n)
            QVERIFY(writeAll(QDir(history()).filePath(u"Oblivion_PLK%1.dbf"_s.arg(n)), "x"));
    } else if (fault == u"file") {
        QVERIFY(writeAll(history(), "a file where the folder goes"));
    } else if (fault == u"below a file") {
        QVERIFY(writeAll(path(u"blocker"_s), "x"));
        historyDir = path(u"blocker/History"_s);
    } else {
        // A record written past the count: the table opens read-only.
        QFile dbf(ownPath());
        QVERIFY(dbf.open(QIODevice::ReadWrite));
        const QByteArray bytes = dbf.readAll();
        // Starts on the last byte, so the old end mark is overwritten by the blanks and a new one
        // follows: the file grows by 59 bytes while the record count in the header stays. Leaving
        // this block closes the file, which puts the bytes on disk before they are read below.
        dbf.seek(bytes.size() - 1);
        dbf.write(QByteArray(59, ' ') + '\x1A');
    }
    const QStringList historyBefore = QDir(history()).entryList(QDir::Files);
    const QByteArray before = pairBytes(ownPath());
    QVERIFY(openIndexed(m_tables->activeSet(), otherPath(), u"ActiveSe.cdx"_s));
    // The own dataset gets its folder and name but is not opened, unlike in showOther(), so here
    // the merge starts from a closed one.
    m_tables->uwagiSet().setFolder(QFileInfo(ownPath()).absolutePath());
    m_tables->uwagiSet().setFileName(u"Oblivion_PLK.dbf"_s);

    const auto result = m_files->merge(historyDir, {kDefault});
    QCOMPARE(int(result.outcome), outcome);
    QVERIFY2(result.detail.contains(detail), qPrintable(result.detail));
    // No path is reported unless a backup was made, so a caller cannot point the user to a file
    // that does not exist.
    QVERIFY(result.backupPath.isEmpty());
    QCOMPARE(pairBytes(ownPath()), before);
    QCOMPARE(QDir(history()).entryList(QDir::Files), historyBefore);
}

void TestDescriptionFiles::mergeFailingHalfWayLeavesTheOwnTableAsItWas()
{
    // K, the one key both tables have, comes last: the merge has already taken A when it runs out
    // of room at B, and has not yet reached K.
    const Records other{{"A", "pierwszy"}, {"B", "drugi"}, {"C", "trzeci"}, {"K", "obcy"}};
    showOther({{"K", "własny"}}, other);
    const QByteArray before = pairBytes(ownPath());
    // Room for the backup, the merged copy and its first new text's memo block, not the second.
    const qint64 memoSize = QFileInfo(memoPath(ownPath())).size();
    DescriptionFileCommands::MergeResult result;
    {
        // The limit applies to each file, so the small table and the backup fit as well. It ends
        // with this block, because the second merge below has to write more than it allows.
        FileSizeLimit limit(memoSize + 512);
        QVERIFY(limit.isSet());
        result = m_files->merge(history(), {kDefault});
    }
    QCOMPARE(int(result.outcome), int(DescriptionFileCommands::MergeResult::Outcome::Stopped));
    QVERIFY2(result.detail.contains(u"File too large"_s), qPrintable(result.detail));
    // The backup is finished before any merging starts and stays after the failure, which is why
    // the repeated merge below gets number 2.
    QCOMPARE(pairBytes(result.backupPath), before);
    QCOMPARE(pairBytes(ownPath()), before);
    // Hidden files are listed too, so a temporary copy left by the stopped merge would be noticed.
    QCOMPARE(QDir(path(u"Oblivion"_s)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({u"Oblivion_PLK.dbf"_s, u"Oblivion_PLK.dbt"_s}));
    // The own table still reads as before, and the merge given again is one whole merge.
    QVERIFY(m_tables->uwagiSet().isOpen());
    QVERIFY(m_tables->uwagiSet().find("K", true, false));
    result = m_files->merge(history(), {kDefault});
    QCOMPARE(int(result.outcome), int(DescriptionFileCommands::MergeResult::Outcome::Merged));
    // K keeps its place and the new records follow in the order of the other table. A holds its
    // text once, so nothing of the stopped attempt was carried over.
    QCOMPARE(recordsOf(ownPath()), Records({{"K", "własny\r\nobcy\r\n"},
                                            {"A", "pierwszy\r\n"},
                                            {"B", "drugi\r\n"},
                                            {"C", "trzeci\r\n"}}));
    QCOMPARE(result.backupPath, QDir(history()).filePath(u"Oblivion_PLK2.dbf"_s));
}

void TestDescriptionFiles::mergeKeepsLinksAndPermissions()
{
    // The own pair lies in a shared folder, linked from the game's folder, readable by a group.
    const QString shared = path(u"shared/Oblivion_PLK.dbf"_s);
    QVERIFY(makeTable(shared, {{"K", "własny"}}));
    QVERIFY(makeTable(otherPath(), {{"K", "obcy"}, {"NOWY", "nowy"}}));
    QVERIFY(QDir().mkpath(path(u"Oblivion"_s)));
    // Both files are linked separately, as the merge has to follow the table's link and the memo's
    // link alike.
    QVERIFY(QFile::link(shared, ownPath()));
    QVERIFY(QFile::link(memoPath(shared), memoPath(ownPath())));
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(shared, mode));
    QVERIFY(QFile::setPermissions(memoPath(shared), mode));
    QVERIFY(openIndexed(m_tables->uwagiSet(), ownPath(), u"UwagiSet.cdx"_s));
    QVERIFY(openIndexed(m_tables->activeSet(), otherPath(), u"ActiveSe.cdx"_s));

    const auto result = m_files->merge(history(), {kDefault});
    QCOMPARE(int(result.outcome), int(DescriptionFileCommands::MergeResult::Outcome::Merged));
    // A new file renamed onto the link's path would replace the link itself and leave the shared
    // table with its old content; this check and the next one catch the two halves of that.
    for (const QString &link : {ownPath(), memoPath(ownPath())})
        QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
    QCOMPARE(recordsOf(shared), Records({{"K", "własny\r\nobcy\r\n"}, {"NOWY", "nowy\r\n"}}));
    for (const QString &file : {shared, memoPath(shared)}) {
        // Qt reports the rights of the current user as extra flags beside those of the owner. They
        // are not part of the mode set above, so they are masked out before comparing.
        QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 mode);
    }
    // Both folders are checked for leftovers, since a temporary file could lie beside the link as
    // well as beside the real table.
    QCOMPARE(QDir(path(u"shared"_s)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({u"Oblivion_PLK.dbf"_s, u"Oblivion_PLK.dbt"_s}));
    QCOMPARE(QDir(path(u"Oblivion"_s)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({u"Oblivion_PLK.dbf"_s, u"Oblivion_PLK.dbt"_s}));
}

void TestDescriptionFiles::mergedPairHasTheBytesOfOneWriteAtATime()
{
    // Texts around a block's end: stored with two end marks, 510 bytes fill one block exactly.
    const auto text = [](char c, int size) {
        return QByteArray(size, c);
    };
    // FITS becomes 300 + 2 + 206 + 2 = 510 bytes, which with the two end marks is exactly one
    // block of 512. MOVES comes to 513 stored bytes and needs a second block. The order matters
    // too: GONE has to remain the fifth record, because it is marked deleted by position below.
    const Records own{
        {"FITS", text('a', 300)},   // 300 + 206 and both line ends: 512 stored, written over
        {"MOVES", text('b', 300)},  // one byte more: to the end of the memo file
        {"FULL", text('c', 510)},   // a whole block, extended
        {"LONGER", text('d', 511)}, // two blocks, extended
        {"GONE", "usunięty"},       // deleted below: the other's text comes as a new record
        {"EMPTIED", " "},           {"SAME", "ten sam"}, {"SHORT", "krótki"},
    };
    // SHORT and NEW510 come twice, so the second text must be added to what this same merge has
    // just stored, once for an existing record and once for a new one.
    const Records other{
        {"FITS", text('A', 206)},   {"MOVES", text('B', 207)},  {"FULL", "dalej"},
        {"LONGER", "dalej"},        {"GONE", "nowy"},           {"EMPTIED", "nic"},
        {"SAME", "TEN  SAM"},       {"NEW510", text('e', 510)}, {"NEW511", text('f', 511)},
        {"NEW512", text('g', 512)}, {"SHORT", "pierwszy"},      {"SHORT", "drugi"},
        {"NEW510", "raz jeszcze"},
    };
    QVERIFY(makeTable(ownPath(), own));
    QVERIFY(makeTable(otherPath(), other));
    QByteArray table = readAll(ownPath());
    // The table header keeps both lengths as 16-bit numbers, low byte first. The casts to uchar
    // stop a byte of 128 or more from turning negative and spoiling the sum.
    const int headerLength = uchar(table[8]) | uchar(table[9]) << 8;
    const int recordLength = uchar(table[10]) | uchar(table[11]) << 8;
    // Records count from 0, so 4 is GONE, and the first byte of a record is its deletion flag. The
    // change must reach the disk before the datasets open the table.
    table[headerLength + 4 * recordLength] = '*';
    QVERIFY(writeAll(ownPath(), table));
    QVERIFY(openIndexed(m_tables->uwagiSet(), ownPath(), u"UwagiSet.cdx"_s));
    QVERIFY(openIndexed(m_tables->activeSet(), otherPath(), u"ActiveSe.cdx"_s));

    const auto result = m_files->merge(history(), {kDefault});
    QCOMPARE(int(result.outcome), int(DescriptionFileCommands::MergeResult::Outcome::Merged));
    // Added are GONE, NEW510, NEW511 and NEW512. Extended are FITS, MOVES, FULL, LONGER, SHORT
    // twice and NEW510 by its second text. With SAME and EMPTIED that accounts for all 13 records
    // of the other table.
    QCOMPARE(countsOf(result), u"added 4, extended 7, same 1, ownEmpty 1"_s);
    // The bytes the merge gave when it wrote each record and memo through the engine, the
    // date of the last change left out.
    QByteArray merged = pairBytes(ownPath());
    // Bytes 1 to 3 of the table header hold that date; left in, they would make the hash differ
    // from day to day.
    merged.replace(1, 3, QByteArray(3, '\0'));
    // The hash covers every byte of both files, so any change to the texts above, their order or
    // the way makeTable() lays out a pair needs a new value, even if the merge itself is
    // unchanged.
    QCOMPARE(QCryptographicHash::hash(merged, QCryptographicHash::Sha256).toHex(),
             QByteArray("92fcd7f73dd866a1eda5f05177a67debe67c9c08ddd1ae5c05774ccaee258617"));
}

void TestDescriptionFiles::copyTablePair_data()
{
    QTest::addColumn<QString>("target");
    // Files put into the copy folder beforehand. The entry "nomemo" is no file but a sign for the
    // test to delete the source's memo file.
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("error"); // empty: copied
    QTest::newRow("new pair") << u"copy/my.dbf"_s << QStringList() << false << QString();
    QTest::newRow("replaces both files")
        << u"copy/my.dbf"_s << QStringList{u"my.dbf"_s, u"my.dbt"_s} << true << QString();
    // Where file names depend on case, writing my.dbt would leave two memo files beside one table,
    // so the existing name has to be kept.
    QTest::newRow("a memo in capitals is replaced in place")
        << u"copy/my.dbf"_s << QStringList{u"my.dbf"_s, u"my.DBT"_s} << true << QString();
    // Without leave to replace, a lone memo file is enough to refuse the copy, even though the
    // table's own name is free.
    QTest::newRow("never over a memo file without its table")
        << u"copy/my.dbf"_s << QStringList{u"my.dbt"_s} << false << u"plik już istnieje"_s;
    QTest::newRow("a folder that is a file")
        << u"blocker/my.dbf"_s << QStringList() << true << u"Not a directory"_s;
    QTest::newRow("the source's memo file is missing")
        << u"copy/my.dbf"_s << QStringList{u"nomemo"_s} << true << u"src.dbt"_s;
}

void TestDescriptionFiles::copyTablePair()
{
    QFETCH(QString, target);
    QFETCH(QStringList, existing);
    QFETCH(bool, replace);
    QFETCH(QString, error);
    const QString source = path(u"src/src.dbf"_s);
    QVERIFY(makeTable(source, {{"K", "tekst"}}));
    QVERIFY(writeAll(path(u"blocker"_s), "x"));
    QVERIFY(QDir().mkpath(path(u"copy"_s)));
    for (const QString &name : existing) {
        if (name == u"nomemo")
            QVERIFY(QFile::remove(memoPath(source)));
        else
            QVERIFY(writeAll(path(u"copy/"_s + name), "old " + name.toUtf8()));
    }
    const QStringList before = QDir(path(u"copy"_s)).entryList(QDir::Files);

    const QString result = m_files->copyTablePair(source, path(target), replace);
    QVERIFY2(result.contains(error), qPrintable(result));
    // After a refusal the copy folder must list the same names as before, so neither half of the
    // pair may have been created.
    if (!error.isEmpty()) {
        QCOMPARE(QDir(path(u"copy"_s)).entryList(QDir::Files), before);
        return;
    }
    QCOMPARE(readAll(path(target)), readAll(source));
    const QString memo = existing.contains(u"my.DBT"_s) ? u"copy/my.DBT"_s : u"copy/my.dbt"_s;
    QCOMPARE(readAll(path(memo)), readAll(memoPath(source)));
    // Exactly the pair: this rules out a leftover temporary file and a second memo file that
    // differs just in case.
    QCOMPARE(QDir(path(u"copy"_s)).entryList(QDir::Files).size(), 2);
}

void TestDescriptionFiles::failedSecondCopyLeavesNoHalfPair_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("over an old pair") << true;
    QTest::newRow("a new pair") << false;
}

void TestDescriptionFiles::failedSecondCopyLeavesNoHalfPair()
{
    QFETCH(bool, replace);
    const QString source = path(u"src.dbf"_s);
    // The 3000 bytes make the memo file too big for the limit of 2048 while the table stays below
    // it, so the failure falls between the two files. The size check below guards this setup.
    QVERIFY(makeTable(source, {{"K", QByteArray(3000, 'x')}}));
    const QString target = path(u"copy/my.dbf"_s);
    QVERIFY(QDir().mkpath(path(u"copy"_s)));
    if (replace)
        QVERIFY(makeTable(target, {{"OLD", "stary"}}));
    const QByteArray before = replace ? pairBytes(target) : QByteArray();
    QVERIFY(QFileInfo(source).size() < 1024 && QFileInfo(memoPath(source)).size() > 3000);

    QString error;
    {
        // The table fits, its memo file does not.
        FileSizeLimit limit(2048);
        QVERIFY(limit.isSet());
        error = m_files->copyTablePair(source, target, replace);
    }
    QVERIFY2(error.contains(u"my.dbt: File too large"_s), qPrintable(error));
    // The new table could be written in full, yet the old one must still be there: a new table
    // beside an old memo file would point to the wrong texts.
    if (replace)
        QCOMPARE(pairBytes(target), before);
    // No temporary file stays behind either.
    QCOMPARE(QDir(path(u"copy"_s)).entryList(QDir::Files).size(), replace ? 2 : 0);
}

void TestDescriptionFiles::load_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("problem");
    QTest::newRow("another table") << u"other/Oblivion_ENU.dbf"_s << true << QString();
    QTest::newRow("the own table, open in two datasets")
        << u"Oblivion/Oblivion_PLK.dbf"_s << true << QString();
    QTest::newRow("a memo file in capitals") << u"caps/T.dbf"_s << true << QString();
    QTest::newRow("no memo file") << u"nomemo/T.dbf"_s << false << QString();
    QTest::newRow("no table file") << u"other/missing.dbf"_s << false << QString();
    // A damaged table still counts as found. Several datasets are opened on it, but the user
    // should read the same reason just once.
    QTest::newRow("damaged: read-only, the reason once")
        << u"damaged/T.dbf"_s << true << u"more records than its header"_s;
}

void TestDescriptionFiles::load()
{
    QFETCH(QString, chosen);
    QFETCH(bool, found);
    QFETCH(QString, problem);
    showOther({{"Z", "własny"}, {"A", "pierwszy własny"}}, {{"Y", "y"}, {"B", "b"}});
    // ActiveSet starts on the own table under another index name, ActiveSet.cdx. The later check
    // for ActiveSe.cdx therefore proves that load() opened the table anew, and a failed load can
    // be told by the path staying on the own table.
    QVERIFY(openIndexed(m_tables->activeSet(), ownPath(), u"ActiveSet.cdx"_s));
    QVERIFY(makeTable(path(u"caps/T.dbf"_s), {{"C", "c"}}));
    QVERIFY(QFile::rename(path(u"caps/T.dbt"_s), path(u"caps/T.DBT"_s)));
    QVERIFY(makeTable(path(u"nomemo/T.dbf"_s), {{"N", "n"}}));
    QVERIFY(QFile::remove(path(u"nomemo/T.dbt"_s)));
    QVERIFY(makeTable(path(u"damaged/T.dbf"_s), {{"D", "d"}}));
    {
        QFile dbf(path(u"damaged/T.dbf"_s));
        QVERIFY(dbf.open(QIODevice::ReadWrite));
        dbf.seek(dbf.size() - 1);
        dbf.write(QByteArray(59, ' ') + '\x1A');
    }

    const auto result = m_files->load(path(chosen));
    QCOMPARE(result.found, found);
    QCOMPARE(result.problems.size(), problem.isEmpty() ? 0 : 1);
    if (!problem.isEmpty())
        QVERIFY2(result.problems.first().contains(problem), qPrintable(result.problems.first()));
    DbfDataset &active = m_tables->activeSet();
    QVERIFY(active.isOpen());
    // When either file of the pair is missing, the table shown before has to stay open, so the
    // remaining checks do not apply.
    if (!found) {
        QCOMPARE(active.tablePath(), ownPath());
        return;
    }
    // Canonical paths, so that two spellings of one file compare as equal.
    QCOMPARE(QFileInfo(active.tablePath()).canonicalFilePath(),
             QFileInfo(path(chosen)).canonicalFilePath());
    QCOMPARE(active.indexName(), u"ActiveSe.cdx"_s);
    QCOMPARE(m_tables->uwagiTempSet().indexName(), u"UwagiTemp.cdx"_s);
    // The cursor on the first record in key order.
    QCOMPARE(active.fieldText(u"klucz"_s), QByteArray(chosen.startsWith(u"other")  ? "B"
                                                      : chosen.startsWith(u"Obl")  ? "A"
                                                      : chosen.startsWith(u"caps") ? "C"
                                                                                   : "D"));
    QCOMPARE(active.isReadOnly(), !problem.isEmpty());
    QVERIFY(m_tables->uwagiSet().isOpen());
}

void TestDescriptionFiles::copyOfTheShownTable_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Records>("copied");
    const Records other{{"Y", "y"}, {"B", "b"}};
    QTest::newRow("the loaded table from its own folder, not GameDir's of that name")
        << u"copies/Oblivion_ENU.dbf"_s << other;
    // The target is open in UwagiSet while it is written over, so that dataset has to be let go
    // and opened again with its index.
    QTest::newRow("over the own table, open in UwagiSet")
        << u"Oblivion/Oblivion_PLK.dbf"_s << other;
    // Source and target are one pair here; opening the target for writing before the source is
    // read would empty both.
    QTest::newRow("onto itself") << u"other/Oblivion_ENU.dbf"_s << other;
}

void TestDescriptionFiles::copyOfTheShownTable()
{
    QFETCH(QString, target);
    QFETCH(Records, copied);
    showOther({{"Z", "własny"}}, {{"Y", "y"}, {"B", "b"}});
    // GameDir holds a table of the loaded one's name too.
    QVERIFY(makeTable(path(u"Oblivion/Oblivion_ENU.dbf"_s), {{"WRONG", "zły"}}));
    QVERIFY(QDir().mkpath(path(u"copies"_s)));

    QCOMPARE(m_files->copyShownTable(path(target)), QStringList());
    QCOMPARE(recordsOf(path(target)), copied);
    DbfDataset &active = m_tables->activeSet();
    QVERIFY(active.isOpen());
    QCOMPARE(active.indexName(), u"ActiveSe.cdx"_s);
    QCOMPARE(active.fieldText(u"klucz"_s), QByteArray("B"));
    // A dataset on the files written over reads the new ones.
    DbfDataset &own = m_tables->uwagiSet();
    QVERIFY(own.isOpen());
    QCOMPARE(own.indexName(), u"UwagiSet.cdx"_s);
    // The own table had the single key Z. Two records and the key Y can be seen through UwagiSet
    // just when its files were written over; in the other rows it must still read its old content.
    QCOMPARE(own.recordCount(), target.startsWith(u"Obl") ? 2u : 1u);
    QVERIFY(own.find("Y", true, false) == target.startsWith(u"Obl"));
}

void TestDescriptionFiles::repair_data()
{
    QTest::addColumn<bool>("copyExists");
    QTest::addColumn<Records>("repaired");
    const QByteArray text = cp(u"Opis klucza - popraw lub wyczyść"_s);
    // The keys follow the order of the configuration file, General first, not that of the shown
    // table. IGONE is left out as the file no longer has it, and INEW gets the default text
    // because its description was nothing but blanks.
    QTest::newRow("made from the configuration file")
        << false
        << Records{
               {"General", "ogólne\r\n"}, {"SLANGUAGE", "język\r\n"}, {"INEW", text}, {"{", text}};
    // The keys come from the existing copy, so IGONE stays and INEW is not added; the texts come
    // from the shown table, which turns "x" into "język\r\n".
    QTest::newRow("an earlier copy is reused, its keys kept")
        << true << Records{{"SLANGUAGE", "język\r\n"}, {"IGONE", "stary\r\n"}};
}

void TestDescriptionFiles::repair()
{
    QFETCH(bool, copyExists);
    QFETCH(Records, repaired);
    const QString ini = path(u"Oblivion.ini"_s);
    QVERIFY(writeAll(ini, "[General]\r\nsLanguage=PL\r\niNew=1\r\n"));
    // The shown table: keys of the file and one the file no longer has; a text of blanks only.
    showOther(
        {},
        {{"sLanguage", "język"}, {"iNew", " \r\n\t"}, {"iGone", "stary"}, {"General", "ogólne"}});
    if (copyExists)
        QVERIFY(makeTable(path(u"Oblivion/_Oblivion_PLK.dbf"_s),
                          {{"SLANGUAGE", "x"}, {"IGONE", "stary"}}));
    // The repair of a game whose table is shown walks ActiveSet in record order.
    const QByteArray ownBefore = pairBytes(ownPath());

    const auto result =
        m_files->repair(path(u"Oblivion"_s), ini, cp(u"Opis klucza - popraw lub wyczyść"_s));
    QCOMPARE(result.problems, QStringList());
    QCOMPARE(recordsOf(path(u"Oblivion/_Oblivion_PLK.dbf"_s)), repaired);
    // The repair writes its result to the copy with the leading underscore; the own pair must not
    // change by a single byte.
    QCOMPARE(pairBytes(ownPath()), ownBefore);
    // The table was opened with ActiveSe.cdx, so this name shows that the index was built again
    // after the walk in record order, with the same key expression as before.
    QCOMPARE(m_tables->activeSet().indexName(), u"ActiveSet.cdx"_s);
    QCOMPARE(m_tables->activeSet().indexExpression(), u"Upper(klucz)"_s);
    QVERIFY(m_tables->uwagiTempSet().isOpen());
    QCOMPARE(m_tables->uwagiTempSet().indexName(), u"UwagiTempSet.cdx"_s);
}

// Runs the tests under a QCoreApplication, so no display is needed. The include after it is
// required because a class with Q_OBJECT in a .cpp file has its generated code compiled into that
// same file.
QTEST_GUILESS_MAIN(TestDescriptionFiles)
#include "tst_descriptionfiles.moc"
