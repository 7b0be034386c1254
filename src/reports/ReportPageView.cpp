/*
 * Shows one page of a report as paper on a desk, at a chosen zoom. The setters store the state and
 * ask for a repaint, and paintEvent draws from that state. A new document or zoom also resizes the
 * widget to sizeHint.
 */
#include "reports/ReportPageView.h"

#include "reports/ReportDocument.h"

#include <QPainter>
#include <cmath>

ReportPageView::ReportPageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportPage"));
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::setDocument(std::shared_ptr<const ReportDocument> document)
{
    m_document = std::move(document);
    m_page = 0;
    // The mark is in units of the page shown before, so it must not carry over.
    m_highlight = QRectF();
    updateGeometry();
    resize(sizeHint());
    update();
}

void ReportPageView::setPage(int index)
{
    m_page = index;
    m_highlight = QRectF();
    update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = zoom;
    updateGeometry();
    resize(sizeHint());
    update();
}

void ReportPageView::setHighlight(const QRectF &rect)
{
    m_highlight = rect;
    update();
}

double ReportPageView::scale() const
{
    return m_zoom * logicalDpiY() / ReportTemplate::UnitsPerInch;
}

QRect ReportPageView::toWidget(const QRectF &units) const
{
    const double s = scale();
    return QRectF(kDesk + units.left() * s, kDesk + units.top() * s, units.width() * s,
                  units.height() * s)
        .toAlignedRect();
}

QSize ReportPageView::sizeHint() const
{
    if (!m_document)
        return QSize(2 * kDesk, 2 * kDesk);
    const double s = scale();
    return QSize(int(std::ceil(m_document->pageSize().width() * s)) + 2 * kDesk,
                 int(std::ceil(m_document->pageSize().height() * s)) + 2 * kDesk);
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (!m_document || m_page < 0 || m_page >= m_document->pageCount())
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRect paper = toWidget(QRectF(QPointF(0, 0), m_document->pageSize()));
    painter.fillRect(paper.translated(3, 3), palette().color(QPalette::Dark));
    painter.fillRect(paper, Qt::white);
    painter.translate(kDesk, kDesk);
    painter.scale(scale(), scale());
    // Painted before the page, so the text stays readable on top of the mark.
    if (!m_highlight.isEmpty())
        painter.fillRect(m_highlight, QColor(255, 230, 0));
    m_document->paintPage(painter, m_page);
}
