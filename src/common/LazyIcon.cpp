/*
 * Puts off making an icon until something paints or measures it. lazyIcon() wraps the given
 * function in a LazyIconEngine, whose drawing and size methods go through icon(); the first such
 * call runs the function and keeps the result in a State shared by the engine's clones.
 * lazyStandardIcon() and LazyIconStyle build on it with functions that ask a style for its icon
 * later, so they hold widgets and styles by QPointer in case these are gone by then.
 */
#include "common/LazyIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <memory>

namespace {

class LazyIconEngine final : public QIconEngine
{
public:
    explicit LazyIconEngine(std::function<QIcon()> make)
        : m_state(std::make_shared<State>(State{std::move(make), {}}))
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // QIcon::pixmap takes the scale second, unlike this method.
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Asked by every button that lays itself out: answered without making the icon.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("LazyIconEngine"); }
    // Copies share what is made, so it is made once.
    QIconEngine *clone() const override { return new LazyIconEngine(*this); }

private:
    struct State
    {
        std::function<QIcon()> make;
        QIcon icon;
    };

    const QIcon &icon()
    {
        // exchange empties make before the function runs, so it runs once even if it asks for this
        // icon again, and what it captured is let go afterwards.
        if (m_state->make)
            m_state->icon = std::exchange(m_state->make, nullptr)();
        return m_state->icon;
    }

    std::shared_ptr<State> m_state;
};

} // namespace

QIcon lazyIcon(std::function<QIcon()> make)
{
    return QIcon(new LazyIconEngine(std::move(make)));
}

QIcon lazyStandardIcon(QStyle::StandardPixmap which, const QWidget *widget)
{
    return lazyIcon([which, widget = QPointer<const QWidget>(widget)] {
        const QStyle *style = widget ? widget->style() : QApplication::style();
        return style->standardIcon(which, nullptr, widget.data());
    });
}

QIcon LazyIconStyle::standardIcon(StandardPixmap which, const QStyleOption *option,
                                  const QWidget *widget) const
{
    // Of an option only a plain one is kept, as its layout direction (which way an arrow
    // points); one that describes a control is used at once.
    if (option && option->type != QStyleOption::SO_Default)
        return QProxyStyle::standardIcon(which, option, widget);
    // The option belongs to the caller and may be gone at the first draw, so its direction is
    // copied.
    QStyleOption kept;
    if (option)
        kept.direction = option->direction;
    return lazyIcon([style = QPointer<const LazyIconStyle>(this), which, kept,
                     hasOption = option != nullptr, widget = QPointer<const QWidget>(widget)] {
        const QStyleOption *used = hasOption ? &kept : nullptr;
        // The qualified call skips this class's override, which would only hand back another lazy
        // icon.
        if (style)
            return style->QProxyStyle::standardIcon(which, used, widget.data());
        return QApplication::style()->standardIcon(which, used, widget.data());
    });
}
