/*
 * Splits one hint text into its parts and spreads them over the Qt properties of a widget or an
 * action.
 */
#include "common/WidgetHints.h"

#include "common/HintText.h"

#include <QAction>
#include <QWidget>

void applyHint(QWidget *widget, const QString &hint)
{
    const HintText parts = HintText::parse(hint);
    widget->setToolTip(parts.shortHint);
    widget->setStatusTip(parts.shortHint);
    widget->setWhatsThis(parts.whatsThisHtml());
    // A description set before the call is kept.
    if (widget->accessibleDescription().isEmpty())
        widget->setAccessibleDescription(parts.shortHint);
}

void applyHint(QAction *action, const QString &hint)
{
    const HintText parts = HintText::parse(hint);
    action->setToolTip(parts.shortHint);
    action->setStatusTip(parts.shortHint);
    action->setWhatsThis(parts.whatsThisHtml());
}
