#pragma once

#include <QIcon>
#include <QProxyStyle>
#include <QStyle>
#include <functional>

class QWidget;

// An icon that is made only when it is first drawn or measured: the buttons of a hidden panel
// and the items of a closed menu cost nothing at start-up.
QIcon lazyIcon(std::function<QIcon()> make);
// One of the style's own icons, so made; the style is the widget's while it lives, the
// application's after.
QIcon lazyStandardIcon(QStyle::StandardPixmap which, const QWidget *widget);

// The application's style with its own icons made only when first drawn: Qt's menu bar and
// toolbar ask for the picture of their overflow button, which shows only in a narrow window.
class LazyIconStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
