// Laying a report out into pages: title, wrapping, page breaks, rows taller than a page and the
// page numbers.
#include "common/MessageTable.h"
#include "reports/ReportDocument.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;
using Item = ReportDocument::Item;
using ReportRows::Row;

namespace {

// Loads the template the program ships, because the sizes the tests expect, such as the 17 units
// of a line, belong to that template. A failed load ends the run, since nothing below could be
// measured without it.
ReportTemplate shippedTemplate()
{
    const TemplateLoad load = loadReportTemplate(
        QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/DescriptionKey_PLK.zrt"), MessageTable());
    if (load.status != TemplateLoad::Status::Loaded)
        qFatal("the shipped template cannot be read: %s", qPrintable(load.error));
    return load.report;
}

// The text items of one page, counted from 0, in one font role. The role is what tells title,
// keys, descriptions and footer apart, as the items carry no other mark of their purpose.
QList<Item> itemsOf(const ReportDocument &document, int page, ReportDocument::FontRole font)
{
    QList<Item> found;
    for (const Item &item : document.page(page).items) {
        if (item.kind == Item::Kind::Text && item.font == font)
            found.append(item);
    }
    return found;
}

// The boxes drawn on one page, in layout order. A row that goes on over several pages has one box
// on each of them.
QList<Item> framesOf(const ReportDocument &document, int page)
{
    QList<Item> found;
    for (const Item &item : document.page(page).items) {
        if (item.kind == Item::Kind::Frame)
            found.append(item);
    }
    return found;
}

// The texts of one role over all pages, put together with single blanks. A blank therefore also
// stands wherever a line was broken, even in the middle of a long word.
QString joinedText(const ReportDocument &document, ReportDocument::FontRole font)
{
    QStringList parts;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const Item &item : itemsOf(document, page, font))
            parts.append(item.text);
    }
    return parts.join(u' ');
}

} // namespace

// The tests look at the laid-out items and their rectangles only; nothing is painted or exported.
class TestReportLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleAndPageNumbers();
    void longTextWrapsInsideItsBox();
    void rowThatDoesNotFitStartsTheNextPage();
    void rowTallerThanAPageGoesOnOverPages();
    void nothingReachesTheFooter();
    void footerWiderThanThePageStartsAtTheLeftMargin_data();
    void footerWiderThanThePageStartsAtTheLeftMargin();

private:
    // Loaded when the test object is made, which QTEST_MAIN does after the application object
    // exists. Tests that need other settings change a copy.
    ReportTemplate m_template = shippedTemplate();
};

void TestReportLayout::titleAndPageNumbers()
{
    QList<Row> rows;
    // Enough one-line rows for at least three pages, so there are a first, a middle and a last
    // page to look at.
    for (int i = 0; i < 200; ++i)
        rows.append(Row{u"SKEY%1"_s.arg(i), u"opis %1"_s.arg(i), 0});
    const QString title = u"/home/gracz/Dokumenty/My Games/Oblivion/Oblivion.ini"_s;
    const ReportDocument document = ReportDocument::layOut(m_template, title, rows);
    QVERIFY(document.pageCount() >= 3);

    const QList<Item> titles = itemsOf(document, 0, ReportDocument::TitleFont);
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles.first().text, title);
    // Centred between the margins.
    const double left = m_template.marginUnits().left();
    // The printable width, between the left and the right margin; the footer check below uses it
    // as well.
    const double width = document.pageSize().width() - left - m_template.marginUnits().right();
    QVERIFY(qAbs(titles.first().rect.center().x() - (left + width / 2)) < 1);
    // Only on the first page, above every row.
    for (int page = 1; page < document.pageCount(); ++page)
        QVERIFY(itemsOf(document, page, ReportDocument::TitleFont).isEmpty());
    // The first key must start at or below the lower edge of the title.
    QVERIFY(itemsOf(document, 0, ReportDocument::KeyFont).first().rect.top() >=
            titles.first().rect.bottom());

    const QString pages = QString::number(document.pageCount());
    for (int page = 0; page < document.pageCount(); ++page) {
        const QList<Item> footers = itemsOf(document, page, ReportDocument::FooterFont);
        QCOMPARE(footers.size(), 1);
        // Pages are counted from 0 in the code and from 1 in print: page index 0 of 4 reads
        // "Strona 1 z 4".
        QCOMPARE(footers.first().text, u"Strona %1 z %2"_s.arg(page + 1).arg(pages));
        // At the right margin.
        QVERIFY(qAbs(footers.first().rect.right() - (left + width)) < 1);
    }
    // Every row once, in order.
    QStringList keys;
    // Collected page by page, so a row lost or repeated at a page break would change the count of
    // 200.
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const Item &item : itemsOf(document, page, ReportDocument::KeyFont))
            keys.append(item.text);
    }
    QCOMPARE(keys.size(), 200);
    QCOMPARE(keys.first(), u"SKEY0"_s);
    QCOMPARE(keys.last(), u"SKEY199"_s);

    // A mode that hides every row still gives a page with its title.
    const ReportDocument empty = ReportDocument::layOut(m_template, title, {});
    QCOMPARE(empty.pageCount(), 1);
    QCOMPARE(itemsOf(empty, 0, ReportDocument::TitleFont).size(), 1);
    QCOMPARE(itemsOf(empty, 0, ReportDocument::FooterFont).first().text, u"Strona 1 z 1"_s);
}

void TestReportLayout::longTextWrapsInsideItsBox()
{
    QString text;
    // Every seventh word, from 0 to 56, is a wide one in capitals followed by two blanks; that
    // makes 9 of them and 51 of the others. Mixed widths and double blanks put the line breaks in
    // uneven places.
    for (int i = 0; i < 60; ++i)
        text += (i % 7 ? u"słowo%1 "_s : u"WYŁĄCZNIE%1  "_s).arg(i);
    text += u"\r\nDruga linia\r\n"_s + QString(120, u'X'); // a word wider than the box
    const ReportDocument document =
        ReportDocument::layOut(m_template, u"t"_s, {Row{u"SKEY"_s, text, 0}});
    QCOMPARE(document.pageCount(), 1);
    const QList<Item> lines = itemsOf(document, 0, ReportDocument::TextFont);
    QVERIFY(lines.size() >= 5);
    const QList<Item> frames = framesOf(document, 0);
    QCOMPARE(frames.size(), 1);
    const QRectF box = frames.first().rect;
    // The box begins 170 units right of the margin, past the key, and is 529 units wide. Its
    // height follows the wrapped text at 17 units a line, so 8 lines would give 136.
    QCOMPARE(box.left(), m_template.marginUnits().left() + 170);
    QCOMPARE(box.width(), 529.0);
    QCOMPARE(box.height(), 17.0 * double(lines.size()));
    // As the painter shapes it, each line stays inside the box.
    QImage device(1, 1, QImage::Format_RGB32);
    // 3780 dots a metre divided by 39.37 inches is about 96 dots an inch. Widths measured on this
    // image can then be compared with the layout's units directly.
    device.setDotsPerMeterX(3780); // 96 dots an inch: one dot a unit
    device.setDotsPerMeterY(3780);
    const QFontMetricsF shaped(document.font(ReportDocument::TextFont), &device);
    for (const Item &line : lines) {
        QVERIFY2(box.contains(line.rect), qPrintable(line.text));
        // Measures the text anew instead of relying on the width the layout noted for it; a line
        // may look short enough in its rectangle and still run over the edge when shaped.
        QVERIFY(line.rect.left() + shaped.horizontalAdvance(line.text) <= box.right());
        // The blank at which a line was broken is dropped and not carried along at its end.
        QVERIFY(!line.text.endsWith(u' '));
    }
    // Nothing lost or repeated, the text's own line breaks kept.
    QString words = joinedText(document, ReportDocument::TextFont);
    // The last word of the first paragraph and the start of the second are on separate lines, so
    // just one blank joins them here.
    QVERIFY(words.contains(u"słowo59 Druga linia"_s));
    QCOMPARE(words.count(u"słowo"_s) + words.count(u"WYŁĄCZNIE"_s), 60);
    // The word of 120 letters was cut into pieces and joinedText put blanks between them; without
    // blanks the letters must form one run again, with none missing.
    words.remove(u' ');
    QVERIFY(words.endsWith(u"Drugalinia"_s + QString(120, u'X')));
}

// Learns from a trial layout how many one-line rows the first page holds, then leaves room for
// about three lines there and adds a row of ten. That row must move to the next page whole, not be
// split.
void TestReportLayout::rowThatDoesNotFitStartsTheNextPage()
{
    // One-line rows up to the foot of the first page, then a row of ten lines.
    QList<Row> rows;
    for (int i = 0; i < 300; ++i)
        rows.append(Row{u"K%1"_s.arg(i), u"x"_s, 0});
    const ReportDocument probe = ReportDocument::layOut(m_template, u"t"_s, rows);
    const int perFirstPage = int(itemsOf(probe, 0, ReportDocument::KeyFont).size());
    // Cutting three rows off the full page leaves some 51 units free, far less than the 170 that
    // the tall row needs.
    rows = rows.mid(0, perFirstPage - 3);
    rows.append(Row{u"TALL"_s, QString(), 10});
    rows.append(Row{u"AFTER"_s, u"x"_s, 0});
    const ReportDocument document = ReportDocument::layOut(m_template, u"t"_s, rows);
    QCOMPARE(document.pageCount(), 2);
    const QList<Item> second = itemsOf(document, 1, ReportDocument::KeyFont);
    QCOMPARE(second.size(), 2);
    QCOMPARE(second.first().text, u"TALL"_s);
    // The title is not repeated, so the first row of a later page starts right at the top margin.
    QCOMPARE(second.first().rect.top(), m_template.marginUnits().top());
    const QList<Item> frames = framesOf(document, 1);
    // Ten lines of 17 units, in one piece.
    QCOMPARE(frames.first().rect.height(), 170.0);
}

// A row of 200 lines cannot fit on any page, so moving it to the next one would not help; it has
// to be split. The test adds up the parts of its box over the pages.
void TestReportLayout::rowTallerThanAPageGoesOnOverPages()
{
    const QList<Row> rows = {Row{u"FIRST"_s, u"a"_s, 0}, Row{u"HUGE"_s, QString(), 200},
                             Row{u"LAST"_s, u"z"_s, 0}};
    const ReportDocument document = ReportDocument::layOut(m_template, u"t"_s, rows);
    QVERIFY(document.pageCount() >= 4);
    // The huge box starts right under the first row, not on a page of its own.
    const QList<Item> firstFrames = framesOf(document, 0);
    // The box of the first row and the first part of the huge one.
    QCOMPARE(firstFrames.size(), 2);
    QCOMPARE(firstFrames[1].rect.top(), firstFrames[0].rect.bottom());
    double boxHeight = firstFrames[1].rect.height();
    for (int page = 1; page < document.pageCount(); ++page) {
        const QList<Item> frames = framesOf(document, page);
        QVERIFY(!frames.isEmpty());
        QCOMPARE(frames.first().rect.top(), m_template.marginUnits().top());
        // Pages in the middle hold nothing but their part of the huge box; the last page has room
        // for the next row too.
        if (page + 1 < document.pageCount())
            QCOMPARE(frames.size(), 1);
        boxHeight += frames.first().rect.height();
    }
    // The parts must add up to 3400 units: no line is lost or doubled at a page break.
    QCOMPARE(boxHeight, 200 * 17.0);
    const QList<Item> lastKeys =
        itemsOf(document, document.pageCount() - 1, ReportDocument::KeyFont);
    QCOMPARE(lastKeys.last().text, u"LAST"_s);
    // The key stands beside the first part of the box only and is not printed again on the pages
    // that follow.
    QCOMPARE(joinedText(document, ReportDocument::KeyFont), u"FIRST HUGE LAST"_s);
}

void TestReportLayout::footerWiderThanThePageStartsAtTheLeftMargin_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("right") << int(Qt::AlignRight);
    QTest::newRow("centred") << int(Qt::AlignHCenter);
    QTest::newRow("left") << int(Qt::AlignLeft);
}

// Right or centred alignment of a text wider than the page would put its start left of the margin,
// or off the paper. The start is therefore held at the left margin, whatever the alignment.
void TestReportLayout::footerWiderThanThePageStartsAtTheLeftMargin()
{
    QFETCH(int, alignment);
    ReportTemplate report = m_template;
    // Sixty copies make the line too wide even after the page numbers have replaced the
    // placeholders; the width check below makes sure of it.
    report.footer.text = u"Strona [Page] z [Pages] "_s.repeated(60);
    report.footer.alignment = Qt::Alignment(alignment);
    const ReportDocument document =
        ReportDocument::layOut(report, u"t"_s, {Row{u"SKEY"_s, u"opis"_s, 0}});
    const QList<Item> footers = itemsOf(document, 0, ReportDocument::FooterFont);
    QCOMPARE(footers.size(), 1);
    QVERIFY(footers.first().rect.width() > document.pageSize().width());
    QCOMPARE(footers.first().rect.left(), report.marginUnits().left());
}

void TestReportLayout::nothingReachesTheFooter()
{
    QList<Row> rows;
    // Texts of 400 letters without a blank must be cut to fit, and rows 0, 5, 10 and so on also
    // ask for nine lines. The uneven heights bring the page breaks to different places.
    for (int i = 0; i < 40; ++i)
        rows.append(Row{u"KEY%1"_s.arg(i), QString(400, u'w'), i % 5 == 0 ? 9 : 0});
    const ReportDocument document = ReportDocument::layOut(m_template, u"t"_s, rows);
    // The footer's upper edge, counted up from the bottom of the page: first the margin, then the
    // height of the footer band.
    const double footerTop =
        document.pageSize().height() - m_template.marginUnits().bottom() - m_template.footerHeight;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const Item &item : document.page(page).items) {
            // Only the footer's own text may lie below that edge. Frames are checked whatever font
            // they carry, as the font means nothing for them. The 0.01 allows for rounding in sums
            // of doubles.
            if (item.font != ReportDocument::FooterFont || item.kind == Item::Kind::Frame)
                QVERIFY2(item.rect.bottom() <= footerTop + 0.01, qPrintable(item.text));
        }
    }
}

// Font measuring needs the GUI application that this main sets up.
QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
