#pragma once

#include "common/GameEntry.h"

#include <QIcon>
#include <QList>
#include <QObject>

class QAction;
class QMenu;

// The games' items of the "Gra" menu: a game item per entry after the fixed items, and an item
// per entry in "Edytuj" and in "Usuń". An item stands for the entry at its position, so the
// index a click reports is worked out at the moment of the click.
class GamesMenu final : public QObject
{
    Q_OBJECT

public:
    // The main menu's pictures the games menu uses, by their place in its picture list.
    enum MenuImage
    {
        ImageDelete = 0,
        ImageAdd = 5,
        ImageOblivion = 12,
        ImageEdit = 14,
    };

    GamesMenu(QMenu *gameMenu, QMenu *editMenu, QMenu *deleteMenu, QObject *parent = nullptr);
    GamesMenu(const GamesMenu &) = delete;
    GamesMenu &operator=(const GamesMenu &) = delete;

    static QIcon menuImage(MenuImage image);
    // The picture of an entry's items: its icon file when that loads, else the Oblivion entry's
    // own picture, else none. The game item trims the icon path first.
    static QIcon pictureFor(const GameEntry &entry, bool trimIconPath);
    static QString hintFor(const GameEntry &entry);
    // Whether the name is "Oblivion" in any letter case (letters a to z only).
    static bool isOblivion(const QString &name);

    void addGameItem(const GameEntry &entry);
    void addEditAndDeleteItems(const GameEntry &entry);
    // Removes entry `index`'s three items; the items after them stand for the entries that
    // moved up.
    void removeItems(int index);
    void clear();
    // After the entry was edited: captions and pictures follow its new fields.
    void updateItems(int index, const GameEntry &entry);

    const QList<QAction *> &gameItems() const { return m_gameItems; }
    const QList<QAction *> &editItems() const { return m_editItems; }
    const QList<QAction *> &deleteItems() const { return m_deleteItems; }

Q_SIGNALS:
    void gameChosen(int index);
    void editChosen(int index);
    void deleteChosen(int index);

private:
    QAction *makeItem(QMenu *menu, QList<QAction *> &items, const GameEntry &entry,
                      bool trimIconPath, void (GamesMenu::*signal)(int));
    void updateSubMenus();

    QMenu *m_gameMenu;
    QMenu *m_editMenu;
    QMenu *m_deleteMenu;
    QList<QAction *> m_gameItems;
    QList<QAction *> m_editItems;
    QList<QAction *> m_deleteItems;
};
