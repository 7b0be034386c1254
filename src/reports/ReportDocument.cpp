/*
 * Turns report rows into pages of placed text lines and frames, and paints those pages. layOut
 * wraps each row's key and text into measured lines, hands them to a Composer that fills pages
 * from top to bottom, and adds the footers last. Wrapping takes a quick path that sums letter
 * widths and falls back to Qt's text layout for scripts that need shaping. All positions are in
 * units of 1/96 inch, and painting depends on a transform that maps these to the device. The
 * baselines worked out during layout are what paintPage later uses to set text inside its cells.
 */
#include "reports/ReportDocument.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Text padding inside a framed box.
constexpr double kPadding = 3;

// One wrapped line with its measured width, kept so that alignment needs no second measurement.
struct Line
{
    QString text;
    double width = 0;
};

// Text is measured as on a device of 96 dots an inch, so that one unit is one dot.
QPaintDevice *measuringDevice()
{
    // Built once and shared by every measurement. QImage takes its resolution in dots per metre:
    // 96 / 0.0254 is 3779.5, rounded to 3780.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMetre = int(std::lround(ReportTemplate::UnitsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

// The painter's transform enlarges text along with everything else, so the point size is reduced
// by the same factor. A 12 point font is 16 units high; at 600 dots an inch it is made 12 * 96 /
// 600 = 1.92 points, which is 16 dots there, and the transform then brings it to its real size.
QFont makeFont(const ReportFont &font, double deviceDpi)
{
    QFont result(font.family);
    result.setPointSizeF(font.pointSize * ReportTemplate::UnitsPerInch / deviceDpi);
    result.setBold(font.bold);
    // Unhinted advances scale with the size, so a line measured here fits on any device; without
    // kerning a line is as wide as the sum of its letters, which is how it is measured.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false);
    return result;
}

// Widths of texts in one font, from the advances of their letters, kept as they are met:
// shaping every line of a long report costs more than laying it out.
class Measurer
{
public:
    explicit Measurer(const QFont &font) : m_font(font), m_metrics(font, measuringDevice())
    {
        // A negative value marks a letter not measured yet, so a true width of zero is still kept.
        m_advances.fill(-1);
    }

    const QFont &font() const { return m_font; }

    // Letters that join or combine with others need the shaper.
    static bool isSimple(QStringView text)
    {
        // The limit equals the size of the advance table, so each letter of a simple text has a
        // place in it.
        return std::none_of(text.begin(), text.end(), [](QChar c) {
            return c.isSurrogate() || c.isMark() || c.unicode() >= 0x0590;
        });
    }

    double width(QStringView text)
    {
        double sum = 0;
        for (const QChar c : text)
            sum += advance(c);
        return sum;
    }

    double advance(QChar c)
    {
        const char16_t u = c.unicode();
        // Letters beyond the table are measured afresh each time.
        if (u >= m_advances.size())
            return m_metrics.horizontalAdvance(c);
        double &known = m_advances[u];
        if (known < 0)
            known = m_metrics.horizontalAdvance(c);
        return known;
    }

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    std::array<double, 0x0590> m_advances;
};

void appendLine(QList<Line> &lines, QString text, double width)
{
    // Spaces at the end of a line would not show, and a line made only of spaces becomes empty, so
    // nothing is placed for it.
    while (text.endsWith(u' '))
        text.chop(1);
    lines.append(Line{text, width});
}

// Greedy wrapping at spaces; a word wider than the column is cut where it reaches the edge.
void wrapSimple(QStringView paragraph, Measurer &measurer, double width, QList<Line> &lines)
{
    // With a column of 50, letters of 8 and a space of 4, "ab cde fg" starts with "ab" at 16.
    // "cde" brings it to 16 + 4 + 24 = 44 and fits; "fg" would make 64, so it starts the next
    // line.
    const double space = measurer.advance(u' ');
    QString line;
    double lineWidth = 0;
    bool first = true;
    // Empty parts are kept by tokenize, so a run of spaces within a line survives as empty words,
    // each adding one space.
    for (const QStringView word : paragraph.tokenize(u' ')) {
        const double wordWidth = measurer.width(word);
        if (!first && lineWidth + space + wordWidth <= width) {
            line += u' ';
            line += word;
            lineWidth += space + wordWidth;
            continue;
        }
        // Before the first word there is no line to finish, and appending one would put a blank
        // line on top.
        if (!first)
            appendLine(lines, line, lineWidth);
        first = false;
        line.clear();
        lineWidth = 0;
        for (const QChar c : word) {
            const double letter = measurer.advance(c);
            // A line takes at least one letter, even in a column narrower than that letter;
            // otherwise an empty line would come before it. The last piece of a cut word stays
            // open, so the next word can follow it on the same line.
            if (!line.isEmpty() && lineWidth + letter > width) {
                appendLine(lines, line, lineWidth);
                line.clear();
                lineWidth = 0;
            }
            line += c;
            lineWidth += letter;
        }
    }
    // The last line is still open when the words run out. A paragraph of spaces also ends here, as
    // one blank line.
    appendLine(lines, line, lineWidth);
}

// Leaves the breaking to QTextLayout, which keeps joined and combining letters together and, like
// wrapSimple, breaks inside a word only when the word does not fit a line.
void wrapShaped(const QString &paragraph, const QFont &font, double width, QList<Line> &lines)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(paragraph, font, measuringDevice());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line has its share of the text only after its width is set, so textStart and
        // textLength are read afterwards.
        line.setLineWidth(width);
        appendLine(lines, paragraph.mid(line.textStart(), line.textLength()),
                   line.naturalTextWidth());
    }
    layout.endLayout();
}

// The lines of a text in a column: its own line breaks kept, each paragraph wrapped.
QList<Line> wrap(const QString &text, Measurer &measurer, double width)
{
    // An empty text gives no lines at all, while "a\n" gives two, the second blank.
    QList<Line> lines;
    if (text.isEmpty())
        return lines;
    QString normalised = text;
    // The pair is replaced before the single '\r'; in the other order each "\r\n" would become two
    // line breaks.
    normalised.replace(u"\r\n"_s, u"\n"_s);
    normalised.replace(u'\r', u'\n');
    normalised.replace(u'\t', u' ');
    for (const QStringView paragraph : QStringView(normalised).tokenize(u'\n')) {
        if (paragraph.isEmpty())
            lines.append(Line{});
        else if (Measurer::isSimple(paragraph))
            wrapSimple(paragraph, measurer, width, lines);
        else
            wrapShaped(paragraph.toString(), measurer.font(), width, lines);
    }
    return lines;
}

// Fills the pages from top to bottom, with m_y as the top of the next free line on the last page.
// title() must be called first, because it creates the first page and row() relies on there being
// one. The template and the page list are held by reference and must outlive the composer.
class Composer
{
public:
    Composer(const ReportTemplate &report, QList<ReportDocument::Page> &pages)
        : m_report(report), m_pages(pages)
    {
        const QSizeF page = report.pageUnits();
        const QMarginsF margins = report.marginUnits();
        m_left = margins.left();
        m_top = margins.top();
        m_width = page.width() - margins.left() - margins.right();
        // Rows may use the space from m_top down to here; the footer strip lies between this line
        // and the bottom margin.
        m_footerTop = page.height() - margins.bottom() - report.footerHeight;
        m_lineHeight = report.lineHeight;
    }

    void title(const QString &text, const QFont &font, double lineSpacing)
    {
        newPage();
        Measurer measurer(font);
        const QList<Line> lines = wrap(text, measurer, m_width);
        // The title area grows when its lines need more than titleHeight, otherwise they are
        // centred in it. With a titleHeight of 60 and one line of 20, the text starts 20 below the
        // margin; four lines make the area 80 and start at the margin.
        const double height = qMax(m_report.titleHeight, lineSpacing * double(lines.size()));
        double y = m_top + (height - lineSpacing * double(lines.size())) / 2;
        for (const Line &line : lines) {
            placeText(ReportDocument::TitleFont, line, m_left, m_width, m_report.title.alignment, y,
                      lineSpacing);
            y += lineSpacing;
        }
        // However tall the title is, the first row starts high enough to leave one line above the
        // footer.
        m_y = qMin(m_top + height, m_footerTop - m_lineHeight);
    }

    void row(const QList<Line> &key, const QList<Line> &text, int boxLines, bool framed)
    {
        // The row is as tall as the longest of the key, the text and the empty box. The minimum of
        // 1 gives a row with nothing in it a line of its own.
        const qsizetype count =
            qMax<qsizetype>(qMax(key.size(), qMax<qsizetype>(text.size(), boxLines)), 1);
        const double height = double(count) * m_lineHeight;
        // A row that fits on a page of its own does not start at the foot of another.
        if (m_y + height > m_footerTop + 0.001 && m_y > m_top + 0.001 &&
            height <= m_footerTop - m_top + 0.001)
            newPage();
        qsizetype first = 0;
        while (first < count) {
            // The small addition absorbs rounding. With 17 unit lines and 50.9999999 units left,
            // the quotient is just under 3 and would otherwise be cut to 2.
            int fit = int(std::floor((m_footerTop - m_y) / m_lineHeight + 0.001));
            if (fit <= 0) {
                newPage();
                // At least one line is placed even if the page is shorter than a line; with zero
                // the loop would never end.
                fit = qMax(1, int(std::floor((m_footerTop - m_y) / m_lineHeight + 0.001)));
            }
            const qsizetype last = qMin(count, first + fit);
            const ReportTemplate::Column &keyColumn = m_report.key;
            const ReportTemplate::Column &textColumn = m_report.description;
            // Key and text share the index i, so after a page break both go on from the same line
            // of the row.
            for (qsizetype i = first; i < last; ++i) {
                const double y = m_y + double(i - first) * m_lineHeight;
                if (i < key.size())
                    placeText(ReportDocument::KeyFont, key[i], m_left + keyColumn.left,
                              keyColumn.width, Qt::AlignLeft, y, m_lineHeight);
                if (i < text.size())
                    placeText(ReportDocument::TextFont, text[i],
                              m_left + textColumn.left + kPadding, textColumn.width - 2 * kPadding,
                              Qt::AlignLeft, y, m_lineHeight);
            }
            const double pieceHeight = double(last - first) * m_lineHeight;
            // Each piece of a split row gets a closed frame of its own, also where the box holds
            // no text.
            if (framed) {
                ReportDocument::Item frame;
                frame.kind = ReportDocument::Item::Kind::Frame;
                frame.rect = QRectF(m_left + textColumn.left, m_y, textColumn.width, pieceHeight);
                m_pages.last().items.append(frame);
            }
            m_y += pieceHeight;
            first = last;
        }
    }

private:
    void newPage()
    {
        m_pages.append(ReportDocument::Page{});
        m_y = m_top;
    }

    void placeText(ReportDocument::FontRole font, const Line &line, double left, double width,
                   Qt::Alignment alignment, double y, double height)
    {
        // A blank line needs no item. Its height is still kept, since the callers work out y from
        // line numbers.
        if (line.text.isEmpty())
            return;
        // A line wider than its area starts at the left edge under any alignment, as the offset is
        // never negative.
        double x = left;
        if (alignment & Qt::AlignHCenter)
            x = left + qMax(0.0, (width - line.width) / 2);
        else if (alignment & Qt::AlignRight)
            x = left + qMax(0.0, width - line.width);
        ReportDocument::Item item;
        item.font = font;
        item.rect = QRectF(x, y, line.width, height);
        item.text = line.text;
        m_pages.last().items.append(item);
    }

    const ReportTemplate &m_report;
    QList<ReportDocument::Page> &m_pages;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_footerTop = 0;
    double m_lineHeight = 17;
    double m_y = 0;
};

} // namespace

QFont ReportDocument::font(FontRole role, double deviceDpi) const
{
    return makeFont(m_fonts[role], deviceDpi);
}

ReportDocument ReportDocument::layOut(const ReportTemplate &report, const QString &title,
                                      const QList<ReportRows::Row> &rows)
{
    ReportDocument document;
    document.m_template = report;
    document.m_title = title;
    document.m_rows = rows;
    document.m_pageSize = report.pageUnits();
    // The order must match FontRole, because the role is used as the index.
    document.m_fonts = {report.title.font, report.key.font, report.description.font,
                        report.footer.font};

    // The template gives a height for rows and for the footer but no line spacing for the title,
    // so title lines are spaced by their font's height.
    std::array<double, FontCount> spacing{};
    for (int role = 0; role < FontCount; ++role) {
        const QFontMetricsF metrics(document.font(FontRole(role)), measuringDevice());
        spacing[size_t(role)] = metrics.height();
        // These cells must have the heights the items are placed with, or the text would sit too
        // high or too low. With a cell of 17, a font height of 15 and an ascent of 12, the
        // baseline lies (17 - 15) / 2 + 12 = 13 below the top of the cell.
        const double cell = role == TitleFont    ? metrics.height()
                            : role == FooterFont ? report.footerHeight
                                                 : report.lineHeight;
        document.m_baselines[size_t(role)] = (cell - metrics.height()) / 2 + metrics.ascent();
    }

    Composer composer(report, document.m_pages);
    composer.title(title, document.font(TitleFont), spacing[TitleFont]);
    const QFont keyFont = document.font(KeyFont);
    const QFont textFont = document.font(TextFont);
    Measurer keyMeasurer(keyFont);
    Measurer textMeasurer(textFont);
    // Must equal the width that Composer::row gives the text, which is inset by kPadding on both
    // sides of the frame.
    const double textWidth = report.description.width - 2 * kPadding;
    for (const ReportRows::Row &row : rows) {
        // A key as wide as its column would touch the box beside it.
        const QList<Line> key = wrap(row.key, keyMeasurer, report.key.width - kPadding);
        // A row with boxLines prints an empty box of that many lines, and its text is left out.
        const QList<Line> text =
            row.boxLines > 0 ? QList<Line>() : wrap(row.text, textMeasurer, textWidth);
        composer.row(key, text, row.boxLines, report.description.frame);
    }

    // Page numbers, now that the count is known.
    const QSizeF page = report.pageUnits();
    const QMarginsF margins = report.marginUnits();
    const double width = page.width() - margins.left() - margins.right();
    const double top = page.height() - margins.bottom() - report.footerHeight;
    const QFontMetricsF footerMetrics(document.font(FooterFont), measuringDevice());
    const QString pages = QString::number(document.m_pages.size());
    for (qsizetype i = 0; i < document.m_pages.size(); ++i) {
        // On page 2 of 5, "[Page]/[Pages]" becomes "2/5".
        QString text = report.footer.text;
        text.replace(u"[Pages]"_s, pages);
        text.replace(u"[Page]"_s, QString::number(i + 1));
        if (text.isEmpty())
            continue;
        const double textWidth = footerMetrics.horizontalAdvance(text);
        // A footer wider than the page starts at the left margin, as a title does.
        double x = margins.left();
        if (report.footer.alignment & Qt::AlignHCenter)
            x += qMax(0.0, (width - textWidth) / 2);
        else if (report.footer.alignment & Qt::AlignRight)
            x += qMax(0.0, width - textWidth);
        Item item;
        item.font = FooterFont;
        item.rect = QRectF(x, top, textWidth, report.footerHeight);
        item.text = text;
        document.m_pages[i].items.append(item);
    }
    return document;
}

void ReportDocument::paintPage(QPainter &painter, int index) const
{
    // An index outside the document draws nothing.
    if (index < 0 || index >= m_pages.size())
        return;
    // A painter without a device is treated as having 96 dots an inch, where font sizes stay as
    // they are in the template.
    const double dpi =
        painter.device() ? painter.device()->logicalDpiY() : ReportTemplate::UnitsPerInch;
    std::array<QFont, FontCount> fonts;
    for (int role = 0; role < FontCount; ++role)
        fonts[size_t(role)] = font(FontRole(role), dpi);
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(0.75);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // No role has this value, so the first text sets its font. After that the font is set only
    // when it changes, as neighbouring items often share one.
    int current = -1;
    for (const Item &item : m_pages[index].items) {
        if (item.kind == Item::Kind::Frame) {
            painter.drawRect(item.rect);
            continue;
        }
        if (item.font != current) {
            current = item.font;
            painter.setFont(fonts[size_t(current)]);
        }
        // drawText with a point takes the baseline, not the top of the cell, so the baseline found
        // in layOut is added.
        painter.drawText(QPointF(item.rect.left(), item.rect.top() + m_baselines[item.font]),
                         item.text);
    }
    painter.restore();
}

void ReportDocument::paintPageAtSize(QPainter &painter, int index) const
{
    const double dpi =
        painter.device() ? painter.device()->logicalDpiY() : ReportTemplate::UnitsPerInch;
    painter.save();
    // On a device of 600 dots an inch the factor is 6.25, so 96 units cover 600 dots.
    painter.scale(dpi / ReportTemplate::UnitsPerInch, dpi / ReportTemplate::UnitsPerInch);
    paintPage(painter, index);
    painter.restore();
}
