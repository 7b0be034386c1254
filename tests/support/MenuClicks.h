#pragma once

#include <QMenu>
#include <QTest>
#include <QTimer>

// Clicks target in menu once the menu shows, as a user clicks what appears: a menu opened by a
// click may run a loop of its own. The polling timer is owner's child.
inline void clickWhenShown(QObject *owner, QMenu *menu, QAction *target)
{
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [menu, target, poll] {
        if (!menu->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(target).center());
    });
    poll->start(10);
}
