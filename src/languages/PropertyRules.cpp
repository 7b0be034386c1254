#include "languages/PropertyRules.h"

#include "common/DragPanel.h"
#include "common/WidgetHints.h"
#include "languages/LanguageFile.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace PropertyRules {

namespace {

// The Qt properties a file may set besides the mapped ones: texts that name no file, address or
// style, and a label's alignment. Nothing that limits, hides or disables a control.
constexpr QStringView kTextProperties[] = {
    u"toolTip",         u"statusTip", u"whatsThis", u"accessibleName", u"accessibleDescription",
    u"placeholderText", u"iconText",  u"prefix",    u"suffix",         u"specialValueText",
};

// Texts the program declares on its own objects (a browse dialog's title and filter).
constexpr QStringView kDeclaredTexts[] = {u"DialogTitle", u"Filter"};

// Set by the program on the commands it hides until they work; a file may show or enable those.
constexpr char kMayShow[] = "_zantix_mayShow";

// A font a file sets stays readable and leaves the window on the screen.
constexpr int kFontPointsMin = 6;

constexpr int kFontPointsMax = 28;

constexpr int kFontPixelsMin = 8;

constexpr int kFontPixelsMax = 40;

std::optional<bool> parseBool(const QString &value)
{
    const QString text = value.trimmed();
    if (isNamed(text, u"True"))
        return true;
    if (isNamed(text, u"False"))
        return false;
    if (const std::optional<int> number = parseInt(text))
        return *number != 0;
    return std::nullopt;
}

// An enumeration by number or by name; a set as "[a,b]" (or "a|b").
std::optional<int> parseEnum(const QMetaEnum &meta, const QString &value)
{
    if (const std::optional<int> number = parseInt(value))
        return number;
    QString text = value.trimmed();
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    QStringList names{text};
    if (meta.isFlag()) {
        text.replace(u'|', u',');
        names = text.split(u',', Qt::SkipEmptyParts);
    }
    if (names.isEmpty() || names.first().trimmed().isEmpty())
        return meta.isFlag() ? std::optional<int>(0) : std::nullopt;
    int result = 0;
    for (const QString &name : names) {
        bool found = false;
        for (int i = 0; i < meta.keyCount() && !found; ++i) {
            if (isNamed(QLatin1String(meta.key(i)), name.trimmed())) {
                result |= meta.value(i);
                found = true;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return result;
}

void setCaptionOnly(QObject *object, const QString &text)
{
    if (auto *menu = qobject_cast<QMenu *>(object))
        menu->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(object)) {
        // A tool tip that repeated the caption follows it.
        const bool followTip = action->toolTip() == QString(action->text()).remove(u'&');
        action->setText(text);
        if (followTip)
            action->setToolTip(QString(text).remove(u'&'));
    } else if (auto *button = qobject_cast<QAbstractButton *>(object))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(object)) {
        // Links and pictures are the program's own: a file neither adds nor changes them.
        if (Qt::mightBeRichText(label->text()) || !label->pixmap().isNull())
            return;
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(object))
        group->setTitle(text);
    else if (auto *panel = qobject_cast<DragPanel *>(object))
        panel->titleStrip()->setText(text);
    else if (auto *widget = qobject_cast<QWidget *>(object)) {
        auto *pages = qobject_cast<QStackedWidget *>(widget->parentWidget());
        auto *tabs = pages ? qobject_cast<QTabWidget *>(pages->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(widget) >= 0)
            tabs->setTabText(tabs->indexOf(widget), text);
        else if (widget->isWindow() || qobject_cast<QDockWidget *>(widget))
            widget->setWindowTitle(text);
    }
}

void setHint(QObject *object, const QString &hint)
{
    if (auto *menu = qobject_cast<QMenu *>(object))
        object = menu->menuAction();
    if (auto *action = qobject_cast<QAction *>(object)) {
        applyHint(action, hint);
    } else if (auto *widget = qobject_cast<QWidget *>(object)) {
        // Accessible texts that repeated the old short hint follow the new one.
        const QString oldShort = widget->toolTip();
        const bool followName = !oldShort.isEmpty() && widget->accessibleName() == oldShort;
        if (widget->accessibleDescription() == oldShort)
            widget->setAccessibleDescription(QString());
        applyHint(widget, hint);
        if (followName)
            widget->setAccessibleName(widget->toolTip());
    }
}

void setText(QObject *object, const QString &text)
{
    if (qobject_cast<QLabel *>(object) || qobject_cast<QAbstractButton *>(object))
        setCaption(object, text);
}

// The writable property of a class by its name in any letter case; -1 when it has none. Kept, as
// the same few names come for every control.
int propertyIndex(const QMetaObject *meta, const QString &name)
{
    static QHash<std::pair<const QMetaObject *, QString>, int> known;
    const std::pair<const QMetaObject *, QString> key{meta, name.toLower()};
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    int index = -1;
    for (int i = 0; i < meta->propertyCount() && index < 0; ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable() && isNamed(QLatin1String(property.name()), name))
            index = i;
    }
    known.insert(key, index);
    return index;
}

bool listed(QStringView name, const auto &names)
{
    return std::any_of(std::begin(names), std::end(names), [name](QStringView listedName) {
        return isNamed(name.toString(), listedName);
    });
}

// A text the program declared on the object itself, a text property of Qt's, or a label's
// alignment; anything else a file names is skipped.
void setDeclaredProperty(QObject *object, const QString &name, const QString &value)
{
    if (listed(name, kDeclaredTexts)) {
        for (const QByteArray &dynamic : object->dynamicPropertyNames()) {
            if (isNamed(QString::fromLatin1(dynamic), name) &&
                object->property(dynamic.constData()).typeId() == QMetaType::QString) {
                object->setProperty(dynamic.constData(), propertyText(value));
                return;
            }
        }
    }
    const int index = propertyIndex(object->metaObject(), name);
    if (index < 0)
        return;
    const QMetaProperty property = object->metaObject()->property(index);
    const QLatin1String qtName(property.name());
    if (property.typeId() == QMetaType::QString && listed(QString(qtName), kTextProperties)) {
        property.write(object, propertyText(value));
    } else if (qtName == QLatin1String("alignment") && qobject_cast<QLabel *>(object) &&
               property.isEnumType()) {
        if (const std::optional<int> number = parseEnum(property.enumerator(), value))
            property.write(object, *number);
    }
}

// The window an object's keys act in: its own, or the one a pop-up menu opens over.
QWidget *windowOf(QObject *object)
{
    for (; object; object = object->parent()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget && widget->isWindow() && widget->windowType() != Qt::Popup)
            return widget;
    }
    return nullptr;
}

QList<QKeySequence> keysInUse(QWidget *window, const QObject *except)
{
    QList<QKeySequence> keys;
    if (!window)
        return keys;
    QList<QAction *> actions = window->findChildren<QAction *>();
    actions += window->actions();
    for (const QAction *action : std::as_const(actions))
        if (action != except)
            keys += action->shortcuts();
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>())
        keys += shortcut->keys();
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button != except && !button->shortcut().isEmpty())
            keys += button->shortcut();
    return keys;
}

// A command keeps keys of its own: a file neither takes them away, nor gives it Return, Escape
// or Tab, which the dialogs and editors answer, nor the keys of another command.
bool acceptableKeys(QObject *object, const QKeySequence &keys)
{
    if (keys.isEmpty())
        return false;
    for (int i = 0; i < keys.count(); ++i) {
        const Qt::Key key = keys[i].key();
        if (key == Qt::Key_unknown || key == Qt::Key_Return || key == Qt::Key_Enter ||
            key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
    }
    const QList<QKeySequence> taken = keysInUse(windowOf(object), object);
    return std::none_of(taken.cbegin(), taken.cend(), [&keys](const QKeySequence &other) {
        return !other.isEmpty() && (keys.matches(other) != QKeySequence::NoMatch ||
                                    other.matches(keys) != QKeySequence::NoMatch);
    });
}

bool mayShow(QObject *object)
{
    if (auto *menu = qobject_cast<QMenu *>(object))
        object = menu->menuAction();
    return object && object->property(kMayShow).toBool();
}

// A colour as the files write it: a number (0x00BBGGRR, as Windows keeps it) or "#rrggbb".
std::optional<QColor> parseColour(const QString &value)
{
    const QString text = value.trimmed();
    if (text.startsWith(u'#')) {
        const QColor colour = QColor::fromString(text);
        return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
    }
    bool ok = false;
    const qlonglong number =
        text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    if (!ok || number < 0 || number > 0xFFFFFF)
        return std::nullopt;
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

} // namespace

bool isNamed(const QString &name, QStringView other)
{
    return name.compare(other, Qt::CaseInsensitive) == 0;
}

std::optional<int> parseInt(const QString &value)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QRect screenArea(const QWidget *widget)
{
    const QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A hidden panel fits itself and lays out what it holds when it shows: measuring them now would
// lay out the panel and load their fonts at every start.
bool inHiddenPanel(const QWidget *widget)
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (qobject_cast<const DragPanel *>(widget) && widget->isHidden())
            return true;
    }
    return false;
}

// A control sized to its text, as controls placed by hand are, grows or shrinks with the new one.
void setCaption(QObject *object, const QString &text)
{
    auto *widget = qobject_cast<QWidget *>(object);
    const bool fitted = widget && !widget->isWindow() && !qobject_cast<QMenu *>(widget) &&
                        !inHiddenPanel(widget) && widget->size() == widget->sizeHint();
    setCaptionOnly(object, text);
    if (fitted)
        widget->adjustSize();
}

// What the user types is never a translation: input controls take no text, lines or limits.
bool isInputControl(const QObject *object)
{
    if (qobject_cast<const QLineEdit *>(object) || qobject_cast<const QAbstractSpinBox *>(object))
        return true;
    // A memo holds a description or a template, read-only only while none is open.
    if (qobject_cast<const QPlainTextEdit *>(object) || qobject_cast<const QTextEdit *>(object))
        return true;
    if (auto *box = qobject_cast<const QComboBox *>(object))
        return box->isEditable();
    return false;
}

void setProperty(QObject *object, const QString &name, const QString &value)
{
    if (isNamed(name, u"Caption")) {
        setCaption(object, propertyText(value));
    } else if (isNamed(name, u"Hint")) {
        setHint(object, propertyText(value));
    } else if (isNamed(name, u"Text")) {
        setText(object, propertyText(value));
    } else if (isNamed(name, u"Title") &&
               (qobject_cast<QGroupBox *>(object) || qobject_cast<QMenu *>(object) ||
                qobject_cast<DragPanel *>(object))) {
        setCaption(object, propertyText(value));
    } else if (isNamed(name, u"Visible") || isNamed(name, u"Enabled")) {
        // Only commands the program hides until they work; a file never hides a control, nor
        // opens a window.
        const std::optional<bool> flag = parseBool(value);
        if (!flag || !mayShow(object))
            return;
        QAction *action = qobject_cast<QAction *>(object);
        if (auto *menu = qobject_cast<QMenu *>(object))
            action = menu->menuAction();
        if (isNamed(name, u"Visible"))
            action->setVisible(*flag);
        else
            action->setEnabled(*flag);
    } else if (isNamed(name, u"ShortCut")) {
        const QKeySequence keys = QKeySequence::fromString(value, QKeySequence::PortableText);
        auto *action = qobject_cast<QAction *>(object);
        auto *button = qobject_cast<QAbstractButton *>(object);
        if ((!action && !button) || !acceptableKeys(object, keys))
            return;
        if (action)
            action->setShortcut(keys);
        else
            button->setShortcut(keys);
    } else if (!isNamed(name, u"Name")) {
        setDeclaredProperty(object, name, value);
    }
}

void setFont(QWidget *widget, const LanguageElement &element)
{
    QFont font = widget->font();
    for (const auto &[name, value] : element.attributes) {
        if (isNamed(name, u"Name")) {
            font.setFamily(value.trimmed());
        } else if (isNamed(name, u"Size")) {
            const std::optional<int> size = parseInt(value);
            if (size && *size >= kFontPointsMin && *size <= kFontPointsMax)
                font.setPointSize(*size);
        } else if (isNamed(name, u"Height")) {
            // Negative, as the files write it, for the height of the letters alone.
            const std::optional<int> height = parseInt(value);
            if (height && std::abs(*height) >= kFontPixelsMin &&
                std::abs(*height) <= kFontPixelsMax)
                font.setPixelSize(std::abs(*height));
        } else if (isNamed(name, u"Style")) {
            const QString style = value.toLower();
            font.setBold(style.contains(QStringLiteral("fsbold")));
            font.setItalic(style.contains(QStringLiteral("fsitalic")));
            font.setUnderline(style.contains(QStringLiteral("fsunderline")));
            font.setStrikeOut(style.contains(QStringLiteral("fsstrikeout")));
        } else if (isNamed(name, u"Color")) {
            if (const std::optional<QColor> colour = parseColour(value)) {
                QPalette palette = widget->palette();
                palette.setColor(QPalette::WindowText, *colour);
                palette.setColor(QPalette::Text, *colour);
                palette.setColor(QPalette::ButtonText, *colour);
                widget->setPalette(palette);
            }
        }
    }
    widget->setFont(font);
}

void allowShowing(QObject *command)
{
    command->setProperty(kMayShow, true);
}

} // namespace PropertyRules
