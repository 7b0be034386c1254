#pragma once

#include <QRectF>
#include <QWidget>
#include <memory>

class ReportDocument;

// One page of a prepared report at a zoom factor, on a grey desk.
class ReportPageView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesk = 12;

    explicit ReportPageView(QWidget *parent = nullptr);

    void setDocument(std::shared_ptr<const ReportDocument> document);
    void setPage(int index);
    int page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // A found text, in units of the shown page; empty for none.
    void setHighlight(const QRectF &rect);
    // Where a rectangle of the page lies in the widget.
    QRect toWidget(const QRectF &units) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double scale() const;

    std::shared_ptr<const ReportDocument> m_document;
    int m_page = 0;
    double m_zoom = 1;
    QRectF m_highlight;
};
