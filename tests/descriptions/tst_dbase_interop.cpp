/*
 * Checks that dBase tables with memo fields pass both ways between DbfDataset and the Python
 * libraries. One test writes a table with DbfDataset and compares what read_table.py reports; the
 * other opens a table made by write_table.py, searches it, edits it and has read_table.py read the
 * result. Keys and texts travel as hex inside JSON, so the comparison is of raw code page bytes.
 * The tests share one temporary folder but use different table names.
 */
#include "TestText.h"
#include "descriptions/dbase/DbfDataset.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Tables our engine writes, read by dbfread; tables python dbf writes, read and edited by us.
// Both libraries are Debian's (python3-dbf, python3-dbfread) under /usr/bin/python3.

namespace {

const QString kPython = u"/usr/bin/python3"_s;

// The defaulted equality compares raw bytes, and QCOMPARE needs it to compare lists of rows.
struct Row
{
    QByteArray key;
    QByteArray text; // empty: no memo
    bool operator==(const Row &) const = default;
};

// QCOMPARE finds this overload to print rows that differ. QTest frees the result with delete[],
// hence qstrdup. The text is cut to 40 bytes before the hex conversion, so rows that differ only
// further on print alike.
char *toString(const Row &row)
{
    const QByteArray text = "key " + row.key.toHex() + " text " + row.text.left(40).toHex() + "...";
    return qstrdup(text.constData());
}

// A JSON null turns into an empty string and then an empty array, so a record without a memo and
// one with an empty memo compare equal here.
QList<Row> rowsOf(const QJsonValue &list)
{
    QList<Row> rows;
    for (const QJsonValue &v : list.toArray()) {
        rows.append({QByteArray::fromHex(v[u"key"_s].toString().toLatin1()),
                     QByteArray::fromHex(v[u"text"_s].toString().toLatin1())});
    }
    return rows;
}

// A failed read gives a marker instead of an empty text, which would pass for a record without a
// memo.
QByteArray memoOf(DbfDataset &ds)
{
    QByteArray text;
    if (!ds.readMemo(u"tekst"_s, text))
        return QByteArrayLiteral("<error>");
    return text;
}

// The chain stops at the first step that fails, so a record is posted only when both fields were
// accepted.
bool appendRecord(DbfDataset &ds, const QByteArray &key, const QByteArray &text)
{
    return ds.append() && ds.setFieldText(u"klucz"_s, key) && ds.writeMemo(u"tekst"_s, text) &&
           ds.post();
}

// Works on the current record, so the caller must position the dataset first.
bool setMemo(DbfDataset &ds, const QByteArray &text)
{
    return ds.edit() && ds.writeMemo(u"tekst"_s, text) && ds.post();
}

// Repeats whole lines until there are enough bytes, then cuts to exactly size bytes, so the last
// line may be incomplete.
QByteArray longText(int size)
{
    const QByteArray unit = cp(u"Źródła światła i trawa – wygładzanie krawędzi.\r\n"_s);
    QByteArray out;
    while (out.size() < size)
        out += unit;
    return out.left(size);
}

} // namespace

class TestDbaseInterop : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Runs a script of tests/descriptions/interop and gives its JSON output.
    QJsonDocument runScript(const QString &script, const QString &table)
    {
        QProcess python;
        python.start(
            kPython,
            {QStringLiteral(ZANTIX_SOURCE_DIR "/tests/descriptions/interop/") + script, table});
        // waitForFinished also returns false when the program cannot start. Each failure ends in a
        // null document, which the callers' isObject or isArray check turns into a test failure.
        if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
            python.exitCode() != 0) {
            qWarning("%s failed: %s", qPrintable(script),
                     python.readAllStandardError().constData());
            return QJsonDocument();
        }
        return QJsonDocument::fromJson(python.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (!QFile::exists(kPython))
            QSKIP("/usr/bin/python3 is not installed");
        QProcess probe;
        probe.start(kPython, {u"-c"_s, u"import dbf, dbfread"_s});
        // A missing module makes Python exit with a non-zero code. A skip in initTestCase skips
        // the whole test class.
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
            QSKIP("python3-dbf or python3-dbfread is not installed");
    }

    void ourTableReadsBackInDbfread_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("appended one by one") << false;
        QTest::newRow("written at once") << true;
    }

    void ourTableReadsBackInDbfread()
    {
        QFETCH(bool, atOnce);
        const QList<Row> written = {
            {"General", cp(u"Sekcja ogólna: ścieżki, język i zapis gry."_s)},
            {cp(u"ŻÓŁW GĘŚLA"_s), longText(1500)},
            {"PUSTY", QByteArray()},
            {QByteArray(48, 'K'), "cut to the field"},
            {"{", cp(u"Opis klucza - popraw lub wyczyść"_s)},
        };
        DbfDataset ds;
        ds.setFolder(m_dir.path());
        ds.setFileName(atOnce ? u"Bulk_PLK.dbf"_s : u"Ours_PLK.dbf"_s);
        QVERIFY2(ds.createTable({u"klucz;C;48;0"_s, u"tekst;M;10;0"_s}),
                 qPrintable(ds.errorString()));
        QByteArrayList keys;
        // The 48-byte key is passed in with 54 bytes, while the expected row keeps 48, which tests
        // the cut to the field width.
        for (const Row &row : written)
            keys.append(row.key.size() == 48 ? row.key + "LONGER" : row.key);
        if (atOnce) {
            // The callback returns views, so keys and written must stay alive and unchanged until
            // appendRecords returns.
            QVERIFY2(ds.appendRecords(keys.size(),
                                      [&](qsizetype row, int field) {
                                          return QByteArrayView(field == 0 ? keys.at(row)
                                                                           : written.at(row).text);
                                      }),
                     qPrintable(ds.errorString()));
        }
        for (qsizetype i = 0; !atOnce && i < written.size(); ++i)
            QVERIFY2(appendRecord(ds, keys.at(i), written.at(i).text),
                     qPrintable(ds.errorString()));
        // A text that outgrows its block moves to the end of the memo file.
        QList<Row> expected = written;
        expected[0].text = longText(900);
        QVERIFY(ds.first());
        QVERIFY(setMemo(ds, expected[0].text));
        // Closed before the Python process opens the same files.
        ds.close();

        const QJsonDocument read = runScript(u"read_table.py"_s, ds.tablePath());
        QVERIFY(read.isObject());
        QCOMPARE(read[u"fields"_s].toArray(), QJsonDocument::fromJson(R"([["KLUCZ", "C", 48, 0],
                                                         ["TEKST", "M", 10, 0]])")
                                                  .array());
        QCOMPARE(read[u"header_record_count"_s].toInt(), 5);
        QCOMPARE(rowsOf(read[u"live"_s]), expected);
        QVERIFY(read[u"live"_s][2][u"text"_s].isNull()); // no memo block at all
        QCOMPARE(read[u"deleted"_s].toArray().size(), 0);
    }

    void pythonDbfTableOpensFindsAndReads()
    {
        const QString path = m_dir.filePath(u"Theirs_PLK.dbf"_s);
        const QJsonDocument written = runScript(u"write_table.py"_s, path);
        QVERIFY(written.isArray());
        // The order matters: later steps change live by position, with General at 0, IŁÓDŹ at 2
        // and SPUSTY at 3.
        QList<Row> live;
        QList<Row> deleted;
        for (const QJsonValue &v : written.array()) {
            const Row row{QByteArray::fromHex(v[u"key"_s].toString().toLatin1()),
                          QByteArray::fromHex(v[u"text"_s].toString().toLatin1())};
            (v[u"deleted"_s].toBool() ? deleted : live).append(row);
        }
        QCOMPARE(live.size(), 6);
        QCOMPARE(deleted.size(), 1);

        DbfDataset ds;
        ds.setFileName(path);
        QVERIFY2(ds.open(), qPrintable(ds.errorString()));
        QVERIFY2(!ds.isReadOnly(), qPrintable(ds.readOnlyReason()));
        // The count includes the deleted record, 6 + 1 = 7, while the walk below must yield only
        // the 6 live ones.
        QCOMPARE(ds.recordCount(), 7u);
        QList<Row> seen;
        for (bool on = ds.first(); on; on = ds.next())
            seen.append({ds.fieldText(u"klucz"_s), memoOf(ds)});
        QCOMPARE(seen, live);

        QVERIFY(ds.buildIndex(u"UwagiSet.cdx"_s, u"Upper(klucz)"_s));
        for (const Row &row : std::as_const(live)) {
            QVERIFY2(ds.find(row.key, true, true), row.key.constData());
            QCOMPARE(memoOf(ds), row.text);
        }
        // The index is on Upper(klucz), so an upper-case key finds a lower-case record, Polish
        // letters included. The next search finds IŁÓDŹ by its first three letters in lower case.
        QVERIFY(ds.find(cp(u"FSZYBKOŚĆ"_s), true, false));
        QCOMPARE(ds.fieldText(u"klucz"_s), cp(u"fszybkość"_s));
        QVERIFY(ds.find(cp(u"iłó"_s), false, false));
        QCOMPARE(ds.fieldText(u"klucz"_s), cp(u"IŁÓDŹ"_s));
        QVERIFY(!ds.find(deleted[0].key, true, false));
        // This search also selects the record that the first setMemo below edits, so nothing may
        // move the dataset in between.
        QVERIFY(ds.find("SPUSTY", true, false));
        QCOMPARE(ds.memoSize(u"tekst"_s), 0); // a block holding only 1A 1A

        // Our edits, read back by dbfread: a memo into the empty block, a memo that grows past
        // its blocks, a changed key and an appended record.
        QVERIFY(setMemo(ds, cp(u"Teraz z opisem: spusty ręczne."_s)));
        // live follows each edit and becomes the expected content for the final comparison.
        live[3].text = cp(u"Teraz z opisem: spusty ręczne."_s);
        QVERIFY(ds.find(cp(u"IŁÓDŹ"_s), true, false));
        QVERIFY(setMemo(ds, longText(4000)));
        live[2].text = longText(4000);
        QVERIFY(ds.find("General", true, false));
        QVERIFY(ds.edit() && ds.setFieldText(u"klucz"_s, cp(u"OGÓLNE"_s)) && ds.post());
        live[0].key = cp(u"OGÓLNE"_s);
        QVERIFY(appendRecord(ds, cp(u"NOWY KLUCZ Ń"_s), cp(u"Dopisany przez nas."_s)));
        live.append({cp(u"NOWY KLUCZ Ń"_s), cp(u"Dopisany przez nas."_s)});
        ds.close();

        const QJsonDocument read = runScript(u"read_table.py"_s, path);
        QVERIFY(read.isObject());
        // 7 records from Python plus 1 appended make 8, the deleted one still counted.
        QCOMPARE(read[u"header_record_count"_s].toInt(), 8);
        QCOMPARE(rowsOf(read[u"live"_s]), live);
        QCOMPARE(rowsOf(read[u"deleted"_s]), deleted);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include must follow because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDbaseInterop)
#include "tst_dbase_interop.moc"
