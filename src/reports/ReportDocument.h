#pragma once

#include "reports/ReportRows.h"
#include "reports/ReportTemplate.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>

class QPainter;

// A report laid out into pages once: every line of text and every frame placed on its page, in
// units of 1/96 inch from the page's top left corner. Painting only draws what is placed.
class ReportDocument
{
public:
    enum FontRole : quint8
    {
        TitleFont,
        KeyFont,
        TextFont,
        FooterFont,
        FontCount
    };

    struct Item
    {
        enum class Kind : quint8
        {
            Text,
            Frame
        };
        Kind kind = Kind::Text;
        FontRole font = TextFont;
        // Text: the line's cell, as wide as its text; Frame: the box.
        QRectF rect;
        QString text;
    };

    struct Page
    {
        QList<Item> items;
    };

    // Lays the rows out under the title. Text wraps at word boundaries, or anywhere in a word
    // wider than its column; a row that does not fit the rest of a page starts the next one, and
    // a row taller than a page goes on over as many pages as it needs.
    static ReportDocument layOut(const ReportTemplate &report, const QString &title,
                                 const QList<ReportRows::Row> &rows);

    QSizeF pageSize() const { return m_pageSize; }
    int pageCount() const { return int(m_pages.size()); }
    const Page &page(int index) const { return m_pages.at(index); }
    const QString &title() const { return m_title; }
    const QList<ReportRows::Row> &rows() const { return m_rows; }
    const ReportTemplate &reportTemplate() const { return m_template; }

    // Paints a page in units: the painter's transform maps units to its device. Fonts are sized
    // for the device's resolution, so that they come out in units too.
    void paintPage(QPainter &painter, int index) const;
    // The same at the page's printed size on the device (one unit is 1/96 inch of it).
    void paintPageAtSize(QPainter &painter, int index) const;

    QFont font(FontRole role, double deviceDpi = ReportTemplate::UnitsPerInch) const;

private:
    QSizeF m_pageSize;
    QList<Page> m_pages;
    QString m_title;
    QList<ReportRows::Row> m_rows;
    ReportTemplate m_template;
    std::array<ReportFont, FontCount> m_fonts;
    std::array<double, FontCount> m_baselines{};
};
