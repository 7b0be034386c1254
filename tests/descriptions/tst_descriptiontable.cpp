/*
 * Exercises the table of key descriptions that a game gets for its ini file: naming, deriving a
 * key from a line, creation, filling, lookup and damaged files. Most tests set a table name, call
 * TabelaOpisowKluczy with a game folder, an ini path and a default text, then inspect the result
 * and the files on disk. An opened table is reached through two datasets, activeSet and uwagiSet,
 * which share one file but have separate indexes and cursors. Several checks address bytes
 * directly: a 97-byte header, then 59-byte records made of a deletion flag, 48 key bytes and a
 * 10-character memo block number. Each test starts in a new folder.
 */
#include "StoredDescriptions.h"
#include "TestFiles.h"
#include "TestText.h"
#include "descriptions/DescriptionTable.h"
#include "document/IniLine.h"
#include "document/KeyKind.h"
#include "platform/CodePage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The text holds Polish letters, so it goes through cp() both when handed to the table and when
// compared with stored memo bytes.
const QString kDefaultText = u"Opis klucza - popraw lub wyczyść"_s;

// Pads to the 48 bytes of the klucz field. leftJustified does not cut, so a longer key comes back
// at its full length.
QByteArray padded(const QByteArray &key)
{
    return key.leftJustified(48, ' ');
}

// A failed read gives a marker text instead of an empty one, so a comparison can tell an
// unreadable memo from an empty one.
QByteArray memoOf(DbfDataset &ds)
{
    QByteArray text;
    if (!ds.readMemo(u"tekst"_s, text))
        return "<unreadable>";
    return text;
}

using Records = QList<std::pair<QByteArray, QByteArray>>;

// The records in the order they were appended.
Records recordsInFileOrder(DbfDataset &ds)
{
    // Both values are copied before the index is dropped, because they are needed to build the
    // same index again afterwards.
    const QString expression = ds.indexExpression();
    const QString name = ds.indexName();
    // With an index in place first() and next() follow key order; without one they follow the
    // file, which is the order wanted here.
    ds.dropIndexes();
    Records records;
    for (bool on = ds.first(); on; on = ds.next())
        records.append({ds.fieldText(u"klucz"_s), memoOf(ds)});
    // The rebuild moves the cursor to the first record in key order, so a caller that cares about
    // the current record has to look it up again. A dataset that came without an index is left
    // without one.
    if (!expression.isEmpty())
        ds.buildIndex(name, expression);
    return records;
}

bool makeTable(const QString &dbfPath, const Records &records)
{
    return makeDescriptionTable(dbfPath, records);
}

// Walks the whole table instead of using a lookup, so duplicates are counted too. The key is given
// without padding, as fieldText returns it.
int countKey(DbfDataset &ds, const QByteArray &key)
{
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto &record : recordsInFileOrder(ds))
        n += record.first == key;
    return n;
}

} // namespace

class TestDescriptionTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test function and each data row. Assigning the new directory
    // destroys the previous one, which removes its files.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The trailing slash matters: the tests append folder and file names directly to this
        // string.
        m_programDir = m_dir->path() + u'/';
    }

    void naming()
    {
        QCOMPARE(Descriptions::tableNameFor(u"Oblivion"_s, u"PLK"_s), u"Oblivion_PLK.dbf"_s);
        // With a game the result has no trailing separator, while an empty game gives the program
        // folder back unchanged. TabelaOpisowKluczy adds the separator where it is missing.
        QCOMPARE(Descriptions::gameDirFor(u"/p/"_s, u"Oblivion"_s), u"/p/Oblivion"_s);
        QCOMPARE(Descriptions::gameDirFor(u"/p/"_s, QString()), u"/p/"_s);
        QCOMPARE(Descriptions::withSeparator(u"/p/Oblivion"_s), u"/p/Oblivion/"_s);
        QCOMPARE(Descriptions::withSeparator(u"/p/Oblivion/"_s), u"/p/Oblivion/"_s);
        // A backslash counts as a separator as well, so no slash is added after it.
        QCOMPARE(Descriptions::withSeparator(u"C:\\Gry\\"_s), u"C:\\Gry\\"_s);
    }

    // Rows pair a raw ini line with its table key. A section keeps its text exactly as it stands
    // between the brackets, while a key name is trimmed, upper-cased and padded to 48 bytes. An
    // empty key means the line gets no record.
    void keyOfLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("section") << QByteArray("[Display]") << QByteArray("Display");
        QTest::newRow("section keeps case and blanks")
            << QByteArray("[ Mixed Case ] ; note") << QByteArray(" Mixed Case ");
        // Only the outer blanks go: " iSize W " becomes "ISIZE W" with the inner blank kept, then
        // 41 blanks fill the field.
        QTest::newRow("key trimmed, padded, upper-cased")
            << QByteArray(" iSize W = 1024") << padded("ISIZE W");
        QTest::newRow("disabled key keeps its mark")
            << QByteArray(";bFull Screen=1") << padded(";BFULL SCREEN");
        // A bracket pair wins over the equals sign, so this line is keyed by "bar" and not by
        // "SFOO".
        QTest::newRow("value in brackets gives the bracket text")
            << QByteArray("sFoo=[bar]") << QByteArray("bar");
        QTest::newRow("closing bracket first") << QByteArray("x]y[z") << QByteArray();
        QTest::newRow("empty brackets") << QByteArray("[]") << QByteArray();
        QTest::newRow("empty line") << QByteArray() << QByteArray();
        QTest::newRow("comment without =") << QByteArray("; a comment") << QByteArray();
        // Without a closing bracket there is no pair, so the line is treated as an ordinary key.
        QTest::newRow("only an opening bracket") << QByteArray("sPath=[Data") << padded("SPATH");
        // Only ASCII letters are upper-cased: s and d change, ó and ź stay small, and Ł was a
        // capital already.
        QTest::newRow("Polish letters keep their case")
            << cp(u"sŁódź=1"_s) << padded(cp(u"SŁóDź"_s));
    }
    void keyOfLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, key);
        QCOMPARE(Descriptions::keyOfLine(IniLine(line)), key);
    }

    // First start with the built-in game and language.
    void firstOpeningCreatesAndFillsTheTable()
    {
        const QString ini = m_dir->filePath(u"Oblivion.ini"_s);
        // The file mixes lines that give a record with an empty line and a plain comment, which
        // give none. The disabled key does give one, because it has an equals sign.
        QVERIFY(writeAll(ini, "[General]\r\nsLanguage=ENGLISH\r\n\r\n; comment\r\n"
                              ";bFull Screen=1\r\n[Display]\r\niSize W = 1024\r\n"
                              "sShot=[x]\r\n"));
        DescriptionTables tables;
        tables.setDescriptionTableName(Descriptions::tableNameFor(u"Oblivion"_s, u"PLK"_s));
        // No separator at the end yet; the call below takes the string by reference and completes
        // it, which the comparison of gameDir checks.
        QString gameDir = Descriptions::gameDirFor(m_programDir, u"Oblivion"_s);
        const auto result = tables.TabelaOpisowKluczy(gameDir, ini, cp(kDefaultText));
        QVERIFY(result.attempted);
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(u'\n')));
        QCOMPARE(gameDir, m_programDir + u"Oblivion/"_s);
        QVERIFY(QFileInfo::exists(gameDir + u"Oblivion_PLK.dbf"_s));
        QVERIFY(QFileInfo::exists(gameDir + u"Oblivion_PLK.dbt"_s));

        const QByteArray text = cp(kDefaultText);
        // Records follow the order of the file, with section and key lines mixed, and the
        // placeholder "{" comes last. "sShot=[x]" is stored under "x" because of its brackets.
        const Records expected = {{"General", text}, {"SLANGUAGE", text}, {";BFULL SCREEN", text},
                                  {"Display", text}, {"ISIZE W", text},   {"x", text},
                                  {"{", text}};
        QCOMPARE(recordsInFileOrder(tables.uwagiSet()), expected);

        // Keys are stored blank-padded to the field.
        const QByteArray dbf = readAll(gameDir + u"Oblivion_PLK.dbf"_s);
        // The fifth record starts at 97 + 4 * 59 = 333; one more byte skips its deletion flag, so
        // the key field begins at 334.
        QCOMPARE(dbf.mid(97 + 4 * 59 + 1, 48), padded("ISIZE W"));
        // The bytes of the same records appended one by one.
        const QString single = m_dir->filePath(u"single/Oblivion_PLK.dbf"_s);
        // The separate folder lets the second table have the same file name, and the two pairs of
        // files can then be compared byte for byte.
        QVERIFY(makeTable(single, expected));
        QCOMPARE(dbf, readAll(single));
        QCOMPARE(readAll(gameDir + u"Oblivion_PLK.dbt"_s),
                 readAll(m_dir->filePath(u"single/Oblivion_PLK.dbt"_s)));

        DbfDataset &active = tables.activeSet();
        QVERIFY(active.isOpen());
        // The two datasets use different index names on the same table path, so dropping or
        // rebuilding one index leaves the other dataset's order alone.
        QCOMPARE(active.indexName(), u"ActiveSet.cdx"_s);
        QCOMPARE(tables.uwagiSet().indexName(), u"UwagiSet.cdx"_s);
        QCOMPARE(active.tablePath(), tables.uwagiSet().tablePath());
        // Building the index leaves the cursor on the first record in key order.
        QCOMPARE(active.fieldText(u"klucz"_s), QByteArray(";BFULL SCREEN"));
    }

    void missingConfigurationFileGivesOnlyThePlaceholder()
    {
        DescriptionTables tables;
        tables.setDescriptionTableName(u"Oblivion_PLK.dbf"_s);
        QString gameDir = m_programDir + u"Oblivion"_s;
        // An ini file that does not exist is no problem to report: the table is still created,
        // with the placeholder as its single record.
        const auto result =
            tables.TabelaOpisowKluczy(gameDir, m_dir->filePath(u"none.ini"_s), cp(kDefaultText));
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(u'\n')));
        const Records expected = {{"{", cp(kDefaultText)}};
        QCOMPARE(recordsInFileOrder(tables.activeSet()), expected);
    }

    void placeholderIsAddedOnce()
    {
        const QString folder = m_programDir + u"Game/"_s;
        QVERIFY(makeTable(folder + u"Game_PLK.dbf"_s, {{"SKEY", "own"}}));
        // The first round adds the placeholder, the second has to find it in the file. A new
        // DescriptionTables each time means nothing can be remembered in memory.
        for (int round = 0; round < 2; ++round) {
            DescriptionTables tables;
            tables.setDescriptionTableName(u"Game_PLK.dbf"_s);
            QString gameDir = folder;
            QVERIFY(
                tables.TabelaOpisowKluczy(gameDir, QString(), "placeholder").problems.isEmpty());
            QCOMPARE(countKey(tables.activeSet(), "{"), 1);
            // One record made above plus one placeholder, in both rounds.
            QCOMPARE(tables.activeSet().recordCount(), 2u);
        }
    }

    // A table made before the game first ran holds only the placeholder; once the game has
    // written its file, the table gets the file's records, the placeholder's own text kept.
    void placeholderOnlyTableIsFilledOnceTheFileExists()
    {
        const QString folder = m_programDir + u"Game/"_s;
        QVERIFY(makeTable(folder + u"Game_PLK.dbf"_s, {{"{", "written by the user"}}));
        const QString ini = m_dir->filePath(u"Game.ini"_s);
        QVERIFY(writeAll(ini, "[General]\r\nsLanguage=ENGLISH\r\n"));
        // Round one fills the table, round two opens the filled one and must leave it the same.
        for (int round = 0; round < 2; ++round) {
            DescriptionTables tables;
            tables.setDescriptionTableName(u"Game_PLK.dbf"_s);
            QString gameDir = folder;
            const auto result = tables.TabelaOpisowKluczy(gameDir, ini, "t");
            QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(u'\n')));
            // The placeholder was the only record and now stands last, still with its own text and
            // not the default "t".
            const Records expected = {
                {"General", "t"}, {"SLANGUAGE", "t"}, {"{", "written by the user"}};
            QCOMPARE(recordsInFileOrder(tables.uwagiSet()), expected);
            // The lookup moves the cursor of activeSet, and the memo check that follows reads the
            // record it stopped on.
            QCOMPARE(tables.find(LookupKey(IniLine(QByteArray("sLanguage=x")))), true);
            QCOMPARE(memoOf(tables.activeSet()), QByteArray("t"));
        }

        // A table with records of its own is left as it is.
        QVERIFY(makeTable(folder + u"Own_PLK.dbf"_s, {{"SKEY", "own"}, {"{", "p"}}));
        DescriptionTables tables;
        tables.setDescriptionTableName(u"Own_PLK.dbf"_s);
        QString gameDir = folder;
        QVERIFY(tables.TabelaOpisowKluczy(gameDir, ini, "t").problems.isEmpty());
        QCOMPARE(recordsInFileOrder(tables.uwagiSet()), Records({{"SKEY", "own"}, {"{", "p"}}));
    }

    // A memo file left without its table kept every opening from making the table.
    void strayMemoIsMovedAside()
    {
        const QString folder = m_programDir + u"Oblivion/"_s;
        QVERIFY(QDir().mkpath(folder));
        // The extension is in capitals while the table name is in small letters, so the stray file
        // has to be recognised whatever its letter case.
        QVERIFY(writeAll(folder + u"Oblivion_PLK.DBT"_s, "old texts"));
        const QString ini = m_dir->filePath(u"a.ini"_s);
        QVERIFY(writeAll(ini, "[General]\r\n"));
        DescriptionTables tables;
        tables.setDescriptionTableName(u"Oblivion_PLK.dbf"_s);
        QString gameDir = folder;
        const auto result = tables.TabelaOpisowKluczy(gameDir, ini, "t");
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(u'\n')));
        QVERIFY(tables.activeSet().isOpen());
        QCOMPARE(recordsInFileOrder(tables.uwagiSet()), Records({{"General", "t"}, {"{", "t"}}));
        QVERIFY(!result.movedMemo.isEmpty());
        // movedMemo is the full path of the renamed file. The old contents survive there, in the
        // same folder and under a name that still begins with the table's.
        QCOMPARE(readAll(result.movedMemo), QByteArray("old texts"));
        QVERIFY(QFileInfo(result.movedMemo).fileName().startsWith(u"Oblivion_PLK."_s));
        QCOMPARE(QFileInfo(result.movedMemo).path() + u'/', folder);

        // A table with its memo moves nothing.
        DescriptionTables again;
        again.setDescriptionTableName(u"Oblivion_PLK.dbf"_s);
        QVERIFY(again.TabelaOpisowKluczy(gameDir, ini, "t").movedMemo.isEmpty());
    }

    void eachLanguageAndFolderHasItsTable()
    {
        const QString ini = m_dir->filePath(u"a.ini"_s);
        QVERIFY(writeAll(ini, "[General]\r\n"));
        DescriptionTables tables;
        QString gameDir = m_programDir + u"Oblivion"_s;
        // One DescriptionTables object serves both rounds, so the second call also shows that an
        // open table gives way to the next one.
        for (const QString &code : {u"PLK"_s, u"ENU"_s}) {
            tables.setDescriptionTableName(Descriptions::tableNameFor(u"Oblivion"_s, code));
            QVERIFY(tables.TabelaOpisowKluczy(gameDir, ini, "t").problems.isEmpty());
            QVERIFY(tables.activeSet().isOpen());
        }
        // gameDir has gained its trailing separator in the loop, so the file name can be appended
        // directly.
        QVERIFY(QFileInfo::exists(gameDir + u"Oblivion_PLK.dbf"_s));
        QVERIFY(QFileInfo::exists(gameDir + u"Oblivion_ENU.dbf"_s));
        QCOMPARE(tables.activeSet().fileName(), u"Oblivion_ENU.dbf"_s);

        // An empty game folder keeps the tables in the program's folder.
        QString programDir = Descriptions::gameDirFor(m_programDir, QString());
        tables.setDescriptionTableName(u"Other_PLK.dbf"_s);
        QVERIFY(tables.TabelaOpisowKluczy(programDir, ini, "t").problems.isEmpty());
        QVERIFY(QFileInfo::exists(m_programDir + u"Other_PLK.dbf"_s));
    }

    void tableNameOfOtherLetterCaseIsOpened()
    {
        const QString folder = m_programDir + u"Oblivion/"_s;
        QVERIFY(makeTable(folder + u"OBLIVION_PLK.DBF"_s, {{"{", "from Windows"}}));
        DescriptionTables tables;
        tables.setDescriptionTableName(u"Oblivion_PLK.dbf"_s);
        QString gameDir = folder;
        // The default text "new" must not appear: the existing placeholder keeps "from Windows",
        // which proves that the old file was opened and no new one made.
        QVERIFY(tables.TabelaOpisowKluczy(gameDir, QString(), "new").problems.isEmpty());
        QCOMPARE(memoOf(tables.activeSet()), QByteArray("from Windows"));
        // On a case-sensitive file system the requested spelling must not exist. On a
        // case-insensitive one it does exist, but has to resolve to the same file.
        QVERIFY(!QFileInfo::exists(folder + u"Oblivion_PLK.dbf"_s) ||
                QFileInfo(folder + u"Oblivion_PLK.dbf"_s).canonicalFilePath() ==
                    QFileInfo(folder + u"OBLIVION_PLK.DBF"_s).canonicalFilePath());
    }

    void blankTableNameDoesNothing()
    {
        DescriptionTables tables;
        tables.setDescriptionTableName(u"Game_PLK.dbf"_s);
        QString gameDir = m_programDir;
        QVERIFY(tables.TabelaOpisowKluczy(gameDir, QString(), "t").attempted);
        // A name of blanks alone counts as no name. The call reports that nothing was attempted,
        // and the table opened before stays open.
        tables.setDescriptionTableName(u"   "_s);
        QVERIFY(!tables.TabelaOpisowKluczy(gameDir, QString(), "t").attempted);
        QVERIFY(tables.activeSet().isOpen());
    }

    void tableThatCannotBeCreated()
    {
        DescriptionTables tables;
        tables.setDescriptionTableName(u"Game_PLK.dbf"_s);
        // Only one folder level is made.
        QString gameDir = m_programDir + u"a/b/c"_s;
        const auto result = tables.TabelaOpisowKluczy(gameDir, QString(), "t");
        QCOMPARE(result.problems.size(), 1);
        QVERIFY2(result.problems.first().contains(u"Game_PLK.dbf"_s),
                 qPrintable(result.problems.first()));
        QVERIFY(!tables.activeSet().isOpen());
        QVERIFY(!tables.uwagiSet().isOpen());
        // With no open table the result is empty, which differs from false, the answer for an open
        // table without that key.
        QVERIFY(!tables.find("X").has_value());
    }

    void longKeysAreCutToTheField()
    {
        const QByteArray longKey = QByteArray(60, 'k');
        const QString ini = m_dir->filePath(u"long.ini"_s);
        // The key name is 61 characters with its leading s and the section 70, both above the 48
        // bytes of the field.
        QVERIFY(writeAll(ini, "s" + longKey + "=1\r\n[" + QByteArray(70, 'S') + "]\r\n"));
        DescriptionTables tables;
        tables.setDescriptionTableName(u"Long_PLK.dbf"_s);
        QString gameDir = m_programDir;
        QVERIFY(tables.TabelaOpisowKluczy(gameDir, ini, "t").problems.isEmpty());
        const auto records = recordsInFileOrder(tables.activeSet());
        QCOMPARE(records.size(), 3);
        // The stored key is S followed by 47 K; the other 13 characters are lost.
        QCOMPARE(records[0].first, ("S" + longKey.toUpper()).left(48));
        QCOMPARE(records[1].first, QByteArray(48, 'S'));
        // The lookup key keeps the whole name, so it never finds the cut record.
        QCOMPARE(tables.find(LookupKey(IniLine("s" + longKey + "=1"))), std::optional(false));
        QCOMPARE(tables.activeSet().fieldText(u"klucz"_s), QByteArray("{"));
    }

    void find_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("record");
        // The table behind these rows holds General, SLANGUAGE, IFOOBAR and the placeholder. The
        // last column is the record the cursor rests on after the lookup, whether or not the key
        // was found.
        QTest::newRow("own record")
            << QByteArray("sLanguage=ENGLISH") << true << QByteArray("SLANGUAGE");
        // The table does have a General record, yet a lookup made from a section line answers
        // false and shows the placeholder.
        QTest::newRow("section line shows the placeholder")
            << QByteArray("[General]") << false << QByteArray("{");
        // The search accepts a record that begins with the wanted key: IFOO has no record of its
        // own, so it stops on IFOOBAR and counts as found.
        QTest::newRow("first longer key") << QByteArray("iFoo=1") << true << QByteArray("IFOOBAR");
        QTest::newRow("no record") << QByteArray("iZed=1") << false << QByteArray("{");
        QTest::newRow("case of the value does not matter")
            << QByteArray("  slanguage  =x") << true << QByteArray("SLANGUAGE");
    }
    void find()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, found);
        QFETCH(QByteArray, record);
        const QString ini = m_dir->filePath(u"f.ini"_s);
        QVERIFY(writeAll(ini, "[General]\r\nsLanguage=ENGLISH\r\niFooBar=2\r\n"));
        DescriptionTables tables;
        tables.setDescriptionTableName(u"F_PLK.dbf"_s);
        QString gameDir = m_programDir;
        QVERIFY(tables.TabelaOpisowKluczy(gameDir, ini, "t").problems.isEmpty());
        QCOMPARE(tables.find(LookupKey(IniLine(line))), std::optional(found));
        QCOMPARE(tables.activeSet().fieldText(u"klucz"_s), record);
    }

    void readingTheDescriptionText()
    {
        const QString folder = m_programDir;
        DbfDataset ds;
        ds.setFolder(folder);
        ds.setFileName(u"R.dbf"_s);
        QVERIFY(CreateDescriptionTable(ds));
        // The text has a line break and Polish letters. It has to come back as a single list
        // entry, with CR LF and the code page bytes intact.
        QVERIFY(AddPlaceholderRecord(ds, cp(u"Wiersz 1\r\nWiersz 2 ąę"_s)));
        // This record gets a key but no memo text. The chained calls stop at the first that fails,
        // so post is reached only with the key set.
        QVERIFY(ds.append() && ds.setFieldText(u"klucz"_s, "EMPTY") && ds.post());
        // Starting from true shows that a successful read clears the flag.
        bool failed = true;
        QVERIFY(ds.first());
        QCOMPARE(::readDescriptionText(ds, &failed),
                 QByteArrayList{cp(u"Wiersz 1\r\nWiersz 2 ąę"_s)});
        QVERIFY(!failed);
        QVERIFY(ds.next());
        // An empty list alone is ambiguous: a record without a text and an unreadable memo both
        // give it, and the flag tells them apart.
        QVERIFY(::readDescriptionText(ds, &failed).isEmpty());
        QVERIFY(!failed);
    }

    void damagedTables_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<bool>("opens");
        // The second column says whether the table opens despite the damage. Faults in the table's
        // structure or a missing memo file keep it shut; a fault in a single memo leaves it open
        // read-only.
        QTest::newRow("truncated table") << 0 << false;
        QTest::newRow("count above the records") << 1 << false;
        QTest::newRow("wrong header length") << 2 << false;
        QTest::newRow("memo file missing") << 3 << false;
        QTest::newRow("memo block past the end") << 4 << true;
        QTest::newRow("memo without end mark") << 5 << true;
    }
    void damagedTables()
    {
        QFETCH(int, damage);
        QFETCH(bool, opens);
        // Records A, B, C without a placeholder; their memos at blocks 1, 2 and 3.
        const QString folder = m_programDir + u"Game/"_s;
        const QString dbfPath = folder + u"Game_PLK.dbf"_s;
        const QString dbtPath = folder + u"Game_PLK.dbt"_s;
        QVERIFY(makeTable(dbfPath, {{"A", "text of A"}, {"B", "text of B"}, {"C", "text of C"}}));
        QByteArray dbf = readAll(dbfPath);
        QByteArray dbt = readAll(dbtPath);
        switch (damage) {
        case 0:
            // Leaves the header, record A and the first 20 bytes of record B.
            dbf.truncate(97 + 59 + 20);
            break;
        case 1:
            // Byte 4 is the low byte of the record count, which becomes 9 while the file holds 3
            // records.
            dbf[4] = 9;
            break;
        case 2:
            // Byte 8 is the low byte of the header length, which should be 97 here.
            dbf[8] = 120;
            break;
        case 3:
            QFile::remove(dbtPath);
            break;
        case 4:
            // The second record starts at 97 + 59, and its memo number follows 49 bytes later,
            // after the flag and the key. The replacement is also 10 characters wide, so the file
            // keeps its length.
            dbf.replace(97 + 59 + 49, 10, "       999");
            break;
        case 5:
            // Block 3 starts at 3 * 512 = 1536. Keeping four bytes of it leaves "text" from the
            // text of C, without the mark that ends a memo.
            dbt.truncate(3 * 512 + 4);
            break;
        }
        QVERIFY(writeAll(dbfPath, dbf));
        // Writing the memo file back in case 3 would undo its removal.
        if (damage != 3)
            QVERIFY(writeAll(dbtPath, dbt));

        DescriptionTables tables;
        tables.setDescriptionTableName(u"Game_PLK.dbf"_s);
        QString gameDir = folder;
        const auto result = tables.TabelaOpisowKluczy(gameDir, QString(), "placeholder");
        // One entry even though two datasets work on the table.
        QCOMPARE(result.problems.size(), 1);
        QVERIFY2(result.problems.first().contains(u"Game_PLK"_s),
                 qPrintable(result.problems.first()));
        QCOMPARE(tables.activeSet().isOpen(), opens);
        if (opens) {
            QVERIFY(tables.activeSet().isReadOnly());
            // Lookups still work; the placeholder is not added to a damaged table.
            QCOMPARE(tables.find("A"), std::optional(true));
            QCOMPARE(memoOf(tables.activeSet()), QByteArray("text of A"));
            QCOMPARE(tables.find("Z"), std::optional(false));
            QVERIFY(!tables.activeSet().edit());
            bool failed = false;
            // Picks the record whose memo was damaged: B has the block number 999, C the text
            // without an end. The lookup succeeds, and only reading the text fails.
            QVERIFY(tables.find(damage == 4 ? "B" : "C").value());
            QVERIFY(::readDescriptionText(tables.activeSet(), &failed).isEmpty());
            QVERIFY(failed);
        }
        // The tables are closed before the comparison, so anything written on closing would show
        // up too. Opening a damaged table must leave its files byte for byte as they were.
        tables.closeTables();
        QCOMPARE(readAll(dbfPath), dbf);
        if (damage != 3)
            QCOMPARE(readAll(dbtPath), dbt);
        else
            QVERIFY(!QFileInfo::exists(dbtPath));
    }

    void failedFillIsReported()
    {
        // A memo text holding the end mark cannot be stored: the fill stops with the reason.
        const QString ini = m_dir->filePath(u"x.ini"_s);
        QVERIFY(writeAll(ini, "[General]\r\n"));
        DescriptionTables tables;
        tables.setDescriptionTableName(u"X_PLK.dbf"_s);
        QString gameDir = m_programDir;
        // The letter t is not a hexadecimal digit, so the escape ends after 1A and the byte is
        // followed by "text".
        const auto result = tables.TabelaOpisowKluczy(gameDir, ini, "bad\x1Atext");
        QVERIFY(!result.problems.isEmpty());
        QVERIFY2(result.problems.first().contains(u"0x1A"_s), qPrintable(result.problems.first()));
        // The table exists and opens; nothing half-made was posted.
        QVERIFY(tables.activeSet().isOpen());
        // Not even the record for General is there, although its key could have been stored.
        QCOMPARE(tables.activeSet().recordCount(), 0u);
    }

    // Opened on a thread while the caller reads the file: the first use waits for it, and its
    // result, problems included, is handed over once.
    void openingOnAThread()
    {
        const QString ini = m_dir->filePath(u"Oblivion.ini"_s);
        QVERIFY(writeAll(ini, "[General]\r\nsLanguage=ENGLISH\r\n"));
        const QString folder = m_programDir + u"Oblivion/"_s;
        DescriptionTables tables;
        tables.setDescriptionTableName(u"Oblivion_PLK.dbf"_s);
        tables.startOpening(m_programDir + u"Oblivion"_s, ini, "t");
        // No waiting is written out here: activeSet() itself holds the caller until the thread has
        // finished.
        QVERIFY(tables.activeSet().isOpen());
        QCOMPARE(recordsInFileOrder(tables.uwagiSet()),
                 Records({{"General", "t"}, {"SLANGUAGE", "t"}, {"{", "t"}}));
        std::optional<DescriptionTables::OpenResult> result = tables.takeOpening();
        QVERIFY(result && result->attempted && result->problems.isEmpty());
        // The first call took the result away, so a second gets nothing until another opening is
        // started.
        QVERIFY(!tables.takeOpening());
        // The table has to be closed before its file is changed on disk and opened again below.
        tables.closeTables();

        // The first record's memo pointer past the end: read-only, said once.
        QByteArray dbf = readAll(folder + u"Oblivion_PLK.dbf"_s);
        // The memo number of the first record sits at 97 + 49 = 146, right after its flag and key.
        // Block 9999 lies far past the end of this small memo file.
        dbf.replace(97 + 49, 10, "      9999");
        QVERIFY(writeAll(folder + u"Oblivion_PLK.dbf"_s, dbf));
        tables.startOpening(folder, ini, "t");
        // Here find is the first use and waits for the thread. SLANGUAGE is the second record, so
        // its lookup works although the first is damaged.
        QCOMPARE(tables.find("SLANGUAGE"), std::optional(true));
        result = tables.takeOpening();
        QVERIFY(result);
        QCOMPARE(result->problems.size(), 1);
        // Record numbers in the message count from 1. The blank after the number keeps 10 or 12
        // from matching.
        QVERIFY2(result->problems.first().contains(u"record 1 "_s),
                 qPrintable(result->problems.first()));
        QVERIFY(tables.activeSet().isReadOnly());
        QVERIFY(!tables.takeOpening());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_programDir;
};

QTEST_GUILESS_MAIN(TestDescriptionTable)
#include "tst_descriptiontable.moc"
