#pragma once

#include "common/DragPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

// The texts a user reads on a window, object by object: what a language file has to name.

// The object the language file names for this one, or nullptr for Qt's own parts and for parts
// whose text belongs to a named owner (the title strip of a panel, a menu's own action).
inline bool isOwnedText(const QObject *object, const QWidget *window)
{
    for (const QObject *up = object; up && up != window; up = up->parent()) {
        auto *widget = qobject_cast<const QWidget *>(up);
        if (widget && widget->isWindow() && widget->windowType() != Qt::Popup)
            return true; // a window of its own, with its own element
    }
    if (auto *toolbar = qobject_cast<const QToolBar *>(object->parent())) {
        if (toolbar->toggleViewAction() == object)
            return true;
    }
    if (qstrcmp(object->metaObject()->className(), "QLineEditIconButton") == 0)
        return true; // shows its action's texts
    if (auto *button = qobject_cast<const QToolButton *>(object)) {
        if (button->defaultAction())
            return true; // a tool bar button shows its action's texts
    }
    if (auto *label = qobject_cast<const QLabel *>(object)) {
        if (Qt::mightBeRichText(label->text()))
            return true; // links are addresses, not texts
    }
    for (const QObject *up = object->parent(); up; up = up->parent()) {
        if (qobject_cast<const QDialogButtonBox *>(up))
            return true; // Qt's standard buttons follow Qt's translations
    }
    if (auto *label = qobject_cast<const QLabel *>(object)) {
        auto *panel = qobject_cast<const DragPanel *>(label->parent());
        if (panel && panel->titleStrip() == label)
            return true;
    }
    if (auto *action = qobject_cast<const QAction *>(object)) {
        if (action->menu())
            return true;
    }
    return object->objectName().startsWith(QStringLiteral("qt_")) ||
           object->objectName().startsWith(QStringLiteral("_q_"));
}

inline QString captionOf(const QObject *object)
{
    if (auto *menu = qobject_cast<const QMenu *>(object))
        return menu->title();
    if (auto *action = qobject_cast<const QAction *>(object))
        return action->isSeparator() ? QString() : action->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(object))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(object))
        return label->text();
    if (auto *group = qobject_cast<const QGroupBox *>(object))
        return group->title();
    if (auto *panel = qobject_cast<const DragPanel *>(object))
        return panel->titleStrip()->text();
    if (auto *widget = qobject_cast<const QWidget *>(object)) {
        if (widget->isWindow())
            return widget->windowTitle();
        auto *pages = qobject_cast<const QStackedWidget *>(widget->parentWidget());
        auto *tabs = pages ? qobject_cast<const QTabWidget *>(pages->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(const_cast<QWidget *>(widget)) >= 0)
            return tabs->tabText(tabs->indexOf(const_cast<QWidget *>(widget)));
    }
    return {};
}

// The short hint, where the control has a hint of its own.
inline QString hintOf(const QObject *object)
{
    if (auto *menu = qobject_cast<const QMenu *>(object))
        object = menu->menuAction();
    if (auto *action = qobject_cast<const QAction *>(object))
        return action->statusTip().isEmpty() && action->whatsThis().isEmpty()
                   ? QString()
                   : action->toolTip() + u'|' + action->whatsThis();
    if (auto *widget = qobject_cast<const QWidget *>(object))
        return widget->whatsThis().isEmpty() ? widget->toolTip()
                                             : widget->toolTip() + u'|' + widget->whatsThis();
    return {};
}

// An accessible name that is neither the caption nor the short hint, so it needs its own text.
inline QString accessibleNameOf(const QObject *object)
{
    auto *widget = qobject_cast<const QWidget *>(object);
    if (!widget || qobject_cast<const QMenu *>(object))
        return {};
    const QString name = widget->accessibleName();
    if (name.isEmpty() || name == widget->toolTip() || name == captionOf(object))
        return {};
    return name;
}

struct ObjectTexts
{
    QString caption;
    QString hint;
    QString accessibleName;
    bool isEmpty() const { return caption.isEmpty() && hint.isEmpty() && accessibleName.isEmpty(); }
};

// Every object of the window that shows a text, with the window itself first; the key is the
// object name, or a description of an unnamed object that a file cannot reach.
inline QList<std::pair<QString, ObjectTexts>> textsOf(QWidget *window)
{
    QList<std::pair<QString, ObjectTexts>> texts;
    QList<QObject *> objects{window};
    objects += window->findChildren<QObject *>();
    for (QObject *object : objects) {
        if (object != window && isOwnedText(object, window))
            continue;
        ObjectTexts entry{captionOf(object), hintOf(object), accessibleNameOf(object)};
        if (entry.isEmpty())
            continue;
        QString name = object->objectName();
        if (name.isEmpty())
            name = QStringLiteral("(unnamed %1 \"%2\" in %3)")
                       .arg(QLatin1String(object->metaObject()->className()),
                            entry.caption + entry.hint,
                            object->parent() ? object->parent()->objectName() : QString());
        texts.append({name, entry});
    }
    return texts;
}

// Every text property a user may read, for comparing a window before and after a translation.
inline QMap<QString, QString> allTextsOf(QWidget *window)
{
    QMap<QString, QString> texts;
    QList<QObject *> objects{window};
    objects += window->findChildren<QObject *>();
    int unnamed = 0;
    for (QObject *object : objects) {
        const QString key = object->objectName().isEmpty()
                                ? QStringLiteral("#%1 %2").arg(++unnamed).arg(
                                      QLatin1String(object->metaObject()->className()))
                                : object->objectName();
        auto put = [&](const QString &property, const QString &value) {
            if (!value.isEmpty())
                texts.insert(key + u'.' + property, value);
        };
        put(QStringLiteral("caption"), captionOf(object));
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            put(QStringLiteral("toolTip"), widget->toolTip());
            put(QStringLiteral("statusTip"), widget->statusTip());
            put(QStringLiteral("whatsThis"), widget->whatsThis());
            put(QStringLiteral("accessibleName"), widget->accessibleName());
            put(QStringLiteral("accessibleDescription"), widget->accessibleDescription());
            put(QStringLiteral("windowTitle"), widget->windowTitle());
        }
        if (auto *action = qobject_cast<QAction *>(object)) {
            put(QStringLiteral("toolTip"), action->toolTip());
            put(QStringLiteral("statusTip"), action->statusTip());
            put(QStringLiteral("whatsThis"), action->whatsThis());
            put(QStringLiteral("shortcut"), action->shortcut().toString());
        }
        if (auto *edit = qobject_cast<QLineEdit *>(object)) {
            put(QStringLiteral("text"), edit->text());
            put(QStringLiteral("placeholderText"), edit->placeholderText());
        }
        if (auto *box = qobject_cast<QComboBox *>(object)) {
            for (int i = 0; i < box->count(); ++i)
                put(QStringLiteral("item") + QString::number(i), box->itemText(i));
        }
    }
    return texts;
}
