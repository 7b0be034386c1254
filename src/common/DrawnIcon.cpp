/*
 * Paints the two toolbar pictures with QPainter through an icon engine. drawnIcon() wraps a
 * DrawnIconEngine in a QIcon; pixmap() goes to scaledPixmap(), which calls paint(), and paint()
 * maps the 16 by 16 grid onto the asked rectangle before one of the two picture functions runs.
 * Those take their colours through shade(), which turns them grey for a disabled icon.
 */
#include "common/DrawnIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

// Colours of the enabled picture and their grey for a disabled button.
QColor shade(QColor colour, QIcon::Mode mode)
{
    if (mode != QIcon::Disabled)
        return colour;
    // qGray weighs red, green and blue 11, 16 and 5 out of 32, so the folder's 0xd9, 0x9a, 0x3e
    // becomes grey 161; alpha 150 lets the button show through.
    const int grey = qGray(colour.rgb());
    return QColor(grey, grey, grey, 150);
}

// Drawn on a 16 by 16 grid.
void paintOpenFolder(QPainter &p, QIcon::Mode mode)
{
    const QColor edge = shade(QColor(0x8a, 0x5a, 0x19), mode);
    p.setPen(QPen(edge, 1));
    p.setBrush(shade(QColor(0xd9, 0x9a, 0x3e), mode));
    p.drawPolygon(
        QPolygonF({{1.5, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(shade(QColor(0xff, 0xff, 0xff), mode));
    p.drawRect(QRectF(3, 6, 9, 3));
    p.setPen(QPen(edge, 1));
    p.setBrush(shade(QColor(0xf5, 0xc4, 0x6c), mode));
    // Drawn last, so that the front flap covers the lower part of the back and of the white sheet.
    p.drawPolygon(QPolygonF({{1.5, 13.5}, {4, 7.5}, {15, 7.5}, {13.5, 13.5}}));
}

void paintFloppy(QPainter &p, QIcon::Mode mode)
{
    p.setPen(QPen(shade(QColor(0x17, 0x33, 0x66), mode), 1));
    p.setBrush(shade(QColor(0x2f, 0x5d, 0xa8), mode));
    p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
    p.setPen(Qt::NoPen);
    // The metal shutter with its window, and the label.
    p.setBrush(shade(QColor(0xc8, 0xcd, 0xd4), mode));
    p.drawRect(QRectF(4, 2, 7, 4.5));
    p.setBrush(shade(QColor(0x17, 0x33, 0x66), mode));
    p.drawRect(QRectF(8.5, 2.75, 1.5, 3));
    p.setBrush(shade(QColor(0xff, 0xff, 0xff), mode));
    p.drawRect(QRectF(3.5, 8.5, 9, 5.5));
    p.setBrush(shade(QColor(0x9a, 0xa8, 0xc0), mode));
    p.drawRect(QRectF(5, 10, 6, 0.8));
    p.drawRect(QRectF(5, 11.8, 6, 0.8));
}

class DrawnIconEngine final : public QIconEngine
{
public:
    explicit DrawnIconEngine(DrawnPicture picture) : m_picture(picture) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const int side = qMin(rect.width(), rect.height());
        if (side <= 0)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Centres the square: in a 24 by 16 rectangle side is 16 and the shift is 4. It comes
        // before the scaling, so it counts in the caller's units.
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        if (m_picture == DrawnPicture::OpenFolder)
            paintOpenFolder(*painter, mode);
        else
            paintFloppy(*painter, mode);
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is changed and returned. The
            // ratio is set only after painting, because a painter on a pixmap of ratio 2 would
            // scale the picture a second time.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(), pixmap.size()), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DrawnIconEngine"); }
    QIconEngine *clone() const override { return new DrawnIconEngine(m_picture); }

private:
    DrawnPicture m_picture;
};

} // namespace

QIcon drawnIcon(DrawnPicture picture)
{
    // QIcon takes ownership of the engine.
    return QIcon(new DrawnIconEngine(picture));
}
