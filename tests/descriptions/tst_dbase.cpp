/*
 * Exercises a dBASE table reader and writer by driving DbfDataset on real files in a temporary
 * folder and checking both its answers and the raw bytes it leaves. The helpers at the top build
 * tables, walk them and work out the expected index order independently, so a result is compared
 * with something the dataset did not compute. The tests share one folder for the whole run, so
 * table names must differ between tests and between data rows. A usual test builds or copies a
 * table, changes it through one or more datasets, then reads the .dbf and .dbt back from disk.
 * Some tests also damage the files by hand or lower the process's file size limit to force a write
 * to fail.
 */
#include "TestFiles.h"
#include "TestText.h"
#include "descriptions/dbase/DbfDataset.h"
#include "descriptions/dbase/DbfFormat.h"
#include "descriptions/dbase/DbfUpper.h"
#include "platform/CodePage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Each entry is name;type;length;decimals. The sizes used throughout follow from this list: the
// header is 32 + 2 * 32 + 1 = 97 bytes and a record is 1 flag byte + 48 + 10 = 59 bytes. Changing
// a field here means changing those literals in the tests too.
const QStringList kFields = {u"klucz;C;48;0"_s, u"tekst;M;10;0"_s};

QByteArray sha256(const QByteArray &bytes)
{
    // Hex text rather than the raw digest, so it compares directly with the hash strings in the
    // JSON manifests.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Copies a fixture pair into the folder and gives the path of its .dbf.
QString copyFixture(const QTemporaryDir &dir, const QString &name)
{
    // The folder comes from a macro holding a string literal, joined to the rest by the
    // preprocessor.
    const QString source = QStringLiteral(ZANTIX_FIXTURES_DIR "/dbase/");
    for (const QString &ext : {u".dbf"_s, u".dbt"_s})
        QFile::copy(source + name + ext, dir.filePath(name + ext));
    // The copy results are not checked here, and QFile::copy does not overwrite: a file already in
    // the folder under that name keeps its present contents. A test that writes into a copy
    // therefore affects a later test asking for the same fixture.
    return dir.filePath(name + u".dbf"_s);
}

// Steps from the first record in the dataset's current order, so it works with or without an
// index. Deleted records are not reached. On false the cursor has run off the end rather than
// returning to where it was.
bool goToRecord(DbfDataset &ds, quint32 recno)
{
    for (bool on = ds.first(); on; on = ds.next()) {
        if (ds.recordNumber() == recno)
            return true;
    }
    return false;
}

// Stops at the first step that fails and leaves the dataset as that step left it, so the caller
// can still read errorString(). The field names tie it to tables with the kFields columns.
bool appendRecord(DbfDataset &ds, const QByteArray &key, const QByteArray &text)
{
    return ds.append() && ds.setFieldText(u"klucz"_s, key) && ds.writeMemo(u"tekst"_s, text) &&
           ds.post();
}

// A failed read gives a marker text, not an empty one, because an empty memo is a valid result
// that several tests expect. In a failed comparison the marker then shows up as the actual value.
QByteArray memoOf(DbfDataset &ds)
{
    QByteArray text;
    if (!ds.readMemo(u"tekst"_s, text))
        return QByteArrayLiteral("<error>");
    return text;
}

// Repeats a line of Polish letters until there is enough, then cuts at exactly size bytes,
// possibly in mid-line. Texts of different sizes are prefixes of one another: longText(510) is
// longText(511) without its last byte.
QByteArray longText(int size)
{
    // Converted to code page bytes before measuring, so that size counts stored bytes and the
    // block arithmetic in the tests holds.
    const QByteArray unit = cp(u"Zażółć gęślą jaźń – ĄĘŚĆŻŹŁÓŃ.\r\n"_s);
    QByteArray out;
    while (out.size() < size)
        out += unit;
    return out.left(size);
}

// Reads the raw ten-character memo pointer from the file image, bypassing the dataset. It skips
// the 97-byte header, the records before, the flag byte and the 48 key bytes: for record 2 that is
// 97 + 59 + 49 = 205. Record numbers start at 1, and the layout must be that of kFields.
QByteArray memoField(const QByteArray &dbf, int recno)
{
    return dbf.mid(97 + (recno - 1) * 59 + 49, 10);
}

// The records an index on this expression must walk, worked out from the keys alone: live
// records by their key bytes without trailing blanks (upper-cased for Upper()), a key before
// the longer keys it begins, equal keys in record order.
QList<quint32> expectedOrder(const QList<QByteArray> &keys, const QSet<quint32> &deleted,
                             bool upper)
{
    QList<quint32> order;
    for (quint32 recno = 1; recno <= quint32(keys.size()); ++recno) {
        if (!deleted.contains(recno))
            order.append(recno);
    }
    // Cuts the key to the 48 bytes the field can hold, then drops trailing blanks, since padding
    // in the file cannot be told from blanks in the key. Other bytes below the blank, such as 0x01
    // or NUL, stay and take part in the order.
    const auto keyOf = [&](quint32 recno) {
        QByteArray key = keys.at(recno - 1).left(48);
        while (key.endsWith(' '))
            key.chop(1);
        return upper ? DbfUpper::upper(key) : key;
    };
    // The sort has to be stable: order starts in record order, and equal keys must keep it.
    std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        const QByteArray ka = keyOf(a);
        const QByteArray kb = keyOf(b);
        // Compared as unsigned bytes, because where char is signed the Polish letters above 0x7F
        // would sort before the ASCII ones. A key that is a prefix of another comes out smaller,
        // as the index requires.
        return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end(),
                                            [](char x, char y) { return quint8(x) < quint8(y); });
    });
    return order;
}

// Lists the record numbers in the dataset's current order. It moves the cursor, leaving it at the
// end of the table.
QList<quint32> walk(DbfDataset &ds)
{
    QList<quint32> order;
    for (bool on = ds.first(); on; on = ds.next())
        order.append(ds.recordNumber());
    return order;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// its matching _data slot. All of them run on this one object, so files left in m_dir by one test
// are still there for the next.
class TestDbase : public QObject
{
    Q_OBJECT

private:
    // One folder for the life of the test object, removed with it. As createTable() refuses an
    // existing file, tests with several data rows build a distinct table name for each row.
    QTemporaryDir m_dir;

    // A table of our own: one record per key, each with the given text.
    QString makeTable(const QString &name, const QList<QPair<QByteArray, QByteArray>> &records)
    {
        // The dataset is local, so it is gone by the time the caller uses the path, and what the
        // caller reads comes from a dataset of its own or from the file. An empty path reports
        // failure, which callers check with QVERIFY before going on.
        DbfDataset ds;
        ds.setFolder(m_dir.path());
        ds.setFileName(name);
        if (!ds.createTable(kFields))
            return QString();
        for (const auto &[key, text] : records) {
            if (!appendRecord(ds, key, text))
                return QString();
        }
        return ds.tablePath();
    }

private Q_SLOTS:
    // Runs before each test function and data row; if the folder could not be made, the test body
    // is not run.
    void init() { QVERIFY(m_dir.isValid()); }

    void upperCasesEveryLetterOfTheCodePage_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::newRow("ascii") << u"abc xyz 019 [{"_s << u"ABC XYZ 019 [{"_s;
        QTest::newRow("polish") << u"ąćęłńóśźż"_s << u"ĄĆĘŁŃÓŚŹŻ"_s;
        QTest::newRow("central european")
            << u"šťžľŕáâăäĺçčéëěíîďđňôőöřůúűüýţş"_s << u"ŠŤŽĽŔÁÂĂÄĹÇČÉËĚÍÎĎĐŇÔŐÖŘŮÚŰÜÝŢŞ"_s;
        // These must come through unchanged. In Unicode the capital of ß is the two letters SS,
        // which a mapping of one byte to one byte cannot give.
        QTest::newRow("capitals and signs stay") << u"ĄŻ ß µ ÷ × ˙ „”"_s << u"ĄŻ ß µ ÷ × ˙ „”"_s;
    }
    void upperCasesEveryLetterOfTheCodePage()
    {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QCOMPARE(DbfUpper::upper(cp(lower)), cp(upper));
    }

    // Long texts go eight bytes at a time: every byte, at every place in a word, next to the
    // letters' borders, must come out as it does alone.
    void upperOfLongTextsIsThatOfEachByte()
    {
        // Starts with the neighbours of the letter ranges: ` and { stand just outside a to z, @
        // and [ just outside A to Z. An off-by-one in a range test would change one of them.
        QByteArray text =
            "`az{@AZ[ mixed Case keys_0123456789 SKEY_0123456789 ABCDEFGHIJKLMNOPQRSTUV"
            "WXYZ[`@{ ";
        // Puts each of the 256 byte values between letters. The filler of 0 to 8 letters varies
        // the distance between them, so the values fall at different places within the eight-byte
        // words.
        for (int b = 0; b < 256; ++b)
            text += "sKey" + QByteArray(1, char(b)) + QByteArray(b % 9, char('a' + b % 26));
        // Dropping 0 to 7 leading bytes moves the whole text against the word boundaries and also
        // changes how many bytes are left over after the last full word.
        for (int shift = 0; shift < 8; ++shift) {
            const QByteArray shifted = text.mid(shift);
            QByteArray expected = shifted;
            // The reference result, made one byte at a time. Writing through the loop detaches
            // expected, so shifted keeps the original text.
            for (char &c : expected)
                c = DbfUpper::upperByte(c);
            QCOMPARE(DbfUpper::upper(shifted), expected);
        }
        // Windows of 20 bytes hold two full words and four bytes over. changes() has to agree with
        // upper() in both directions: a wrong yes is as much a failure as a missed letter.
        for (qsizetype at = 0; at + 20 <= text.size(); ++at) {
            const QByteArray window = text.mid(at, 20);
            QCOMPARE(DbfUpper::changes(window), DbfUpper::upper(window) != window);
        }
    }

    void readsFixturesLikeDbfread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("small") << u"small"_s;
        QTest::newRow("smalldel") << u"smalldel"_s;
        QTest::newRow("tolerant") << u"tolerant"_s;
        QTest::newRow("big1000") << u"big1000"_s;
    }
    void readsFixturesLikeDbfread()
    {
        QFETCH(QString, name);
        const QString path = copyFixture(m_dir, name);
        // The manifest next to the fixture states what its records hold. A missing or malformed
        // file parses to an empty object, which the check below catches before any lookup is
        // trusted.
        const QJsonObject manifest =
            QJsonDocument::fromJson(
                readAll(QStringLiteral(ZANTIX_FIXTURES_DIR "/dbase/") + name + u".json"_s))
                .object();
        QVERIFY(!manifest.isEmpty());

        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY2(ds.open(), qPrintable(ds.errorString()));
        QVERIFY2(!ds.isReadOnly(), qPrintable(ds.readOnlyReason()));
        // recordCount() takes in the deleted records as well; the walk further down leaves them
        // out.
        QCOMPARE(int(ds.recordCount()), manifest[u"header"_s][u"record_count"_s].toInt());

        QList<QJsonObject> live;
        for (const QJsonValue &v : manifest[u"records"_s].toArray()) {
            if (!v[u"deleted"_s].toBool())
                live.append(v.toObject());
        }
        QCOMPARE(live.size(), manifest[u"records_live"_s].toInt());

        // Record order: every live record, its key and the stored bytes of its memo.
        int i = 0;
        for (bool on = ds.first(); on; on = ds.next(), ++i) {
            // Checked before live[i] is read: a dataset giving too many records must fail here,
            // not index past the list.
            QVERIFY(i < live.size());
            const QJsonObject &expected = live[i];
            QCOMPARE(int(ds.recordNumber()), expected[u"recno"_s].toInt());
            // Where the manifest gives the raw key bytes they are compared after trimming, since
            // fieldText() gives the key without its padding. Otherwise the readable key is
            // converted to the code page.
            const QByteArray key =
                expected.contains(u"key_raw_hex"_s)
                    ? QByteArray::fromHex(expected[u"key_raw_hex"_s].toString().toLatin1())
                          .trimmed()
                    : cp(expected[u"key"_s].toString());
            // Here and for the memo below, the field is asked for in a different letter case than
            // elsewhere, so lookup by name must ignore case.
            QCOMPARE(ds.fieldText(u"KLUCZ"_s), key);
            const QByteArray text = memoOf(ds);
            QCOMPARE(ds.memoSize(u"Tekst"_s), expected[u"text_length_bytes"_s].toInteger());
            QCOMPARE(sha256(text), expected[u"text_sha256"_s].toString().toLatin1());
        }
        // The loop alone would pass if the walk ended early; equal counts show that no live record
        // was missed.
        QCOMPARE(i, live.size());
        QVERIFY(ds.eof());

        // Every live key is found exactly on its own record.
        QVERIFY(ds.buildIndex(u"UwagiSet.cdx"_s, u"Upper(klucz)"_s));
        for (const QJsonObject &expected : std::as_const(live)) {
            // find() gives the first of equal keys, so this holds for fixtures whose live keys
            // differ even when letter case is ignored.
            QVERIFY(ds.find(cp(expected[u"key"_s].toString()), true, true));
            QCOMPARE(int(ds.recordNumber()), expected[u"recno"_s].toInt());
        }
    }

    void createWritesTheClipperHeader()
    {
        DbfDataset ds;
        ds.setFolder(m_dir.path());
        ds.setFileName(u"Oblivion_PLK.dbf"_s);
        QVERIFY2(ds.createTable(kFields), qPrintable(ds.errorString()));
        QVERIFY(ds.isOpen());
        // A new table is open at once but has no record to stand on, so first() is false and eof()
        // true.
        QCOMPARE(ds.recordCount(), 0u);
        QVERIFY(!ds.first());
        QVERIFY(ds.eof());

        // The header carries the date of the last write, here the day of creation, so the expected
        // bytes are made from today's date.
        const QDate today = QDate::currentDate();
        const QByteArray dbf = readAll(m_dir.filePath(u"Oblivion_PLK.dbf"_s));
        // The whole header is built by hand and starts as zeros, so a stray value in any byte not
        // set below fails the comparison as well.
        QByteArray expected(97, '\0');
        expected[0] = char(0x83);
        // The year is kept as two digits in one byte: 2031 would be stored as 31.
        expected[1] = char(today.year() % 100);
        expected[2] = char(today.month());
        expected[3] = char(today.day());
        // Low bytes of the two little-endian lengths: 97 for the header and 59 for a record, the
        // flag byte included. Their high bytes stay zero.
        expected[8] = 97;
        expected[10] = 59;
        // The names are given in lower case in kFields but stored in capitals. Descriptors are 32
        // bytes each from offset 32, with the type at +11 and the length at +16.
        expected.replace(32, 5, "KLUCZ");
        expected[32 + 11] = 'C';
        expected[32 + 16] = 48;
        expected.replace(64, 5, "TEKST");
        expected[64 + 11] = 'M';
        expected[64 + 16] = 10;
        // 0x0D closes the descriptor list as byte 97 of the file. The 0x1A appended after it is
        // the end-of-file mark, which stands right behind the header while there are no records.
        expected[96] = 0x0D;
        expected.append(char(0x1A));
        // Compared as spaced hex so a failure shows which byte differs.
        QCOMPARE(dbf.toHex(' '), expected.toHex(' '));

        // The memo file begins with a 512-byte header block whose first four bytes give the next
        // free block. With no text stored yet that is block 1, right after the header.
        QByteArray memo(512, '\0');
        memo[0] = 1;
        QCOMPARE(readAll(m_dir.filePath(u"Oblivion_PLK.dbt"_s)), memo);

        // Never over an existing table.
        ds.close();
        DbfDataset again;
        again.setFolder(m_dir.path());
        again.setFileName(u"Oblivion_PLK.dbf"_s);
        // The refusal must come before anything is written: the dataset stays closed and the
        // table's bytes are compared with the earlier copy.
        QVERIFY(!again.createTable(kFields));
        QVERIFY(again.errorString().contains(u"already exists"_s));
        QVERIFY(!again.isOpen());
        QCOMPARE(readAll(m_dir.filePath(u"Oblivion_PLK.dbf"_s)), dbf);
    }

    void createRejectsBadFieldLists_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("unknown type") << QStringList{u"klucz;X;48;0"_s};
        QTest::newRow("zero length") << QStringList{u"klucz;C;0;0"_s};
        QTest::newRow("memo not 10") << QStringList{u"tekst;M;8;0"_s};
        // Eleven letters, one more than the ten a field name may have.
        QTest::newRow("name too long") << QStringList{u"kluczkluczk;C;4;0"_s};
        QTest::newRow("missing part") << QStringList{u"klucz;C;48"_s};
        // The two names differ in letter case alone. As lookups ignore case, they count as the
        // same field.
        QTest::newRow("twice") << QStringList{u"klucz;C;4;0"_s, u"KLUCZ;C;4;0"_s};
    }
    void createRejectsBadFieldLists()
    {
        QFETCH(QStringList, fields);
        DbfDataset ds;
        ds.setFolder(m_dir.path());
        ds.setFileName(u"bad.dbf"_s);
        // A rejected list must leave nothing behind, so besides the error the test looks for both
        // the table and the memo file.
        QVERIFY(!ds.createTable(fields));
        QVERIFY(!ds.errorString().isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath(u"bad.dbf"_s)));
        QVERIFY(!QFile::exists(m_dir.filePath(u"bad.dbt"_s)));
    }

    void appendedRecordsReadBackAfterReopening()
    {
        // Longer than the 48-byte field, to show that a key is cut to its width and not refused.
        const QByteArray longKey = QByteArray(60, 'K');
        const QByteArray polish = cp(u"ŻÓŁW gęśla"_s);
        const QByteArray text1500 = longText(1500);
        const QString path = makeTable(
            u"t.dbf"_s, {{polish, text1500}, {"EMPTY", QByteArray()}, {longKey, "short"}});
        QVERIFY(!path.isEmpty());

        const QByteArray dbf = readAll(path);
        // 97 header bytes, three records of 59 and the end mark: 275 bytes.
        QCOMPARE(dbf.size(), 97 + 3 * 59 + 1);
        QCOMPARE(dbf.back(), '\x1A');
        // The record count is a four-byte little-endian number at offset 4.
        QCOMPARE(dbf.mid(4, 4), QByteArray::fromHex("03000000"));
        // The first record starts at 97 with its flag byte, so the key begins at 98, padded with
        // blanks on the right.
        QCOMPARE(dbf.mid(98, 48), polish.leftJustified(48, ' '));
        QCOMPARE(memoField(dbf, 1), QByteArray("         1"));
        // An empty text gets no block, and its pointer is ten blanks. That is why the third
        // record's text follows directly after the first one's.
        QCOMPARE(memoField(dbf, 2), QByteArray(10, ' '));
        // The first text takes 1500 + 2 = 1502 bytes, which is blocks 1 to 3, so the next text
        // starts at block 4.
        QCOMPARE(memoField(dbf, 3), QByteArray("         4"));
        // 1500 bytes and 1A 1A take three blocks, padded; next free block after the last text.
        const QByteArray dbt = readAll(m_dir.filePath(u"t.dbt"_s));
        QCOMPARE(dbt.size(), 5 * 512);
        QCOMPARE(dbt.left(4), QByteArray::fromHex("05000000"));
        QCOMPARE(dbt.mid(512, 1502), text1500 + "\x1A\x1A");
        QCOMPARE(dbt.mid(4 * 512, 7), QByteArray("short\x1A\x1A"));

        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());
        QCOMPARE(ds.recordCount(), 3u);
        // Read without calling first(): open() already puts the cursor on the first record.
        QCOMPARE(ds.fieldText(u"klucz"_s), polish);
        QCOMPARE(memoOf(ds), text1500);
        QVERIFY(ds.next());
        QCOMPARE(ds.memoSize(u"tekst"_s), 0);
        QVERIFY(ds.next());
        QCOMPARE(ds.fieldText(u"klucz"_s), longKey.left(48));
        QCOMPARE(ds.recordNumber(), 3u);
        // A step past the last record fails and sets eof(), but the cursor stays on record 3 and
        // its fields remain readable.
        QVERIFY(!ds.next());
        QVERIFY(ds.eof());
        QCOMPARE(ds.recordNumber(), 3u);
    }

    // A table of several megabytes is read in parts: every record as the file holds it, and
    // the table still takes an append at its end.
    void aLargeTableReadsBackByteForByte()
    {
        DbfDataset maker;
        maker.setFolder(m_dir.path());
        maker.setFileName(u"large.dbf"_s);
        // One character field gives a header of 32 + 32 + 1 = 65 bytes and records of 1 + 120 =
        // 121 bytes, the numbers used in the offsets below.
        QVERIFY(maker.createTable({u"klucz;C;120;0"_s}));
        constexpr int kRecords = 80'000;
        QVERIFY(maker.appendRecords(kRecords, [](qsizetype row, int) {
            // The callback hands back a view, so the bytes must outlive the call. The static
            // buffer keeps them until the next call overwrites it.
            static QByteArray key;
            // 7919 shares no factor with 80,000, so the keys are all different and out of order:
            // row 1 gives 7919, row 11 gives 87,109 - 80,000 = 7109.
            key = "sKey" + QByteArray::number(row * 7919 % kRecords);
            return QByteArrayView(key);
        }));
        const QString path = maker.tablePath();
        maker.close();
        const QByteArray dbf = readAll(path);
        QVERIFY(dbf.size() > 9'000'000);

        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());
        QVERIFY2(!ds.isReadOnly(), qPrintable(ds.readOnlyReason()));
        quint32 recno = 0;
        for (bool on = ds.first(); on; on = ds.next()) {
            ++recno;
            // Compares with the same record cut from the file image. A plain check and QFAIL are
            // used so that the message is built for a differing record alone, not 80,000 times.
            if (ds.fieldText(u"klucz"_s) != dbf.mid(65 + 1 + (recno - 1) * 121, 120).trimmed())
                QFAIL(qPrintable(u"record %1 differs"_s.arg(recno)));
        }
        QCOMPARE(recno, quint32(kRecords));
        QVERIFY(ds.append() && ds.setFieldText(u"klucz"_s, "last") && ds.post());
        ds.close();
        const QByteArray after = readAll(path);
        // Bytes 1 to 7 hold the date and the count and may change with the append. From byte 8 to
        // the end of the 65-byte header nothing may.
        QCOMPARE(after.mid(8, 57), dbf.mid(8, 57));
        // The 66 bytes left out are the 65 of the header and the old end mark, so this covers the
        // 80,000 old records exactly.
        QCOMPARE(after.mid(65, dbf.size() - 66), dbf.mid(65, dbf.size() - 66));
        // The new record begins where the old end mark stood. Its leading blank is the flag of a
        // live record.
        QCOMPARE(after.mid(65 + kRecords * 121, 5), QByteArray(" last"));
    }

    void rewrittenMemoStaysOrMovesToTheEnd()
    {
        // A's 100 bytes take block 1 and B's text block 2, so the next free block is 3. The steps
        // below count on these places.
        const QString path = makeTable(u"m.dbf"_s, {{"A", longText(100)}, {"B", "second"}});
        QVERIFY(!path.isEmpty());
        const QString memoPath = m_dir.filePath(u"m.dbt"_s);
        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());

        // 510 bytes and the end marks fill block 1 exactly: written over the old text.
        QVERIFY(ds.edit() && ds.writeMemo(u"tekst"_s, longText(510)) && ds.post());
        QCOMPARE(memoField(readAll(path), 1), QByteArray("         1"));
        QCOMPARE(readAll(memoPath).left(4), QByteArray::fromHex("03000000"));

        // One byte more no longer fits: the text goes to the end, block 2 stays B's.
        QVERIFY(ds.edit() && ds.writeMemo(u"tekst"_s, longText(511)) && ds.post());
        QByteArray dbt = readAll(memoPath);
        QCOMPARE(memoField(readAll(path), 1), QByteArray("         3"));
        QCOMPARE(dbt.left(4), QByteArray::fromHex("05000000"));
        // 511 + 2 = 513 bytes need two blocks, 3 and 4. With the header and blocks 1 and 2 that
        // makes five, and the old block 1 is left unused in the file.
        QCOMPARE(dbt.size(), 5 * 512);
        QCOMPARE(dbt.mid(3 * 512, 513), longText(511) + "\x1A\x1A");

        // Shorter again: written over its two blocks.
        QVERIFY(ds.edit() && ds.writeMemo(u"tekst"_s, "tiny") && ds.post());
        QCOMPARE(memoField(readAll(path), 1), QByteArray("         3"));
        // The file does not shrink: the text now needs one block, but the pointer and the file's
        // length stay as they were.
        QCOMPARE(readAll(memoPath).size(), 5 * 512);

        // An empty text leaves no block.
        QVERIFY(ds.next());
        QVERIFY(ds.edit() && ds.writeMemo(u"tekst"_s, QByteArray()) && ds.post());
        QCOMPARE(memoField(readAll(path), 2), QByteArray(10, ' '));
        ds.close();

        // Opened again so that the last checks read what is in the files, not what the dataset may
        // still hold from its edits.
        QVERIFY(ds.open());
        QCOMPARE(memoOf(ds), QByteArray("tiny"));
        QVERIFY(ds.next());
        QCOMPARE(memoOf(ds), QByteArray());
    }

    void cancelDiscardsThePendingEdit()
    {
        const QString path = makeTable(u"c.dbf"_s, {{"A", "alpha"}, {"B", "beta"}});
        const QByteArray dbfBefore = readAll(path);
        const QByteArray dbtBefore = readAll(m_dir.filePath(u"c.dbt"_s));
        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());
        // Moves to the second record, so that the cancels below have a position other than the
        // first to come back to.
        QVERIFY(ds.next());

        QVERIFY(ds.edit());
        QVERIFY(ds.setFieldText(u"klucz"_s, "CHANGED"));
        QVERIFY(ds.writeMemo(u"tekst"_s, "changed text"));
        // During an edit the reads give the pending values, the memo included, before anything is
        // posted.
        QCOMPARE(ds.fieldText(u"klucz"_s), QByteArray("CHANGED"));
        QCOMPARE(memoOf(ds), QByteArray("changed text"));
        ds.cancel();
        QCOMPARE(ds.state(), DbfDataset::State::Browse);
        QCOMPARE(ds.fieldText(u"klucz"_s), QByteArray("B"));
        QCOMPARE(memoOf(ds), QByteArray("beta"));

        QVERIFY(ds.append());
        // A record being appended has no number yet and reports 0. After cancel() the cursor is
        // back on record 2, where it stood before.
        QCOMPARE(ds.recordNumber(), 0u);
        QVERIFY(ds.setFieldText(u"klucz"_s, "NEW"));
        ds.cancel();
        QCOMPARE(ds.recordNumber(), 2u);
        QCOMPARE(ds.recordCount(), 2u);
        ds.close();
        // Both files are compared whole: neither the cancelled edit nor the cancelled append may
        // have left a trace, not even a block in the memo file.
        QCOMPARE(readAll(path), dbfBefore);
        QCOMPARE(readAll(m_dir.filePath(u"c.dbt"_s)), dbtBefore);

        // Outside an edit nothing can be put.
        QVERIFY(ds.open());
        QVERIFY(!ds.setFieldText(u"klucz"_s, "X"));
        QVERIFY(!ds.writeMemo(u"tekst"_s, "X"));
        QVERIFY(!ds.errorString().isEmpty());
        QVERIFY(ds.edit());
        // The two setters are not interchangeable: writeMemo() refuses a character field and
        // setFieldText() a memo field, even during an edit. An unknown name is refused with the
        // name in the message.
        QVERIFY(!ds.writeMemo(u"klucz"_s, "X"));
        QVERIFY(!ds.setFieldText(u"tekst"_s, "X"));
        QVERIFY(!ds.setFieldText(u"nosuch"_s, "X"));
        QVERIFY(ds.errorString().contains(u"nosuch"_s));
    }

    void memoTextWithEndMarkIsRefused()
    {
        const QString path = makeTable(u"z.dbf"_s, {{"A", "alpha"}});
        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());
        QVERIFY(ds.edit());
        // 0x1A marks the end of a stored text, so a text holding one would read back cut short.
        // writeMemo() still takes it; the check comes in post().
        QVERIFY(ds.writeMemo(u"tekst"_s, "half\x1A"
                                         "half"));
        QVERIFY(!ds.post());
        QVERIFY(ds.errorString().contains(u"0x1A"_s));
        // A refused post keeps the edit open, leaving the caller to correct the text or cancel.
        // After cancel() the stored memo is unchanged.
        QCOMPARE(ds.state(), DbfDataset::State::Edit);
        ds.cancel();
        QCOMPARE(memoOf(ds), QByteArray("alpha"));
    }

    // The columns key and recno say where the cursor must stand afterwards, on a miss too. With
    // near set, a miss goes to the next greater key, or to the last record if there is none;
    // without near it goes to the last record in index order.
    void find_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("near");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("recno");

        const QByteArray zolw = cp(u"ŻÓŁW"_s);
        // Index order: A, Display, fszybkość, IFOOBAR, ISHADOWMAPRESOLU (and two longer), ISIZE H,
        // ISIZE W (2, 8), SLANGUAGE, {, ŻÓŁW
        QTest::newRow("exact") << QByteArray("SLANGUAGE") << true << false << true
                               << QByteArray("SLANGUAGE") << 1;
        // Blanks at the end of the text sought are ignored, as the stored keys are blank-padded
        // and cannot be told apart by them.
        QTest::newRow("exact, trailing blanks") << QByteArray("SLANGUAGE      ") << true << true
                                                << true << QByteArray("SLANGUAGE") << 1;
        // Records 2 and 8 have the same key. Equal keys stand in record order, so the search stops
        // at 2.
        QTest::newRow("duplicates: first in record order")
            << QByteArray("ISIZE W") << true << true << true << QByteArray("ISIZE W") << 2;
        QTest::newRow("begins with")
            << QByteArray("IFOO") << false << false << true << QByteArray("IFOOBAR") << 4;
        QTest::newRow("begins with: first in order")
            << QByteArray("ISIZE") << false << false << true << QByteArray("ISIZE H") << 3;
        QTest::newRow("exact miss, near: next greater")
            << QByteArray("IFOO") << true << true << false << QByteArray("IFOOBAR") << 4;
        QTest::newRow("exact miss: last")
            << QByteArray("IFOO") << true << false << false << zolw << 6;
        QTest::newRow("miss, near: next greater")
            << QByteArray("ISIZE X") << false << true << false << QByteArray("SLANGUAGE") << 1;
        // 0xFF is above the first byte of the other keys, so there is no next greater one and the
        // last record is taken.
        QTest::newRow("miss, near, past the end: last")
            << QByteArray("\xFF") << false << true << false << zolw << 6;
        // The bracketed text matches no key, and without near the cursor lands on the last record
        // of the index, not close to where the text would sort.
        QTest::newRow("section line: placeholder")
            << QByteArray("[General]") << false << false << false << zolw << 6;
        QTest::newRow("shorter sorts first")
            << QByteArray("Display") << true << false << true << QByteArray("Display") << 5;
        QTest::newRow("lower case text, Polish letters")
            << cp(u"żółw"_s) << true << false << true << zolw << 6;
        QTest::newRow("stored lower case")
            << cp(u"FSZYBKOŚĆ"_s) << true << false << true << cp(u"fszybkość"_s) << 7;
        QTest::newRow("placeholder")
            << QByteArray("{") << true << true << true << QByteArray("{") << 9;
        // Keys that share their first sixteen bytes are told apart by the rest.
        const QByteArray shadow = "ISHADOWMAPRESOLUTION";
        QTest::newRow("first bytes shared, longer")
            << shadow + '2' << true << false << true << shadow + '2' << 11;
        QTest::newRow("first bytes shared, those alone")
            << shadow.first(16) << true << false << true << shadow.first(16) << 12;
        // Both longer keys begin with this text. Record 13 is the text itself and shorter than
        // record 11, so it comes first.
        QTest::newRow("first bytes shared, begins with")
            << shadow << false << false << true << shadow << 13;
        QTest::newRow("first bytes shared, near")
            << shadow + '1' << false << true << false << shadow + '2' << 11;
        // An empty text begins any key, so a search that is not exact succeeds on the first record
        // of the index.
        QTest::newRow("empty text: first")
            << QByteArray() << false << false << true << QByteArray("A") << 10;
    }
    void find()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, exact);
        QFETCH(bool, near);
        QFETCH(bool, found);
        QFETCH(QByteArray, key);
        QFETCH(int, recno);

        // The test runs once per data row in the same folder, so a counter gives each run a fresh
        // table name.
        static int table = 0;
        const QString name = u"find%1"_s.arg(++table);
        // The memo of each record is its own record number, which lets the last check show that
        // the memo read belongs to the record found.
        const QString path = makeTable(name + u".dbf"_s, {{"SLANGUAGE", "1"},
                                                          {"ISIZE W", "2"},
                                                          {"ISIZE H", "3"},
                                                          {"IFOOBAR", "4"},
                                                          {"Display", "5"},
                                                          {cp(u"ŻÓŁW"_s), "6"},
                                                          {cp(u"fszybkość"_s), "7"},
                                                          {"ISIZE W", "8"},
                                                          {"{", "9"},
                                                          {"A", "10"},
                                                          {"ISHADOWMAPRESOLUTION2", "11"},
                                                          {"ISHADOWMAPRESOLU", "12"},
                                                          {"ISHADOWMAPRESOLUTION", "13"}});
        QVERIFY(!path.isEmpty());
        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());
        // A search needs an index: without one it fails with an error, whatever the text.
        QVERIFY(!ds.find("A", true, true)); // no index yet
        QVERIFY(!ds.errorString().isEmpty());
        QVERIFY(ds.buildIndex(u"ActiveSet.cdx"_s, u"Upper(klucz)"_s));
        QCOMPARE(ds.find(text, exact, near), found);
        // Not finding a key is an ordinary result and leaves no error, unlike the search without
        // an index above.
        QVERIFY(ds.errorString().isEmpty());
        QCOMPARE(ds.fieldText(u"klucz"_s), key);
        QCOMPARE(int(ds.recordNumber()), recno);
        QCOMPARE(memoOf(ds), QByteArray::number(recno));
    }

    void manyChangesAtOnceKeepTheIndexInOrder()
    {
        // 37 shares no factor with 200, so this gives K0 to K199 once each, in scattered order:
        // K0, K37, K74 and so on.
        QList<QPair<QByteArray, QByteArray>> records;
        for (int i = 0; i < 200; ++i)
            records.append({"K" + QByteArray::number(i * 37 % 200), "t"});
        const QString path = makeTable(u"many.dbf"_s, records);
        DbfDataset writer;
        writer.setFileName(path);
        DbfDataset stale;
        stale.setFileName(path);
        QVERIFY(writer.open() && stale.open());
        // Indexed before the changes and left alone until they are finished, so it has to take in
        // all of them at its next use.
        QVERIFY(stale.buildIndex(u"a"_s, u"Upper(klucz)"_s));
        // Enough appends and renamed keys behind the stale index's back to have it sort anew.
        for (int i = 0; i < 150; ++i)
            QVERIFY(appendRecord(writer, "n" + QByteArray::number(i), "new"));
        // Renames the 100 odd-numbered records from K keys to R keys. Together with the 150
        // appends, 250 changes are waiting for the stale index.
        for (quint32 recno = 1; recno <= 200; recno += 2) {
            QVERIFY(writer.goTo(recno));
            QVERIFY(writer.edit() &&
                    writer.setFieldText(u"klucz"_s, "R" + QByteArray::number(recno)) &&
                    writer.post());
        }
        // 200 + 150 records exist, so 351 is the first number that must be refused.
        QVERIFY(!writer.goTo(351));

        // An index built now, from the finished table, serves as the reference for the one that
        // had to catch up.
        DbfDataset fresh;
        fresh.setFileName(path);
        QVERIFY(fresh.open() && fresh.buildIndex(u"b"_s, u"Upper(klucz)"_s));
        QList<quint32> expected;
        for (bool on = fresh.first(); on; on = fresh.next())
            expected.append(fresh.recordNumber());
        QList<quint32> walked;
        for (bool on = stale.first(); on; on = stale.next())
            walked.append(stale.recordNumber());
        QCOMPARE(walked, expected);
        // Stored as n149 and sought in capitals. R199 shows that a renamed key is found under its
        // new name.
        QVERIFY(stale.find("N149", true, false));
        QVERIFY(stale.find("R199", true, false));
        // K0 was the key of record 1, which was renamed to R1. The old entry must be gone from the
        // index.
        QVERIFY(!stale.find("K" + QByteArray::number(0), true, false));
    }

    void indexOrderFollowsTheKeys_data()
    {
        QTest::addColumn<QList<QByteArray>>("keys");
        QTest::addColumn<QSet<quint32>>("deleted");
        // Ties, blanks, prefixes of one another, letter case, Polish letters, bytes under the
        // blank and above 0x7F, and keys that agree on their first sixteen bytes or more.
        const QList<QByteArray> tricky = {"beta",
                                          "Beta",
                                          "BETA  ",
                                          "alpha",
                                          "alph",
                                          "alpha\x01",
                                          "alpha\x7F",
                                          "",
                                          "   ",
                                          cp(u"ąb"_s),
                                          cp(u"Ąb"_s),
                                          cp(u"ŻÓŁW"_s),
                                          cp(u"żółw"_s),
                                          "{",
                                          "~",
                                          "ABCDEFGHIJKLMNOPQ",
                                          "ABCDEFGHIJKLMNOP",
                                          "ABCDEFGHIJKLMNOPA",
                                          "abcdefghijklmnopa",
                                          "ABCDEFGHIJKLMNO",
                                          "ABCDEFGHIJKLMNOP\x01",
                                          QByteArray(48, 'z'),
                                          QByteArray(47, 'z') + 'y',
                                          "beta",
                                          QByteArray("alpha\0", 6),
                                          QByteArray("alpha\0\0", 7),
                                          QByteArray("alpha\0", 6)};
        QTest::newRow("tricky keys") << tricky << QSet<quint32>{};
        // Records 1 and 24 are both "beta", so of the tied keys 2 and 3 remain. Record 17 is the
        // sixteen-letter key that several others begin with.
        QTest::newRow("tricky keys, some deleted") << tricky << QSet<quint32>{1, 5, 17, 24};
        // Many keys from few letters behind a long common start: long runs of equal prefixes.
        QRandomGenerator random(7);
        // The generator has a fixed seed, so the keys and the deleted records are the same on
        // every run and a failure can be repeated.
        QList<QByteArray> many;
        QSet<quint32> gone;
        for (int i = 0; i < 600; ++i) {
            // Past the first 32 bytes too, where the sort compares whole keys.
            QByteArray key = i % 2 ? "sSharedLongStartOf_" : "sSharedStartLongerThanThirtyTwo_";
            // bounded(12) gives 0 to 11 and the loop runs down to 0, so between 1 and 12 letters
            // are added from a set of six.
            for (int n = random.bounded(12); n >= 0; --n)
                key += "aAbB \x01"[random.bounded(6)];
            // Cuts the key to between 12 and 47 bytes. The short cuts end inside the common start,
            // which leaves many keys fully equal and tests that ties stay in record order.
            many.append(key.left(random.bounded(12, 48)));
            // Marks about one record in ten as deleted. Record numbers start at 1, hence i + 1.
            if (random.bounded(10) == 0)
                gone.insert(quint32(i + 1));
        }
        QTest::newRow("many keys, long runs") << many << gone;
        // Enough to be placed by the first two bytes before the sort, on one thread.
        QList<QByteArray> placed;
        // Takes the 600 keys again and again, cut to between 1 and 39 bytes, so many records share
        // the same very short key.
        for (int i = 0; i < 5'000; ++i)
            placed.append(many.at(i % many.size()).left(random.bounded(1, 40)));
        QTest::newRow("placed table") << placed << QSet<quint32>{3, 4'096, 4'097};
        // Enough records for the index to be sorted on several threads, and its keys taken in
        // parts: upper-cased copies, Polish letters and empty keys in every part.
        QList<QByteArray> large;
        const QByteArray polishKeys[] = {cp(u"żółw"_s), cp(u"ŻÓŁW"_s), cp(u"Łąka"_s)};
        for (int i = 0; i < 70'000; ++i) {
            QByteArray key = "kEY"[random.bounded(3)] + QByteArray::number(random.bounded(500));
            // At most 1 letter, 3 digits, 37 bytes of tail and 1 more digit, and 4 Polish letters
            // in front: 46 bytes. The keys fit the 48-byte field without being cut.
            if (i % 3 == 0)
                key += "_SharedTailPastTheFirstThirtyTwoBytes" + QByteArray::number(i % 7);
            if (i % 11 == 0)
                key = polishKeys[i % 3] + key;
            if (i % 997 == 0)
                key.clear();
            large.append(key);
        }
        QTest::newRow("large table") << large << QSet<quint32>{1, 2, 500, 69'999};
    }

    void indexOrderFollowsTheKeys()
    {
        QFETCH(QList<QByteArray>, keys);
        QFETCH(QSet<quint32>, deleted);
        DbfDataset maker;
        maker.setFolder(m_dir.path());
        // The name comes from a hash of the row's tag, so the rows do not meet on one file. It
        // need not be the same from run to run.
        maker.setFileName(u"order%1.dbf"_s.arg(qHash(QByteArray(QTest::currentDataTag()))));
        QVERIFY(maker.createTable(kFields));
        // Fills the table in one call: field 0 is the key and field 1 the memo, which is the same
        // short text throughout.
        QVERIFY(maker.appendRecords(keys.size(), [&](qsizetype row, int field) {
            return field == 0 ? QByteArrayView(keys.at(row)) : QByteArrayView("t");
        }));
        const QString path = maker.tablePath();
        // Closed before the file is changed by hand, so the flags below are not set behind an open
        // dataset.
        maker.close();
        QByteArray dbf = readAll(path);
        // Sets the flag byte, the first of the record, directly in the file image. Record 5 starts
        // at 97 + 4 * 59 = 333.
        for (const quint32 recno : deleted)
            dbf[97 + (recno - 1) * 59] = DbfFormat::kDeletedFlag;
        QVERIFY(writeAll(path, dbf));

        // Two datasets on the table as the program holds them, and one on the bare field.
        DbfDataset uwagi;
        DbfDataset active;
        DbfDataset bare;
        for (DbfDataset *ds : {&uwagi, &active, &bare}) {
            ds->setFileName(path);
            QVERIFY(ds->open());
        }
        QVERIFY(uwagi.buildIndex(u"UwagiSet.cdx"_s, u"Upper(klucz)"_s));
        QVERIFY(active.buildIndex(u"ActiveSet.cdx"_s, u"Upper(klucz)"_s));
        QVERIFY(bare.buildIndex(u"Bare.cdx"_s, u"klucz"_s));
        const QList<quint32> upperOrder = expectedOrder(keys, deleted, true);
        QCOMPARE(walk(uwagi), upperOrder);
        QCOMPARE(walk(active), upperOrder);
        QCOMPARE(walk(bare), expectedOrder(keys, deleted, false));

        // Keys changed through one dataset move in both; neither sees the other's order.
        const quint32 changed = upperOrder.first();
        // Moves the first record towards the end and the last towards the front, gives a middle
        // record the key the first one had, then moves the first again. The third key is copied
        // while this list is built, before the loop below changes keys.
        const QList<std::pair<quint32, QByteArray>> changes = {
            {changed, "zzzz moved"},
            {upperOrder.last(), "Aaaa moved"},
            {upperOrder.at(upperOrder.size() / 2), keys.at(upperOrder.first() - 1)},
            {changed, "zzzz moved again"}};
        for (const auto &[recno, key] : changes) {
            QVERIFY(uwagi.goTo(recno));
            QVERIFY(uwagi.edit() && uwagi.setFieldText(u"klucz"_s, key) && uwagi.post());
            // Keeps the list in step with the table, so that expectedOrder() can be asked again
            // after the changes.
            keys[recno - 1] = key;
        }
        const QList<quint32> moved = expectedOrder(keys, deleted, true);
        // The edits went through uwagi. Walking active first shows that its index follows without
        // having made a change itself.
        QCOMPARE(walk(active), moved);
        QCOMPARE(walk(uwagi), moved);
        QVERIFY(active.find("ZZZZ MOVED AGAIN", true, false));
        QCOMPARE(active.recordNumber(), changed);
        // A dataset indexed after the change orders it the same.
        DbfDataset later;
        later.setFileName(path);
        QVERIFY(later.open() && later.buildIndex(u"Later.cdx"_s, u"Upper(klucz)"_s));
        QCOMPARE(walk(later), moved);
    }

    // Records written at once must give the files that appending them one by one gives.
    void recordsAtOnceHaveTheBytesOfAppends_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QByteArrayList>>("rows");
        QTest::addColumn<int>("before"); // rows appended one by one first
        const QByteArray polish = cp(u"Zażółć gęślą jaźń"_s);
        const QList<QByteArrayList> rows = {
            {"General", polish},
            {"sLanguage", ""},              // no memo block
            {QByteArray(60, 'K'), "cut"},   // past the field
            {"i510", QByteArray(510, 'a')}, // 510 + two end marks fill one block
            {"i511", QByteArray(511, 'b')}, // one byte more takes a second
            {cp(u"ŁÓDŹ"_s), longText(3000)},
            {"{", cp(u"Opis klucza - popraw lub wyczyść"_s)},
        };
        QTest::newRow("new table") << kFields << rows << 0;
        // The first two rows are appended singly and the other five at once, so the bulk write has
        // to continue the memo blocks and the record count of an existing table.
        QTest::newRow("table with records") << kFields << rows << 2;
        // Without a memo field there must be no .dbt at all. The value 123456 is wider than its
        // five-character field, and both ways of writing must treat it alike.
        QTest::newRow("no memo field")
            << QStringList{u"klucz;C;10;0"_s, u"ile;N;5;0"_s, u"tak;L;1;0"_s}
            << QList<QByteArrayList>{{"a", "12", "T"}, {"b", "123456", ""}} << 0;
        // Blocks are handed out across two fields here, so their order within a row shows in the
        // pointers and in the memo file.
        QTest::newRow("two memo fields")
            << QStringList{u"klucz;C;8;0"_s, u"tekst;M;10;0"_s, u"uwagi;M;10;0"_s}
            << QList<QByteArrayList>{{"a", "one", ""}, {"b", "", "two"}, {"c", "x", "y"}} << 0;
    }

    void recordsAtOnceHaveTheBytesOfAppends()
    {
        QFETCH(QStringList, fields);
        QFETCH(QList<QByteArrayList>, rows);
        QFETCH(int, before);
        const QString tag = QString::number(qHash(QByteArray(QTest::currentDataTag())));
        DbfDataset single;
        DbfDataset bulk;
        single.setFolder(m_dir.path());
        single.setFileName(u"single%1.dbf"_s.arg(tag));
        bulk.setFolder(m_dir.path());
        bulk.setFileName(u"bulk%1.dbf"_s.arg(tag));
        QVERIFY(single.createTable(fields) && bulk.createTable(fields));
        DbfDataset reader; // open on the same table throughout, with an index
        reader.setFileName(bulk.tablePath());
        QVERIFY(reader.open());
        // Built while the table is still empty, so the records this index finds later are ones it
        // had to take in afterwards.
        reader.buildIndex(u"r"_s, u"Upper(klucz)"_s);

        const QStringList names = [&] {
            QStringList out;
            for (const QString &line : fields)
                out.append(line.section(u';', 0, 0));
            return out;
        }();
        // The slow way that defines the right bytes: one append per row, with the setter chosen by
        // the field's type, because a memo field does not take setFieldText().
        const auto appendOne = [&](DbfDataset &ds, const QByteArrayList &row) {
            if (!ds.append())
                return false;
            for (int i = 0; i < row.size(); ++i) {
                const bool memo = fields.at(i).section(u';', 1, 1) == u"M"_s;
                if (!(memo ? ds.writeMemo(names.at(i), row.at(i))
                           : ds.setFieldText(names.at(i), row.at(i))))
                    return false;
            }
            return ds.post();
        };
        for (const QByteArrayList &row : std::as_const(rows))
            QVERIFY2(appendOne(single, row), qPrintable(single.errorString()));
        for (int i = 0; i < before; ++i)
            QVERIFY(appendOne(bulk, rows.at(i)));
        // The callback counts rows from 0 within this call, so before is added to reach the right
        // row. The views point into rows, which outlives the call.
        QVERIFY2(bulk.appendRecords(rows.size() - before,
                                    [&](qsizetype row, int field) {
                                        return QByteArrayView(rows.at(before + row).at(field));
                                    }),
                 qPrintable(bulk.errorString()));
        // Both are closed before the files are compared, so that the comparison is between
        // finished files.
        single.close();
        bulk.close();
        QCOMPARE(readAll(m_dir.filePath(u"bulk%1.dbf"_s.arg(tag))),
                 readAll(m_dir.filePath(u"single%1.dbf"_s.arg(tag))));
        const QString bulkMemo = m_dir.filePath(u"bulk%1.dbt"_s.arg(tag));
        // A memo file must exist exactly when the field list has a field of type M.
        QCOMPARE(QFileInfo::exists(bulkMemo), fields.join(u' ').contains(u";M;"_s));
        QCOMPARE(readAll(bulkMemo), readAll(m_dir.filePath(u"single%1.dbt"_s.arg(tag))));

        // A dataset that stayed open reads the new records, its index caught up.
        QCOMPARE(reader.recordCount(), quint32(rows.size()));
        // The last row's key occurs once in its list, so finding it must lead to the last record.
        QVERIFY(reader.find(rows.last().first(), true, false));
        QCOMPARE(reader.recordNumber(), quint32(rows.size()));
        // The reader must also be able to append after the bulk write, so its view of the end of
        // the table has to be current.
        QVERIFY(appendOne(reader, rows.first()));
    }

    // Writes held in memory must leave the bytes of writing each at once, also on a memo file
    // that does not end on a block; a failure putting them on disk leaves the table read-only.
    void heldWritesHaveTheBytesOfSingleWrites()
    {
        QStringList paths;
        // Makes two identical tables. Renaming the pair away is needed within the loop: the second
        // copy would not replace files still named small.
        for (const QString &name : {u"single"_s, u"held"_s}) {
            const QString from = copyFixture(m_dir, u"small"_s);
            QVERIFY(QFile::rename(from, m_dir.filePath(name + u".dbf"_s)));
            QVERIFY(QFile::rename(from.chopped(3) + u"dbt"_s, m_dir.filePath(name + u".dbt"_s)));
            paths.append(m_dir.filePath(name + u".dbf"_s));
        }
        // The same series of edits is run on both tables. It has a shorter text, texts that need a
        // new place, appends on either side of a full block, and a rewrite of a record appended
        // just before.
        const auto change = [](DbfDataset &ds) {
            const auto rewrite = [&ds](quint32 recno, const QByteArray &text) {
                return goToRecord(ds, recno) && ds.edit() && ds.writeMemo(u"tekst"_s, text) &&
                       ds.post();
            };
            // The fixture has six records, so record 7 is the "i510" appended here. Shrinking it
            // changes a write that is still held in the second run, and the closing memoOf() must
            // see the held text.
            return rewrite(3, "krótszy") && rewrite(2, longText(1500)) &&
                   appendRecord(ds, "i510", QByteArray(510, 'a')) &&
                   appendRecord(ds, "i511", QByteArray(511, 'b')) &&
                   appendRecord(ds, "i512", QByteArray(512, 'c')) && rewrite(7, "x") &&
                   goToRecord(ds, 2) && memoOf(ds) == longText(1500);
        };
        DbfDataset single;
        single.setFileName(paths[0]);
        QVERIFY(single.open() && change(single));
        single.close();

        const QString heldMemo = paths[1].chopped(3) + u"dbt"_s;
        // Both files as one byte string, enough to tell whether anything has reached the disk.
        const QByteArray before = readAll(paths[1]) + readAll(heldMemo);
        DbfDataset held;
        held.setFileName(paths[1]);
        QVERIFY(held.open() && held.holdWrites());
        QVERIFY2(change(held), qPrintable(held.errorString()));
        // The edits succeeded and were read back, yet the files are untouched until writeHeld().
        QCOMPARE(readAll(paths[1]) + readAll(heldMemo), before);
        QVERIFY2(held.writeHeld(), qPrintable(held.errorString()));
        held.close();
        QCOMPARE(readAll(paths[1]), readAll(paths[0]));
        QCOMPARE(readAll(heldMemo), readAll(paths[0].chopped(3) + u"dbt"_s));

#ifdef Q_OS_UNIX
        QVERIFY(held.open() && held.holdWrites() && appendRecord(held, "big", longText(5000)));
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an ordinary error.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Leaves room for one more block, while 5000 + 2 bytes need ten, so the write fails part
        // of the way through.
        limited.rlim_cur = QFileInfo(heldMemo).size() + 512;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool written = held.writeHeld();
        // The limit and the handler are put back before the result is checked: a failing QVERIFY
        // returns at once and would leave the limit on for the tests that follow.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!written);
        QVERIFY2(held.errorString().contains(u"write failed"_s), qPrintable(held.errorString()));
        // After the failure the files may hold part of the held changes, so the dataset refuses
        // further writes.
        QVERIFY(held.isReadOnly());
        QVERIFY(!held.append());
#endif
    }

    void recordsAtOnceAreAllOrNone()
    {
        DbfDataset ds;
        ds.setFolder(m_dir.path());
        ds.setFileName(u"allornone.dbf"_s);
        QVERIFY(ds.createTable(kFields));
        const QByteArray dbf = readAll(ds.tablePath());
        const QByteArray dbt = readAll(m_dir.filePath(u"allornone.dbt"_s));
        // The first text is acceptable and the second is not, so a version that wrote row by row
        // would leave one record behind.
        const QByteArrayList texts = {"fine", "bad\x1Atext"};
        QVERIFY(!ds.appendRecords(2, [&](qsizetype row, int field) {
            return field == 0 ? QByteArrayView("k") : QByteArrayView(texts.at(row));
        }));
        QVERIFY2(ds.errorString().contains(u"0x1A"_s), qPrintable(ds.errorString()));
        QCOMPARE(ds.recordCount(), 0u);
        QCOMPARE(readAll(ds.tablePath()), dbf);
        QCOMPARE(readAll(m_dir.filePath(u"allornone.dbt"_s)), dbt);
        // Hidden files are listed too, so a leftover helper file with the table's name in it would
        // show up here.
        QCOMPARE(QDir(m_dir.path()).entryList({u"*allornone*"_s}, QDir::Files | QDir::Hidden),
                 (QStringList{u"allornone.dbf"_s, u"allornone.dbt"_s}));
        // The refusal concerns that one call: the dataset takes the next append as usual.
        QVERIFY(appendRecord(ds, "k", "fine"));
    }

    void indexOrderAndRecordOrder()
    {
        const QString path = copyFixture(m_dir, u"smalldel"_s);
        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());
        QCOMPARE(ds.recordNumber(), 1u);
        // An unknown function and a memo field are both refused, and a failed build leaves no
        // index expression behind.
        QVERIFY(!ds.buildIndex(u"x"_s, u"Lower(klucz)"_s));
        QVERIFY(!ds.buildIndex(u"x"_s, u"Upper(tekst)"_s));
        QCOMPARE(ds.indexExpression(), QString());

        // The index puts the cursor on its first record; the deleted SLANGUAGE is left out.
        QVERIFY(ds.buildIndex(u"UwagiSet.cdx"_s, u"Upper(klucz)"_s));
        QCOMPARE(ds.indexName(), u"UwagiSet.cdx"_s);
        QCOMPARE(ds.fieldText(u"klucz"_s), QByteArray("Display"));
        QList<QByteArray> keys;
        for (bool on = ds.first(); on; on = ds.next())
            keys << ds.fieldText(u"klucz"_s);
        QCOMPARE(keys, (QList<QByteArray>{"Display", "FDEFAULTFOV", "General", "ISIZE W", "{"}));
        QVERIFY(ds.eof());
        // Running past the end keeps the cursor on the last record of the index, just as in record
        // order.
        QCOMPARE(ds.fieldText(u"klucz"_s), QByteArray("{"));
        QVERIFY(!ds.find("SLANGUAGE", true, false));
        QVERIFY(ds.last());
        QCOMPARE(ds.fieldText(u"klucz"_s), QByteArray("{"));

        // Taken before dropIndexes(), which clears the expression, so that the index can be built
        // again from it afterwards.
        const QString remembered = ds.indexExpression();
        QCOMPARE(remembered, u"Upper(klucz)"_s);
        ds.dropIndexes();
        QCOMPARE(ds.indexExpression(), QString());
        QList<quint32> order;
        for (bool on = ds.first(); on; on = ds.next())
            order << ds.recordNumber();
        // Record 2 is the deleted one. The walk skips it, but recordCount() still counts it and
        // gives 6.
        QCOMPARE(order, (QList<quint32>{1, 3, 4, 5, 6}));
        QCOMPARE(ds.recordCount(), 6u);
        QVERIFY(ds.buildIndex(u"ActiveSet.cdx"_s, remembered));
        // Display, the first key of the index, is record 3. Building the index again moves the
        // cursor there from the end of the walk.
        QCOMPARE(ds.recordNumber(), 3u);
    }

    void datasetsOnOneTableShareItsState()
    {
        const QString path = copyFixture(m_dir, u"small"_s);
        const QByteArray headerBefore = readAll(path).left(97);
        DbfDataset uwagi;
        uwagi.setFolder(m_dir.path());
        uwagi.setFileName(u"small.dbf"_s);
        DbfDataset active;
        // The same folder spelled another way. Both paths must be recognised as one table, or the
        // two datasets would not see each other's changes.
        active.setFolder(m_dir.path() + u"/./"_s);
        active.setFileName(u"small.dbf"_s);
        QVERIFY(uwagi.open());
        QVERIFY(active.open());
        QVERIFY(uwagi.buildIndex(u"UwagiSet.cdx"_s, u"Upper(klucz)"_s));
        QVERIFY(active.buildIndex(u"ActiveSet.cdx"_s, u"Upper(klucz)"_s));

        // A record one appends is found by the other.
        QVERIFY(appendRecord(uwagi, "NOWY", cp(u"Nowy opis – ąę"_s)));
        QCOMPARE(active.recordCount(), 7u);
        QVERIFY(active.find("NOWY", true, true));
        QCOMPARE(active.recordNumber(), 7u);
        QCOMPARE(memoOf(active), cp(u"Nowy opis – ąę"_s));

        // A pending memo edit is posted by the next find, and the other dataset reads it.
        QVERIFY(active.find("ISIZE W", true, true));
        QVERIFY(active.edit());
        QVERIFY(active.writeMemo(u"tekst"_s, "typed in the memo"));
        // The search itself misses, but it still posts the open edit first, as the state and the
        // other dataset's read show.
        QVERIFY(!active.find("[Display]", false, false));
        QCOMPARE(active.state(), DbfDataset::State::Browse);
        QVERIFY(uwagi.find("ISIZE W", true, true));
        QCOMPARE(memoOf(uwagi), QByteArray("typed in the memo"));

        // A changed key moves in the other dataset's index.
        QVERIFY(uwagi.edit() && uwagi.setFieldText(u"klucz"_s, "ZMIENIONY") && uwagi.post());
        // active had the old key in its own index, so it must both drop that entry and find the
        // new one.
        QVERIFY(!active.find("ISIZE W", true, false));
        QVERIFY(active.find("ZMIENIONY", true, false));
        QCOMPARE(active.recordNumber(), 4u);
        QList<QByteArray> keys;
        for (bool on = active.first(); on; on = active.next())
            keys << active.fieldText(u"klucz"_s);
        QCOMPARE(keys, (QList<QByteArray>{"Display", "FDEFAULTFOV", "General", "NOWY", "SLANGUAGE",
                                          "ZMIENIONY", "{"}));

        // The state outlives one dataset; a new one reads what was posted.
        uwagi.close();
        // active still stands on the last record of its walk, "{", and can read its memo although
        // the other dataset has closed.
        QCOMPARE(memoOf(active), cp(u"Opis klucza - popraw lub wyczyść"_s));
        active.close();
        DbfDataset later;
        later.setFileName(path);
        QVERIFY(later.open());
        // A dataset opened later has no index and reaches record 4 in record order.
        QVERIFY(goToRecord(later, 4));
        QCOMPARE(later.fieldText(u"klucz"_s), QByteArray("ZMIENIONY"));
        QCOMPARE(memoOf(later), QByteArray("typed in the memo"));
        QCOMPARE(later.recordCount(), 7u);

        // Writes touch the date and the count only: python dbf's code-page byte 29 stays.
        const QByteArray headerAfter = readAll(path).left(97);
        QCOMPARE(headerAfter.at(4), '\x07');
        // Compared from byte 8 on, which leaves out the version, the date and the count.
        QCOMPARE(headerAfter.mid(8), headerBefore.mid(8));
        QCOMPARE(headerAfter.at(29), '\xC8');
    }

    // damage selects a case in the switch below. opens tells a table refused outright from one
    // opened read-only, and badRecord names a record whose memo cannot be read, 0 meaning that the
    // memos are not the trouble. message is a part of the expected reason.
    void damagedTables_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("badRecord");
        QTest::addColumn<QString>("message");
        QTest::newRow("cut inside the header") << 0 << false << 0 << u"too short"_s;
        QTest::newRow("cut inside a record") << 1 << false << 0 << u"truncated"_s;
        QTest::newRow("count above the records") << 2 << false << 0 << u"truncated"_s;
        QTest::newRow("header length too long") << 3 << false << 0 << u"header length 120"_s;
        QTest::newRow("header length too short") << 4 << false << 0 << u"header length 80"_s;
        QTest::newRow("no end of descriptors") << 5 << false << 0 << u"descriptor"_s;
        QTest::newRow("dBASE IV version") << 6 << false << 0 << u"version 0x8b"_s;
        QTest::newRow("record length too short") << 7 << false << 0 << u"record length"_s;
        QTest::newRow("memo file missing") << 8 << false << 0 << u"memo file not found"_s;
        QTest::newRow("memo block past the end") << 9 << true << 2 << u"past the end"_s;
        QTest::newRow("memo without end mark") << 10 << true << 3 << u"no end mark"_s;
        QTest::newRow("memo pointer not a number") << 11 << true << 1 << u"memo pointer"_s;
        QTest::newRow("memo file cut in its header") << 12 << true << 1 << u"memo file"_s;
        QTest::newRow("uncounted record") << 13 << true << 0 << u"more records"_s;
    }
    void damagedTables()
    {
        QFETCH(int, damage);
        QFETCH(bool, opens);
        QFETCH(int, badRecord);
        QFETCH(QString, message);

        const QString name = u"damaged%1"_s.arg(damage);
        // The memos take block 1 for A, blocks 2 and 3 for B with 702 bytes, and block 4 for C.
        // The damage to single records below relies on these places.
        const QString path =
            makeTable(name + u".dbf"_s, {{"A", "alpha"}, {"B", longText(700)}, {"C", "gamma"}});
        QVERIFY(!path.isEmpty());
        const QString memoPath = m_dir.filePath(name + u".dbt"_s);
        QByteArray dbf = readAll(path);
        QByteArray dbt = readAll(memoPath);
        switch (damage) {
        case 0:
            // Shorter than the fixed 32 bytes that precede the field descriptors.
            dbf.truncate(20);
            break;
        case 1:
            // Two whole records and 30 of the 59 bytes of the third.
            dbf.truncate(97 + 2 * 59 + 30);
            break;
        case 2:
            // The file holds three records.
            dbf[4] = 5;
            break;
        case 3:
            dbf[8] = 120;
            break;
        case 4:
            dbf[8] = 80;
            break;
        case 5:
            // Overwrites the 0x0D that closes the descriptor list.
            dbf[96] = 'X';
            break;
        case 6:
            dbf[0] = char(0x8B);
            break;
        case 7:
            // The fields add up to 59 bytes with the flag, more than this length allows.
            dbf[10] = 50;
            break;
        case 8:
            QFile::remove(memoPath);
            break;
        case 9:
            // Sends the second record's pointer, at 97 + 59 + 49 = 205, to a block far beyond the
            // file.
            dbf.replace(97 + 59 + 49, 10, "       999");
            break;
        case 10:
            dbt.truncate(4 * 512 + 3);
            break; // C's memo at block 4 loses its end
        case 11:
            dbf.replace(97 + 49, 10, "      1x  ");
            break;
        case 12:
            // Less than the 512-byte header block, so no memo can be read; the test looks at
            // record 1.
            dbt.truncate(100);
            break;
        case 13:
            // The file still holds three records, one more than the header counts.
            dbf[4] = 2;
            break;
        }
        QVERIFY(writeAll(path, dbf));
        // With damage 8 the memo file must stay missing, so it is not written back.
        if (damage != 8)
            QVERIFY(writeAll(memoPath, dbt));

        DbfDataset ds;
        ds.setFileName(path);
        if (!opens) {
            QVERIFY(!ds.open());
            QVERIFY2(ds.errorString().contains(message), qPrintable(ds.errorString()));
            // The message must also name the table concerned.
            QVERIFY(ds.errorString().contains(name));
            QVERIFY(!ds.isOpen());
        } else {
            QVERIFY2(ds.open(), qPrintable(ds.errorString()));
            QVERIFY(ds.isReadOnly());
            QVERIFY2(ds.readOnlyReason().contains(message), qPrintable(ds.readOnlyReason()));
            if (badRecord != 0) {
                QVERIFY(goToRecord(ds, quint32(badRecord)));
                // Filled beforehand to show that a failed read empties the caller's text and does
                // not leave old contents in it.
                QByteArray text = "stale";
                QVERIFY(!ds.readMemo(u"tekst"_s, text));
                QVERIFY(text.isEmpty());
                QVERIFY2(ds.errorString().contains(message), qPrintable(ds.errorString()));
                // -1 tells an unreadable memo from an empty one, which has size 0.
                QCOMPARE(ds.memoSize(u"tekst"_s), -1);
            } else {
                // The header's count is followed, so the third record is not shown, and the second
                // one's long memo reads normally.
                QCOMPARE(ds.recordCount(), 2u);
                QVERIFY(ds.last());
                QCOMPARE(memoOf(ds), longText(700));
            }
            // The good records stay readable; nothing is written.
            QVERIFY(ds.first());
            QCOMPARE(ds.fieldText(u"klucz"_s), QByteArray("A"));
            // Edits and appends are refused, while building an index and searching still work, as
            // they write nothing into the table.
            QVERIFY(!ds.edit());
            QVERIFY(ds.errorString().contains(u"read-only"_s));
            QVERIFY(!ds.append());
            QVERIFY(ds.buildIndex(u"UwagiSet.cdx"_s, u"Upper(klucz)"_s));
            QVERIFY(ds.find("A", true, true));
        }
        ds.close();
        // Compared with the damaged images: opening must not repair or touch either file.
        QCOMPARE(readAll(path), dbf);
        if (damage != 8)
            QCOMPARE(readAll(memoPath), dbt);
    }

    void endOfFileVariantsStayWritable_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("no end mark") << QByteArray();
        QTest::newRow("end mark and a few stray bytes") << QByteArray("\x1A\x00\x00\x1A");
        // Longer than a 59-byte record, so its length alone would allow one more record, but it
        // begins with the end mark.
        QTest::newRow("end mark and a whole record of junk") << QByteArray(70, '\x1A');
        // One byte short of a whole record. The blanks look like the flag of a live record, so the
        // length has to decide.
        QTest::newRow("stray bytes shorter than a record") << QByteArray(58, ' ');
    }
    void endOfFileVariantsStayWritable()
    {
        QFETCH(QByteArray, tail);
        static int table = 0;
        const QString path =
            makeTable(u"tail%1.dbf"_s.arg(++table), {{"A", "alpha"}, {"B", "beta"}});
        QByteArray dbf = readAll(path);
        // Takes off the regular end mark, leaving 97 + 2 * 59 = 215 bytes, to which the tail is
        // added.
        dbf.chop(1);
        QVERIFY(writeAll(path, dbf + tail));

        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());
        QVERIFY2(!ds.isReadOnly(), qPrintable(ds.readOnlyReason()));
        QCOMPARE(ds.recordCount(), 2u);
        QVERIFY(appendRecord(ds, "C", "gamma"));
        ds.close();
        const QByteArray after = readAll(path);
        QCOMPARE(after.left(dbf.size()).mid(8), dbf.mid(8));
        // The new record must start right after the second one and overwrite the tail: 59 bytes
        // and an end mark make the 60 compared. Blocks 1 and 2 hold the first two memos, hence
        // pointer 3.
        QCOMPARE(after.mid(dbf.size(), 60), QByteArray(" C").leftJustified(49, ' ') +
                                                DbfFormat::formatMemoPointer(3) + "\x1A");
        QVERIFY(ds.open());
        QVERIFY(ds.last());
        QCOMPARE(memoOf(ds), QByteArray("gamma"));
    }

    void tolerantTableTakesWrites()
    {
        const QString path = copyFixture(m_dir, u"tolerant"_s);
        // Kept to check that the first record, which is not edited, keeps its bytes.
        const QByteArray before = readAll(path);
        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());
        QVERIFY2(!ds.isReadOnly(), qPrintable(ds.readOnlyReason()));
        QVERIFY(ds.buildIndex(u"UwagiSet.cdx"_s, u"Upper(klucz)"_s));

        // The NUL memo pointer is an empty memo; writing one gives it a block at the end.
        QVERIFY(ds.find("SLANGUAGE", true, false));
        QCOMPARE(ds.memoSize(u"tekst"_s), 0);
        QVERIFY(ds.edit() && ds.writeMemo(u"tekst"_s, "nowy") && ds.post());
        // The single-1A memo of 600 bytes owns two blocks: a longer text still fits.
        QVERIFY(ds.find("ISIZE W", true, false));
        QVERIFY(ds.edit() && ds.writeMemo(u"tekst"_s, longText(1000)) && ds.post());
        QVERIFY(appendRecord(ds, "NOWY", "appended"));
        ds.close();

        const QByteArray after = readAll(path);
        // 0x62 is 98. This header is one byte longer than the 97 that createTable() writes, with a
        // zero byte after the 0x0D, and writes must keep it so.
        QCOMPARE(after.mid(8, 2), QByteArray::fromHex("6200")); // still 98
        QCOMPARE(after.mid(96, 2), QByteArray::fromHex("0d00"));
        QCOMPARE(after.mid(4, 4), QByteArray::fromHex("06000000"));
        // A 98-byte header, six records of 59 bytes and the end mark: 453 bytes.
        QCOMPARE(after.size(), 98 + 6 * 59 + 1);
        QCOMPARE(after.mid(98, 59), before.mid(98, 59));
        // memoField() assumes a 97-byte header, so the first byte is dropped to bring the records
        // into place.
        QCOMPARE(memoField(after.mid(1), 2), QByteArray("         6"));
        // 1000 + 2 bytes fit into two blocks of 512, so the third record keeps its old pointer.
        QCOMPARE(memoField(after.mid(1), 3), QByteArray("         2"));

        QVERIFY(ds.open());
        QVERIFY(goToRecord(ds, 2));
        QCOMPARE(memoOf(ds), QByteArray("nowy"));
        QVERIFY(ds.next());
        QCOMPARE(memoOf(ds), longText(1000));
        QVERIFY(ds.next());
        // The bytes 8D 0A inside the text come back as stored; reading does not turn them into an
        // ordinary line end.
        QCOMPARE(memoOf(ds),
                 cp(u"Kąt widzenia kamery w stopniach,"_s) + "\x8D\x0A" + cp(u"domyślnie 75."_s));
        QVERIFY(ds.last());
        QCOMPARE(ds.fieldText(u"klucz"_s), QByteArray("NOWY"));
        QCOMPARE(memoOf(ds), QByteArray("appended"));
    }

    void failedWriteLeavesTheDatasetConsistent()
    {
#ifndef Q_OS_UNIX
        QSKIP("needs a file size limit");
#else
        const QString path = makeTable(u"full.dbf"_s, {{"A", "alpha"}});
        const QString memoPath = m_dir.filePath(u"full.dbt"_s);
        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY(ds.open());
        // A second dataset on the same table, to show that a failed post is not visible to others
        // either.
        DbfDataset other;
        other.setFileName(path);
        QVERIFY(other.open());

        // A file size limit makes the memo write fail half way, like a full disk.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // The memo file is 1024 bytes so far, the header and one text. The new text needs 3002
        // bytes from there, so it breaks off at 2048.
        limited.rlim_cur = 2048;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        QVERIFY(ds.append() && ds.setFieldText(u"klucz"_s, "B") &&
                ds.writeMemo(u"tekst"_s, longText(3000)));
        // The result and the message are kept in locals and checked once the limit is lifted,
        // since a failing check returns from the test at once.
        const bool posted = ds.post();
        const QString error = ds.errorString();
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!posted);
        QVERIFY2(error.contains(u"write failed"_s) && error.contains(u"full.dbt"_s),
                 qPrintable(error));
        // The record stays pending with its contents, which is what allows the same post to be
        // tried again.
        QCOMPARE(ds.state(), DbfDataset::State::Insert);
        QCOMPARE(ds.recordCount(), 1u);
        QCOMPARE(other.recordCount(), 1u);
        // The next free block is still 2: the memo file's header must not count a text that was
        // not fully written.
        QCOMPARE(readAll(memoPath).left(4), QByteArray::fromHex("02000000"));

        // With room again the same edit goes through.
        QVERIFY2(ds.post(), qPrintable(ds.errorString()));
        QCOMPARE(other.recordCount(), 2u);
        QVERIFY(other.last());
        QCOMPARE(memoOf(other), longText(3000));
        // The second try uses the block where the first one broke off, so no gap is left.
        QCOMPARE(memoField(readAll(path), 2), QByteArray("         2"));
#endif
    }

    void missingTableFailsToOpen()
    {
        DbfDataset ds;
        ds.setFolder(m_dir.path());
        ds.setFileName(u"absent.dbf"_s);
        QVERIFY(!ds.open());
        QVERIFY(ds.errorString().contains(u"not found"_s));
        // Closing a dataset that did not open, and closing it twice, must both be harmless.
        ds.close();
        ds.close();
        QVERIFY(!ds.isOpen());
        QVERIFY(!ds.first());
    }

    void memoFileFoundWhateverItsCase()
    {
        const QString path = makeTable(u"Case.dbf"_s, {{"A", "alpha"}});
        // Where file names are case-sensitive, the memo file can now be found only by a search
        // that ignores case, as neither the name nor the extension matches the table's.
        QVERIFY(QFile::rename(m_dir.filePath(u"Case.dbt"_s), m_dir.filePath(u"CASE.DBT"_s)));
        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY2(ds.open(), qPrintable(ds.errorString()));
        QCOMPARE(memoOf(ds), QByteArray("alpha"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestDbase)
#include "tst_dbase.moc"
