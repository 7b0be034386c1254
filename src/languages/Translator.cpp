#include "languages/Translator.h"

#include "common/WidgetHints.h"
#include "languages/LanguageFile.h"
#include "languages/PropertyRules.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <memory>

namespace {

using PropertyRules::isNamed;
using PropertyRules::parseInt;
using PropertyRules::setProperty;

// An object name that hashes and compares without regard to letter case, with no folded copy.
struct NameKey
{
    QString name;
    bool operator==(const NameKey &other) const
    {
        return name.compare(other.name, Qt::CaseInsensitive) == 0;
    }
};

// Has to agree with operator==, or a lookup would search the wrong bucket. Capitals A to Z are
// folded by adding 32, so with seed 0 both "Ab" and "aB" give 97 * 31 + 98 = 3105.
size_t qHash(const NameKey &key, size_t seed = 0)
{
    size_t hash = seed;
    for (const QChar c : key.name) {
        const char16_t u = c.unicode();
        hash = hash * 31 + ((u >= u'A' && u <= u'Z') ? u + 32 : u);
    }
    return hash;
}

using ObjectsByName = QHash<NameKey, QObject *>;

// Dialogs made with the main window as parent are windows of their own, with their own element.
bool belongsTo(const QObject *object, const QWidget *window)
{
    // Climbs the parents and gives up at a widget that is a window of its own. Popups are let
    // through, so a menu and its actions still count as part of the window that owns them. Running
    // out of parents leaves null, which is not the window.
    for (; object && object != window; object = object->parent()) {
        auto *widget = qobject_cast<const QWidget *>(object);
        if (widget && widget->isWindow() && widget->windowType() != Qt::Popup)
            return false;
    }
    return object == window;
}

// Maps the window's named objects at any depth. The pointers are not owned and hold only while
// those children live, so the map is built afresh for each translateWindow call.
ObjectsByName objectsOf(QWidget *window)
{
    ObjectsByName objects;
    const QList<QObject *> children = window->findChildren<QObject *>();
    objects.reserve(children.size());
    for (QObject *child : children) {
        const QString name = child->objectName();
        // Names starting with "qt_" are those Qt gives to its own inner widgets, which a file
        // should not reach.
        if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) || !belongsTo(child, window))
            continue;
        const NameKey key{name};
        // With duplicate names the first one found stays; later ones can't be reached by name.
        if (!objects.contains(key))
            objects.insert(key, child);
    }
    return objects;
}

// Attributes are applied in the order the element holds them, and that order counts. Left and Top
// are bounded by the size at that moment, so a Width that comes later is not yet considered.
// Setting a button's text also resets its shortcut, so a ShortCut has to come after the Caption to
// last.
void setProperties(QObject *object, const LanguageElement &element)
{
    for (const auto &[name, value] : element.attributes)
        setProperty(object, name, value);
}

// A negative index is returned as it is; callers check the range against their own control.
std::optional<int> indexOf(const LanguageElement &item)
{
    const std::optional<QString> index = item.attribute(u"Index");
    return index ? parseInt(*index) : std::nullopt;
}

// Lines of a list of texts: Index/Value children replace single lines, or a first CDATA child
// replaces the whole text.
QStringList replacedLines(QStringList lines, const LanguageElement &element)
{
    // The line break at the end doesn't make an extra line: "a\r\nb\r\n" gives two lines, and an
    // empty CDATA gives none.
    if (element.cdata) {
        QString text = *element.cdata;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines = text.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    for (const LanguageElement &item : element.children) {
        const std::optional<int> index = indexOf(item);
        const std::optional<QString> value = item.attribute(u"Value");
        // Single replacements never change the number of lines; an index outside the list is
        // skipped.
        if (index && value && *index >= 0 && *index < lines.size())
            lines[*index] = propertyText(*value);
    }
    return lines;
}

void fillComboBox(QComboBox *box, const LanguageElement &element)
{
    QStringList lines;
    for (int i = 0; i < box->count(); ++i)
        lines.append(box->itemText(i));
    const QStringList replaced = replacedLines(lines, element);
    const int current = box->currentIndex();
    // Keeps handlers of the box from running on the passing states while it is emptied and
    // refilled.
    const QSignalBlocker quiet(box);
    // With an equal count the items stay and only their texts change, which keeps their data and
    // the selection.
    if (replaced.size() == lines.size()) {
        for (int i = 0; i < replaced.size(); ++i)
            box->setItemText(i, replaced.at(i));
        return;
    }
    box->clear();
    box->addItems(replaced);
    // The selection stays at its position if that still exists: index 4 with three new items
    // becomes 2. An emptied box gets -1, no selection.
    box->setCurrentIndex(qMin(current, box->count() - 1));
}

void fillListWidget(QListWidget *list, const LanguageElement &element)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    const QStringList replaced = replacedLines(lines, element);
    // As with the combo box, changing texts in place keeps the items with their data and
    // selection; a different count builds them anew.
    if (replaced.size() == lines.size()) {
        for (int i = 0; i < replaced.size(); ++i)
            list->item(i)->setText(replaced.at(i));
        return;
    }
    list->clear();
    list->addItems(replaced);
}

// Lists parents before their children, collapsed branches included: A with a child B, followed by
// C, are numbered 0, 1, 2.
QList<QTreeWidgetItem *> treeNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.append(*it);
    return nodes;
}

// Tree nodes by their number over the whole tree; list-view items by row and column.
void fillTreeWidget(QTreeWidget *tree, const LanguageElement &element)
{
    // Taken once before any text changes, so the numbers still mean the same nodes if a sorted
    // tree reorders itself.
    const QList<QTreeWidgetItem *> nodes = treeNodes(tree);
    for (const LanguageElement &item : element.children) {
        const std::optional<int> index = indexOf(item);
        const std::optional<QString> value = item.attribute(u"Value");
        if (!index || !value)
            continue;
        const std::optional<QString> columnText = item.attribute(u"Column");
        // With a Column the index counts top-level rows only; without one it counts nodes of the
        // whole tree. An index out of range gives a null row and is skipped.
        if (columnText) {
            const std::optional<int> column = parseInt(*columnText);
            QTreeWidgetItem *row = tree->topLevelItem(*index);
            if (row && column && *column >= 0 && *column < tree->columnCount())
                row->setText(*column, propertyText(*value));
        } else if (*index >= 0 && *index < nodes.size()) {
            nodes.at(*index)->setText(0, propertyText(*value));
        }
    }
}

void fillTableWidget(QTableWidget *table, const LanguageElement &element)
{
    for (const LanguageElement &item : element.children) {
        const std::optional<int> row = indexOf(item);
        // A missing Column means the first one, but a Column that isn't a number makes the item be
        // skipped.
        const std::optional<int> column = parseInt(item.attribute(u"Column").value_or(u"0"_qs));
        const std::optional<QString> value = item.attribute(u"Value");
        // Cells that hold no item, or lie outside the table, give null and are passed over; none
        // are created here.
        if (row && column && value && table->item(*row, *column))
            table->item(*row, *column)->setText(propertyText(*value));
    }
}

// Panels are numbered in the order the bar holds its child widgets, so adding a widget earlier in
// the program shifts the numbers a file uses.
QList<QWidget *> statusPanels(QStatusBar *bar)
{
    QList<QWidget *> panels;
    for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QSizeGrip *>(child) && !child->isWindow())
            panels.append(child);
    }
    return panels;
}

void fillPanels(QStatusBar *bar, const LanguageElement &element)
{
    const QList<QWidget *> panels = statusPanels(bar);
    for (const LanguageElement &item : element.children) {
        const std::optional<int> index = indexOf(item);
        if (!index || *index < 0 || *index >= panels.size())
            continue;
        QWidget *panel = panels.at(*index);
        for (const auto &[name, value] : item.attributes) {
            if (isNamed(name, u"Index"))
                continue;
            if (isNamed(name, u"Width")) {
                if (const std::optional<int> width = parseInt(value))
                    panel->setFixedWidth(
                        std::clamp(*width, 0, PropertyRules::screenArea(panel).width()));
            } else {
                setProperty(panel, name, value);
            }
        }
    }
}

// Captions for the columns of tree and table widgets; other objects are left as they are.
void fillHeader(QObject *object, const LanguageElement &element)
{
    for (const LanguageElement &item : element.children) {
        const std::optional<int> index = indexOf(item);
        const std::optional<QString> caption = item.attribute(u"Caption");
        if (!index || !caption || *index < 0)
            continue;
        if (auto *tree = qobject_cast<QTreeWidget *>(object)) {
            if (*index < tree->columnCount())
                tree->headerItem()->setText(*index, propertyText(*caption));
        } else if (auto *table = qobject_cast<QTableWidget *>(object)) {
            // The table takes ownership of the new item and deletes the one it replaces.
            if (*index < table->columnCount())
                table->setHorizontalHeaderItem(*index,
                                               new QTableWidgetItem(propertyText(*caption)));
        }
    }
}

// Declared ahead because applyElement and applyChild call each other.
void applyElement(const ObjectsByName &objects, QObject *object, const LanguageElement &element);

// A child element of a control: one of its object properties, or another component named the
// same way as the control.
void applyChild(const ObjectsByName &objects, QObject *object, const LanguageElement &child)
{
    const QString &name = child.name;
    if (isNamed(name, u"Items") || isNamed(name, u"Lines")) {
        if (PropertyRules::isInputControl(object))
            return;
        if (auto *box = qobject_cast<QComboBox *>(object))
            return fillComboBox(box, child);
        if (auto *list = qobject_cast<QListWidget *>(object))
            return fillListWidget(list, child);
        if (auto *tree = qobject_cast<QTreeWidget *>(object))
            return fillTreeWidget(tree, child);
        if (auto *table = qobject_cast<QTableWidget *>(object))
            return fillTableWidget(table, child);
        // Through the caption, which keeps a label's picture and links the program's own.
        if (auto *label = qobject_cast<QLabel *>(object))
            return PropertyRules::setCaption(
                label, replacedLines(label->text().split(u'\n'), child).join(u'\n'));
    }
    if (isNamed(name, u"Panels")) {
        if (auto *bar = qobject_cast<QStatusBar *>(object))
            return fillPanels(bar, child);
    }
    if (isNamed(name, u"Columns"))
        return fillHeader(object, child);
    if (isNamed(name, u"Font")) {
        if (auto *widget = qobject_cast<QWidget *>(object))
            return PropertyRules::setFont(widget, child);
    }
    if (QObject *owned = objects.value(NameKey{name}))
        applyElement(objects, owned, child);
}

// The element's own attributes come before its children, and the recursion goes as deep as the
// file's elements are nested.
void applyElement(const ObjectsByName &objects, QObject *object, const LanguageElement &element)
{
    setProperties(object, element);
    for (const LanguageElement &child : element.children)
        applyChild(objects, object, child);
}

} // namespace

// Hidden windows are included, as Qt lists them as well. Those without an object name are left out
// because a file finds its windows by name.
QList<QWidget *> Translator::existingWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        if (!widget->objectName().isEmpty())
            windows.append(widget);
    }
    return windows;
}

void Translator::translateWindows(const LanguageFile &file, const QList<QWidget *> &windows)
{
    for (QWidget *window : windows)
        translateWindow(file, window);
}

void Translator::translateWindow(const LanguageFile &file, QWidget *window)
{
    // A null window, or one the file has no element for, is left untouched.
    const LanguageElement *element = window ? file.window(window->objectName()) : nullptr;
    if (!element)
        return;
    const ObjectsByName objects = objectsOf(window);
    setProperties(window, *element);
    for (const LanguageElement &child : element->children) {
        // Here a component comes before a property name, the reverse of applyChild: an object
        // named "Font" would receive the element instead of the window's font. Only names with no
        // object are tried as properties of the window.
        if (QObject *object = objects.value(NameKey{child.name}))
            applyElement(objects, object, child);
        else
            applyChild(objects, window, child);
    }
}

void Translator::translateNewWindow(QWidget *window)
{
    for (QObject *owner = window->parent(); owner; owner = owner->parent()) {
        if (const auto *active =
                owner->findChild<const ActiveLanguage *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (active->file())
                translateWindow(*active->file(), window);
            return;
        }
    }
}

void Translator::allowShowing(QObject *command)
{
    PropertyRules::allowShowing(command);
}

ActiveLanguage::ActiveLanguage(QObject *owner) : QObject(owner) {}

ActiveLanguage::~ActiveLanguage() = default;

void ActiveLanguage::setFile(const LanguageFile &file)
{
    m_file = std::make_unique<const LanguageFile>(file);
}
