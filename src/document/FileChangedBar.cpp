/*
 * Builds a framed, pale yellow strip holding a wrapping message label and two buttons. It connects
 * nothing itself: the code that owns the behaviour sets the text, handles the clicks and shows or
 * hides it.
 */
#include "document/FileChangedBar.h"

#include "common/ObjectNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FileChangedBar::FileChangedBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(ObjectNames::PanelZmianaPliku);
    setFrameShape(QFrame::StyledPanel);
    // A child widget leaves its Window colour unpainted without this, so the yellow set below
    // would not show.
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc2));
    look.setColor(QPalette::WindowText, Qt::black);
    setPalette(look);
    setAccessibleName(QStringLiteral("Zmiana pliku na dysku"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    m_text = new QLabel(this);
    m_text->setObjectName(ObjectNames::LZmianaPliku);
    m_text->setWordWrap(true);
    layout->addWidget(m_text, 1);
    m_reload = new QPushButton(QStringLiteral("Wczytaj ponownie"), this);
    m_reload->setObjectName(ObjectNames::BWczytajPonownie);
    layout->addWidget(m_reload);
    m_keep = new QPushButton(QStringLiteral("Zostaw"), this);
    m_keep->setObjectName(ObjectNames::BZostaw);
    layout->addWidget(m_keep);
    // A child widget appears with its parent unless hidden explicitly.
    hide();
}
