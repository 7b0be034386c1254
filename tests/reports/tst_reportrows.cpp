// The rows each report mode prints, the records read for printing, and the templates.
#include "ReportFixtures.h"
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "reports/ReportRows.h"
#include "reports/ReportTemplate.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using ReportRows::Row;

namespace {

// "hidden", "text" for the row with its own text, or "box N".
QString lookOf(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return u"hidden"_s;
    // Looking at the first row alone is enough for modeRules, which builds from a single record.
    // The empty check has to come before it, because first() may not be called on an empty list.
    const Row &row = rows.first();
    return row.boxLines > 0 ? u"box %1"_s.arg(row.boxLines) : u"text"_s;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table for the test of the same name, which then runs once per row.
// The tests without such a slot run once.
class TestReportRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modeRules_data();
    void modeRules();
    void everyRowFollowsItsOwnRecord();
    void emptyDefaultTextMarksNothing();
    void tableIsReadThroughADatasetOfItsOwn_data();
    void tableIsReadThroughADatasetOfItsOwn();
    void missingTableIsNamed();
    void templateFiles_data();
    void templateFiles();
    void brokenTemplateNamesItsLine_data();
    void brokenTemplateNamesItsLine();
    void missingTemplateIsNoError();
};

// Seven kinds of record in three modes, plus one row for an unlisted mode value, make 22 rows. The
// outcome is written as a short word so that one column can hold hidden rows, printed texts and
// box sizes alike.
void TestReportRows::modeRules_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("look");

    const QString real = u"Rozdzielczość ekranu w pikselach"_s;
    // The default text stands in the middle of a longer one here, and the record is still expected
    // to count as not described. A test for equality would print it as text.
    const QString withDefault = u"Uwaga: "_s + kDefault + u" (stary opis)"_s;
    // mode "0", "1", "2" for each kind of record
    const struct
    {
        // The index into looks is the mode itself, so {"text", "hidden", "box 3"} reads: mode 0
        // prints the text, mode 1 drops the row, mode 2 leaves a box of 3 lines.
        const char *name;
        QString key;
        QString text;
        const char *looks[3];
    } cases[] = {
        {"empty key", u"  "_s, real, {"hidden", "text", "hidden"}},
        {"empty key, default text", QString(), kDefault, {"hidden", "hidden", "hidden"}},
        {"empty text", u"ISIZE W"_s, QString(), {"text", "hidden", "box 3"}},
        {"blank text", u"ISIZE W"_s, u"  \r\n "_s, {"text", "hidden", "box 3"}},
        {"default text", u"ISIZE W"_s, kDefault, {"box 7", "hidden", "box 3"}},
        {"default text inside", u"ISIZE W"_s, withDefault, {"box 7", "hidden", "box 3"}},
        {"real text", u"ISIZE W"_s, real, {"text", "text", "text"}},
    };
    for (const auto &c : cases) {
        // The row name carries the mode too, as in "empty text, mode 2", so a failure tells which
        // of the three looks was wrong.
        for (int mode = 0; mode < 3; ++mode)
            QTest::addRow("%s, mode %d", c.name, mode)
                << QString::number(mode) << c.key << c.text << QString::fromLatin1(c.looks[mode]);
    }
    // A default text tells the three modes apart: mode 0 would give "box 7" and mode 2 "box 3", so
    // "hidden" proves that "7" is taken as mode 1.
    QTest::newRow("other mode value reads as with text")
        << u"7"_s << u"ISIZE W"_s << kDefault << u"hidden"_s;
}

void TestReportRows::modeRules()
{
    QFETCH(QString, mode);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, look);
    // One record goes in, with the mode, the default text and 3 lines for a box. The 3 differs
    // from the 7 lines a box has in mode 0, so the look also shows which of the two counts was
    // used.
    const QList<Row> rows = ReportRows::build({{key, text}}, {mode, kDefault, 3});
    QCOMPARE(lookOf(rows), look);
    // A hidden record leaves no row, so the fields are compared only for the other looks. A box
    // must come with an empty text, even when the record held the default one.
    if (look == u"text"_s) {
        QCOMPARE(rows.first().key, key);
        QCOMPARE(rows.first().text, text);
    } else if (look != u"hidden"_s) {
        QCOMPARE(rows.first().key, key);
        QVERIFY(rows.first().text.isEmpty());
    }
}

void TestReportRows::everyRowFollowsItsOwnRecord()
{
    // A described row after an empty box prints its own text, in each mode that shows boxes.
    const QList<ReportRows::SourceRecord> records = {
        {u"General"_s, kDefault}, {u"SLANGUAGE"_s, u"Język gry"_s},
        {u"IFOO"_s, QString()},   {u"BFULL SCREEN"_s, u"Pełny ekran"_s},
        {u"{"_s, kDefault},
    };
    // Mode 2 with boxes of 4 lines keeps all five records. Default and empty texts become boxes,
    // and the two described ones between them must have 0 box lines, which gives 4, 0, 4, 0, 4.
    const QList<Row> empty = ReportRows::build(records, {u"2"_s, kDefault, 4});
    QCOMPARE(empty.size(), 5);
    const int boxes[] = {4, 0, 4, 0, 4};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(empty[i].key, records[i].key);
        QCOMPARE(empty[i].boxLines, boxes[i]);
    }
    // Both texts follow directly after a box, so they would be missing if anything of the row
    // before were carried over.
    QCOMPARE(empty[1].text, u"Język gry"_s);
    QCOMPARE(empty[3].text, u"Pełny ekran"_s);

    // The same records in mode 0, again with 4 lines asked for. That number must not show up here,
    // since the boxes of this mode have a fixed size.
    const QList<Row> all = ReportRows::build(records, {u"0"_s, kDefault, 4});
    QCOMPARE(all.size(), 5);
    QCOMPARE(all[1].text, u"Język gry"_s);
    QCOMPARE(all[2].boxLines, 0); // an empty text is its own, not a box
    QCOMPARE(all[3].text, u"Pełny ekran"_s);
    QCOMPARE(all[4].boxLines, ReportRows::kAllModeBoxLines);
}

void TestReportRows::emptyDefaultTextMarksNothing()
{
    // Every text contains the empty text; a language without a description text must not
    // turn every description into a box.
    const QList<Row> rows = ReportRows::build({{u"SKEY"_s, u"opis"_s}}, {u"0"_s, QString(), 7});
    // As a box the row would have lost its text, so finding "opis" in it is proof enough.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().text, u"opis"_s);
}

// The column is an int, so the enum is cast here and cast back in the test. In key order "{" comes
// last because its character code, 123, is above those of the letters.
void TestReportRows::tableIsReadThroughADatasetOfItsOwn_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("record order") << int(ReportRows::Order::Record)
                                  << QStringList{u"Display"_s, u"ISIZE W"_s, u"General"_s,
                                                 u"BALWAYSACTIVE"_s, u"{"_s};
    QTest::newRow("key order") << int(ReportRows::Order::Key)
                               << QStringList{u"BALWAYSACTIVE"_s, u"Display"_s, u"General"_s,
                                              u"ISIZE W"_s, u"{"_s};
}

void TestReportRows::tableIsReadThroughADatasetOfItsOwn()
{
    QFETCH(int, order);
    QFETCH(QStringList, keys);
    // The directory is declared before the dataset and so is destroyed after it, which means the
    // table is closed by the time its files are removed.
    QTemporaryDir dir;
    DbfDataset ds;
    QVERIFY(makeTable(ds, dir.filePath(u"Oblivion_PLK.dbf"_s),
                      {{u"Display"_s, kDefault},
                       {u"ISIZE W"_s, u"Szerokość"_s},
                       {u"General"_s, kDefault},
                       {u"BALWAYSACTIVE"_s, u"Zawsze aktywne ąęłńóśźż"_s},
                       {u"{"_s, kDefault}}));
    // The other dataset stands on a record with an edit pending, as the memo leaves it.
    QVERIFY(ds.find("ISIZE", false, false));
    // The record number is kept to be compared after the reading, when the cursor must still be
    // here.
    const quint32 record = ds.recordNumber();
    QVERIFY(ds.edit());

    // The reader gets only the path of the table, not the dataset, although ds has the same file
    // open with an edit pending.
    const std::optional<QList<ReportRows::SourceRecord>> records =
        ReportRows::readTable(ds.tablePath(), ReportRows::Order(order));
    // This check has to stand before the records are used, as an optional without a value may not
    // be dereferenced.
    QVERIFY(records);
    QStringList read;
    for (const auto &record : *records)
        read.append(record.key);
    QCOMPARE(read, keys);
    // The place of the key is looked up in the expected list, so the line serves both orders. The
    // text is made of Polish letters that would come out changed if the table were read in the
    // wrong code page.
    QCOMPARE(records->at(keys.indexOf(u"BALWAYSACTIVE"_s)).text, u"Zawsze aktywne ąęłńóśźż"_s);

    // From here on ds is checked for traces of the reading: its state, its record, its index and
    // at last its way of moving.
    QCOMPARE(ds.state(), DbfDataset::State::Edit);
    QCOMPARE(ds.recordNumber(), record);
    QCOMPARE(ds.indexExpression(), u"Upper(klucz)"_s);
    // In key order "ISIZE W" is followed by "{", in record order it would be "General". So this
    // step shows that the index is still in use and not merely named.
    QVERIFY(ds.next());
    QCOMPARE(ds.fieldText(u"klucz"_s), QByteArray("{"));
}

void TestReportRows::missingTableIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Oblivion_PLK.dbf"_s);
    QString error;
    // The directory exists but no table was made in it, so the reading gives no value and the
    // error text has to carry the path in the form the platform writes it.
    QVERIFY(!ReportRows::readTable(path, ReportRows::Order::Record, nullptr, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
}

// Both files are held to the same layout in the test, so only the words that differ by language
// are columns. The footer keeps [Page] and [Pages] as plain text when it is loaded.
void TestReportRows::templateFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("footer");
    QTest::newRow("Polish") << u"DescriptionKey_PLK.zrt"_s
                            << QStringList{u"Wszystkie"_s, u"Z tekstem"_s, u"Puste pola"_s}
                            << u"Strona [Page] z [Pages]"_s;
    QTest::newRow("English") << u"DescriptionKey_ENU.zrt"_s
                             << QStringList{u"All"_s, u"With text"_s, u"Empty fields"_s}
                             << u"Page [Page] of [Pages]"_s;
}

void TestReportRows::templateFiles()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(QString, footer);
    // The directory macro is joined to the literal by the compiler, so the build has to define it
    // as a quoted string.
    const TemplateLoad load = loadReportTemplate(
        QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/") + file, MessageTable());
    QCOMPARE(load.status, TemplateLoad::Status::Loaded);
    const ReportTemplate &report = load.report;
    QCOMPARE(report.dialog.options, options);
    // Options count from 0: 1 is "Z tekstem" or "With text", chosen at start, and 2 is the option
    // for empty fields, the one the number of lines belongs to.
    QCOMPARE(report.dialog.checked, 1);
    QCOMPARE(report.dialog.linesOption, 2);
    QCOMPARE(report.dialog.lines, 7);
    // An A4 sheet in millimetres.
    QCOMPARE(report.pageSize, QSizeF(210, 297));
    QCOMPARE(report.margins, QMarginsF(10, 10, 10, 10));
    QCOMPARE(report.title.name, u"RT1"_s);
    QVERIFY(report.title.font.bold);
    QCOMPARE(report.title.alignment, Qt::AlignHCenter);
    QCOMPARE(report.dataset, u"UwagiFr4Set"_s);
    QCOMPARE(report.key.width, 170.0);
    QVERIFY(report.key.font.bold);
    // The description starts at 170, exactly where the 170 wide key column ends, so the two
    // columns touch. Changing one number in a template means changing the other.
    QCOMPARE(report.description.left, 170.0);
    QCOMPARE(report.description.width, 529.0);
    QVERIFY(report.description.frame);
    QCOMPARE(report.lineHeight, 17.0);
    QCOMPARE(report.footer.text, footer);
    QCOMPARE(report.footer.alignment, Qt::AlignRight);
}

// Lines are counted from 1, and the expected messages are the Polish ones that a default
// MessageTable gives. Each is only a part of the full error.
void TestReportRows::brokenTemplateNamesItsLine_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    QTest::newRow("not closed") << QByteArray("<report>\n<page width=\"210\">\n</report>")
                                << u"linia 3"_s;
    QTest::newRow("unknown element") << QByteArray("<report>\n<dialog/>\n\n<band/>\n</report>")
                                     << u"linia 4: nieznany element"_s;
    QTest::newRow("bad number") << QByteArray("<report>\n<data line=\"x\"/>\n</report>")
                                << u"linia 2: \"x\" nie jest liczbą"_s;
    // "nan" would pass every comparison, a count past an int's range would not convert.
    QTest::newRow("page width not a number")
        << QByteArray("<report>\n<page width=\"nan\"/>\n</report>") << u"linia 2: \"nan\""_s;
    QTest::newRow("infinite line height")
        << QByteArray("<report>\n<data line=\"inf\"/>\n</report>") << u"linia 2: \"inf\""_s;
    // 1e20 is a proper number, yet far above 2147483647, so it must be refused before it is turned
    // into an int.
    QTest::newRow("lines past any count")
        << QByteArray("<report><dialog>\n<lines value=\"1e20\"/></dialog></report>")
        << u"linia 2: \"1e20\" nie jest liczbą od 1 do 2147483647"_s;
    QTest::newRow("undefined font")
        << QByteArray("<report>\n<title>\n<text font=\"big\">T</text></title></report>")
        << u"linia 3: przed tą linią nie zdefiniowano czcionki \"big\""_s;
    // That there are only two options is known when the group ends, so the line named is 3, that
    // of the closing tag, and not 2.
    QTest::newRow("two options")
        << QByteArray("<report><dialog><group>\n<option/><option/>\n</group></dialog></report>")
        << u"linia 3: raport ma trzy opcje"_s;
    QTest::newRow("other field") << QByteArray("<report><data>\n<key field=\"TEKST\"/></data>"
                                               "</report>")
                                 << u"linia 2"_s;
    // Margins of 10 and 10 leave 5 of a height of 25, which is too little to print on. Each number
    // is valid alone; only together are they refused.
    QTest::newRow("no room")
        << QByteArray("<report><page height=\"25\" top=\"10\" bottom=\"10\"/></report>")
        << u"nie zostawia miejsca"_s;
    QTest::newRow("other document") << QByteArray("<language/>") << u"linia 1"_s;
    QTest::newRow("empty") << QByteArray() << u"linia 1"_s;
}

// The error must begin with the path of the file and a colon, so that the user knows which
// template to open, and then contain the expected part.
void TestReportRows::brokenTemplateNamesItsLine()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"DescriptionKey_PLK.zrt"_s);
    QVERIFY(writeAll(path, xml));
    const TemplateLoad load = loadReportTemplate(path, MessageTable());
    QCOMPARE(load.status, TemplateLoad::Status::Failed);
    QVERIFY2(load.error.startsWith(QDir::toNativeSeparators(path) + u": "_s),
             qPrintable(load.error));
    QVERIFY2(load.error.contains(message), qPrintable(load.error));
}

// A missing file has a status of its own and no error text, so the caller can decide what it
// means: printing warns about it, while designing does nothing.
void TestReportRows::missingTemplateIsNoError()
{
    QTemporaryDir dir;
    const TemplateLoad load =
        loadReportTemplate(dir.filePath(u"DescriptionKey_ENU.zrt"_s), MessageTable());
    QCOMPARE(load.status, TemplateLoad::Status::Missing);
    QVERIFY(load.error.isEmpty());
}

// This main makes no GUI application, so no test in this class may create a widget. The moc file
// has to be included below because the class is declared in a source file.
QTEST_GUILESS_MAIN(TestReportRows)
#include "tst_reportrows.moc"
