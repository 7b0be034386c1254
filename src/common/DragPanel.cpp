/*
 * Builds a framed panel that the user moves by its title label. The constructor makes the panel an
 * event filter on that label, so eventFilter sees the label's mouse events first. A left press
 * stores the grab point and sets m_dragging, moves shift the panel while the flag is set, and a
 * release clears it.
 */
#include "common/DragPanel.h"

#include "common/AccessibleTexts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

DragPanel::DragPanel(const QString &title, QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setCursor(Qt::SizeAllCursor);
    m_title->setAutoFillBackground(true);
    m_title->setContentsMargins(4, 2, 4, 2);
    QPalette strip = m_title->palette();
    strip.setColor(QPalette::Window, QColor(0, 0, 128));
    strip.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(strip);
    m_title->installEventFilter(this);
    AccessibleTexts::nameAfter(this, m_title);
    layout->addWidget(m_title);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(m_body, 1);
}

bool DragPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_title)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // Pointer position relative to the panel's corner; subtracting it on each move keeps
            // the same spot under the pointer instead of jumping the corner there.
            m_grabOffset = mapFromGlobal(mouse->globalPosition().toPoint());
            raise();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!m_dragging || !parentWidget())
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        QPoint topLeft =
            parentWidget()->mapFromGlobal(mouse->globalPosition().toPoint()) - m_grabOffset;
        const QSize room = parentWidget()->size() - size();
        // With a parent 800 wide and a panel 200 wide, x is held to 0..600, so 650 becomes 600. A
        // panel wider than its parent gives negative room, which qMax turns into 0, pinning it to
        // the left edge.
        topLeft.setX(qBound(0, topLeft.x(), qMax(0, room.width())));
        topLeft.setY(qBound(0, topLeft.y(), qMax(0, room.height())));
        move(topLeft);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
