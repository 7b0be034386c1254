/*
 * Builds a panel that shows one line of text above up, down and close buttons, and adds it to the
 * body layout of the DragPanel handed in. Only Escape is wired here, to the close button; other
 * code reaches the buttons through the header's getters. The text is set separately from showing,
 * and showPanel() acts on the frame, not on this widget.
 */
#include "document/MovePanel.h"

#include "common/AccessibleTexts.h"
#include "common/DragPanel.h"
#include "common/LazyIcon.h"
#include "common/WidgetHints.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The button has an icon and no text, so the hint doubles as its accessible name.
QPushButton *arrowButton(const char *name, QStyle::StandardPixmap icon, const QString &hint,
                         QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // The panel is hidden until a move is asked for.
    button->setIcon(lazyStandardIcon(icon, button));
    applyHint(button, hint);
    button->setAccessibleName(hint);
    return button;
}

} // namespace

MovePanel::MovePanel(DragPanel *frame) : QWidget(frame), m_frame(frame)
{
    setObjectName(QStringLiteral("MovePanelBody"));
    applyHint(frame, QStringLiteral("Okno zmiany położenia sekcji lub klucza.|Okno zmiany "
                                    "położenia sekcji lub klucza.\r\nOkno można przesuwać."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("LDPlMove_Klucz"));
    m_line->setTextFormat(Qt::PlainText);
    m_line->setMinimumWidth(220);
    m_line->setAccessibleName(QStringLiteral("Przenoszona linia"));
    // Read as the line it moves, with the caption as its description.
    AccessibleTexts::readTextAsName(m_line);
    layout->addWidget(m_line);

    auto *buttons = new QHBoxLayout;
    m_up = arrowButton("BDPlMoveUp", QStyle::SP_ArrowUp, QStringLiteral("Przenieś do góry"), this);
    m_down =
        arrowButton("BDPlMoveDn", QStyle::SP_ArrowDown, QStringLiteral("Przenieś na dół."), this);
    m_close = new QPushButton(QStringLiteral("Zamknij"), this);
    m_close->setObjectName(QStringLiteral("BDPlMoveZamknij"));
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    frame->bodyLayout()->addWidget(this);

    // Works only while the focus is in the frame or a widget inside it. Going through click()
    // makes Escape do just what the button does, and nothing while the button is disabled.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), frame);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, m_close, &QPushButton::click);
}

void MovePanel::setLineText(const QString &text)
{
    m_line->setText(text);
    // A label with an accessible name of its own tells no reader that its text changed.
    QAccessibleEvent changed(m_line, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

QString MovePanel::lineText() const
{
    return m_line->text();
}

void MovePanel::showPanel()
{
    // Each call fits the frame to its present contents and returns it to this spot in its parent,
    // even after it was dragged away.
    m_frame->adjustSize();
    m_frame->move(132, 72);
    m_frame->show();
    m_frame->raise();
}
