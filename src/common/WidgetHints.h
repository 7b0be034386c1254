#pragma once

#include <QString>

class QAction;
class QWidget;

// Gives a control its two-part hint: the short hint as tool tip and status tip, the long one as
// what's-this help, and the short hint as accessible description.
void applyHint(QWidget *widget, const QString &hint);
void applyHint(QAction *action, const QString &hint);
