/*
 * Gives chosen widgets their own accessible interfaces, which decide what a screen reader is told.
 * The public functions mark a widget with a dynamic property, and the factory reads that mark when
 * Qt next asks for an interface. Each function installs the factory, sets the mark and then drops
 * the cached interface, in that order, so the next query finds the mark in place. Texts are
 * fetched from the widgets at query time, so later changes need no further call.
 */
#include "common/AccessibleTexts.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

namespace {

const char kTextAsName[] = "zantixTextAsName";
const char kNamedAfter[] = "zantixNamedAfter";
const char kOwnName[] = "zantixOwnName";

QString plainText(const QLabel *label)
{
    QString text = label->text();
    // Messages end their lines in a lone CR, which a reader would spell out.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CRLF has to be replaced first: with this step alone, "A\r\nB" would end up with two line
    // breaks instead of one.
    text.replace(u'\r', u'\n');
    return text.trimmed();
}

class ValueLabelAccess final : public QAccessibleWidget
{
public:
    explicit ValueLabelAccess(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        auto *label = static_cast<QLabel *>(widget());
        const QString caption = label->accessibleName();
        switch (t) {
        case QAccessible::Name: {
            const QString shown = plainText(label);
            // Text made only of whitespace is trimmed to nothing, so it falls back to the caption
            // too.
            return shown.isEmpty() ? caption : shown;
        }
        case QAccessible::Description:
            return caption;
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

class NamedWidgetAccess final : public QAccessibleWidget
{
public:
    NamedWidgetAccess(QWidget *widget, QAccessible::Role role, QLabel *title)
        : QAccessibleWidget(widget, role), m_title(title)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_title ? plainText(m_title) : widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }

private:
    // Turns null when the title label is destroyed; text() then answers with the widget's
    // accessible name, as it does when no title was given.
    QPointer<QLabel> m_title;
};

// The first matching mark wins, in the order tested here. Null for an unmarked widget lets Qt go
// on to its other factories.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (auto *label = qobject_cast<QLabel *>(widget);
        label && label->property(kTextAsName).toBool())
        return new ValueLabelAccess(label);
    if (auto *title = qobject_cast<QLabel *>(widget->property(kNamedAfter).value<QObject *>()))
        return new NamedWidgetAccess(widget, QAccessible::Grouping, title);
    if (widget->property(kOwnName).toBool())
        return new NamedWidgetAccess(
            widget, widget->inherits("QToolBar") ? QAccessible::ToolBar : QAccessible::Client,
            nullptr);
    return nullptr;
}

// Setting an accessible name makes Qt build the widget's interface at once; built before the
// property was set, it would keep reading the caption.
void forgetInterface(QWidget *widget)
{
    if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

void installFactory()
{
    // The initialiser runs once, on the first call from whichever public function comes first.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

namespace AccessibleTexts {

void readTextAsName(QLabel *label)
{
    installFactory();
    label->setProperty(kTextAsName, true);
    forgetInterface(label);
}

void nameAfter(QWidget *widget, QLabel *title)
{
    installFactory();
    widget->setProperty(kNamedAfter, QVariant::fromValue<QObject *>(title));
    forgetInterface(widget);
}

void nameByAccessibleName(QWidget *widget)
{
    installFactory();
    widget->setProperty(kOwnName, true);
    forgetInterface(widget);
}

} // namespace AccessibleTexts
