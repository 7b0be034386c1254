/*
 * Draws a label's text shortened in the middle to fit its width, while text() keeps the full
 * string. The size hints cap the width so that long text does not stretch a layout, and the
 * tooltip shows the full text unless one was set.
 */
#include "common/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    // A path of any length asks for no more than a short one would.
    const QSize full = QLabel::sizeHint();
    // With an average character width of 7 the cap is 210: text needing 900 asks for 210, text
    // needing 90 still asks for 90.
    return {qMin(full.width(), fontMetrics().averageCharWidth() * 30), full.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize full = QLabel::minimumSizeHint();
    return {qMin(full.width(), fontMetrics().averageCharWidth() * 8), full.height()};
}

bool ElidedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (text().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    // Goes to QFrame, not QLabel, which would also paint the full text.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), shownText(),
                          foregroundRole());
}
