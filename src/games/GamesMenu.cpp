/*
 * Fills three menus with one item per game, for choosing, editing and deleting it, and turns a
 * click into a signal with the item's index. Each menu has its own list of actions, and an item's
 * position in that list is the index sent. The game items are added apart from the edit and delete
 * items, so the caller has to add entries in the same order to both for an index to mean the same
 * game. The pictures come from the entry's icon file or are drawn here.
 */
#include "games/GamesMenu.h"

#include "common/LazyIcon.h"
#include "common/WidgetHints.h"
#include "games/GamePaths.h"
#include "platform/PathResolver.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Menu captions take "&" for an access key; a name shows its own "&" as it is.
QString caption(const QString &name)
{
    QString text = name;
    return text.replace(u'&', QStringLiteral("&&"));
}

QPixmap canvas()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

// The edit and delete menus must exist already, as they are switched off here until they get
// items.
GamesMenu::GamesMenu(QMenu *gameMenu, QMenu *editMenu, QMenu *deleteMenu, QObject *parent)
    : QObject(parent), m_gameMenu(gameMenu), m_editMenu(editMenu), m_deleteMenu(deleteMenu)
{
    updateSubMenus();
}

QIcon GamesMenu::menuImage(MenuImage image)
{
    QPixmap pixmap = canvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case ImageAdd:
        // Both bars run from pixel 2 to 13 and cross at 6 to 9, which leaves two free pixels on
        // each side of the 16.
        painter.fillRect(6, 2, 4, 12, QColor(0, 128, 0));
        painter.fillRect(2, 6, 12, 4, QColor(0, 128, 0));
        break;
    case ImageDelete:
        painter.setPen(QPen(QColor(192, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(3, 3, 13, 13);
        painter.drawLine(13, 3, 3, 13);
        break;
    case ImageEdit: {
        // A pencil across a sheet.
        painter.setPen(QColor(0, 0, 128));
        painter.setBrush(Qt::white);
        painter.drawRect(1, 1, 10, 13);
        QPainterPath pencil;
        pencil.moveTo(6, 13);
        pencil.lineTo(14, 5);
        pencil.lineTo(15, 6);
        pencil.lineTo(7, 14);
        pencil.closeSubpath();
        painter.setBrush(QColor(230, 170, 0));
        painter.drawPath(pencil);
        break;
    }
    case ImageOblivion: {
        painter.setPen(QPen(QColor(0, 128, 128), 1));
        painter.setBrush(QColor(0, 0, 128));
        painter.drawEllipse(1, 1, 14, 14);
        QFont font = painter.font();
        // Set in pixels, since the circle is too: a size in points would change with the screen's
        // resolution.
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("O"));
        break;
    }
    }
    // The painter has to let go of the pixmap before the icon is made from it.
    painter.end();
    return QIcon(pixmap);
}

// The whole name must match, in any case of the letters: "oblivion" does, "Oblivion 2" does not.
bool GamesMenu::isOblivion(const QString &name)
{
    return GamePaths::upperAZ(name) == QStringLiteral("OBLIVION");
}

// Tries the icon file first, then the drawn picture for Oblivion, and otherwise gives an empty
// icon. With trimIconPath, blanks around the path are removed before the file is looked up.
QIcon GamesMenu::pictureFor(const GameEntry &entry, bool trimIconPath)
{
    const QString file = trimIconPath ? GamePaths::trimmed(entry.iconPath) : entry.iconPath;
    if (!file.isEmpty()) {
        // A file that is no picture counts as a missing one.
        QPixmap picture;
        const QString found = PathResolver::resolve(file);
        if (!found.isEmpty() && PathResolver::fileExists(found) && picture.load(found))
            return QIcon(picture);
    }
    // Drawn when a menu first shows it.
    return isOblivion(entry.name) ? lazyIcon([] { return menuImage(ImageOblivion); }) : QIcon();
}

QString GamesMenu::hintFor(const GameEntry &entry)
{
    return isOblivion(entry.name) ? QStringLiteral("ZANTIX Oblivion") : QString();
}

// The click handler keeps a reference to `items`, so that must be a list living as long as this
// object, not a local one. The menu is the action's parent and owns it.
QAction *GamesMenu::makeItem(QMenu *menu, QList<QAction *> &items, const GameEntry &entry,
                             bool trimIconPath, void (GamesMenu::*signal)(int))
{
    auto *item = new QAction(pictureFor(entry, trimIconPath), caption(entry.name), menu);
    applyHint(item, hintFor(entry));
    menu->addAction(item);
    items.append(item);
    connect(item, &QAction::triggered, this, [this, item, &items, signal] {
        // The position is looked up at the click, as removals shift it: once item 0 of three is
        // gone, the last one sends 1 instead of 2.
        const qsizetype index = items.indexOf(item);
        if (index >= 0)
            Q_EMIT(this->*signal)(int(index));
    });
    return item;
}

void GamesMenu::addGameItem(const GameEntry &entry)
{
    makeItem(m_gameMenu, m_gameItems, entry, true, &GamesMenu::gameChosen);
}

void GamesMenu::addEditAndDeleteItems(const GameEntry &entry)
{
    makeItem(m_editMenu, m_editItems, entry, false, &GamesMenu::editChosen);
    makeItem(m_deleteMenu, m_deleteItems, entry, false, &GamesMenu::deleteChosen);
    updateSubMenus();
}

// Deleting an action also takes it out of its menu. Each list checks the index for itself, since
// their lengths can differ while entries are being added.
void GamesMenu::removeItems(int index)
{
    for (QList<QAction *> *items : {&m_deleteItems, &m_editItems, &m_gameItems}) {
        if (index >= 0 && index < items->size())
            delete items->takeAt(index);
    }
    updateSubMenus();
}

void GamesMenu::clear()
{
    for (QList<QAction *> *items : {&m_deleteItems, &m_editItems, &m_gameItems}) {
        qDeleteAll(*items);
        // qDeleteAll() leaves the pointers in the list, and they must not be used again.
        items->clear();
    }
    updateSubMenus();
}

// Changes the existing actions instead of making new ones, so their places in the menu and their
// click handlers stay as they are.
void GamesMenu::updateItems(int index, const GameEntry &entry)
{
    const struct
    {
        QList<QAction *> &items;
        bool trimIconPath;
        // The prefix is put before the finished caption, so its "&" is not doubled and marks an
        // access key: "Fish & Chips" becomes "&Fish && Chips" in the edit menu.
        QString prefix;
    } kinds[] = {{m_gameItems, true, QString()},
                 {m_editItems, false, QStringLiteral("&")},
                 {m_deleteItems, false, QString()}};
    for (const auto &kind : kinds) {
        if (index < 0 || index >= kind.items.size())
            continue;
        QAction *item = kind.items.at(index);
        item->setText(kind.prefix + caption(entry.name));
        item->setIcon(pictureFor(entry, kind.trimIconPath));
        applyHint(item, hintFor(entry));
    }
}

// Has to run after each change to the edit or delete items. The game menu is left out, so
// addGameItem() needs no call.
void GamesMenu::updateSubMenus()
{
    // An empty sub-menu would open on nothing.
    m_editMenu->setEnabled(!m_editItems.isEmpty());
    m_deleteMenu->setEnabled(!m_deleteItems.isEmpty());
}
