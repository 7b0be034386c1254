/*
 * Checks the items that a GamesMenu adds to a QMenu and its edit and delete submenus. A case adds
 * entries through addGameItem and addEditAndDeleteItems, then changes them by index with
 * updateItems, removeItems or clear, and reads back texts, icons, hints and emitted signals.
 * Position is the link between an entry and its three items, so the cases add both kinds in the
 * same order. The menus and a temporary folder are rebuilt around each case, so none sees
 * another's items.
 */
#include "games/GamesMenu.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestGamesMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void itemsFollowTheFixedOnes();
    void pictureAndHint_data();
    void pictureAndHint();
    void itemsStandForTheEntryAtTheirPosition();
    void subMenusOpenOnlyWithItems();
    void editedEntryUpdatesItsItems();
    void ampersandsShowAsTyped();

private:
    // Builds an entry from a name alone: game("A") has the path "/g/A.exe", and the name fills the
    // fifth field as well as the first. Without a second argument the icon is a null string.
    GameEntry game(const QString &name, const QString &icon = {}) const
    {
        return {name, u"/g/%1.exe"_s.arg(name), {}, {}, name, icon};
    }
    QString bitmap() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QMenu> m_game;
    // Both submenus belong to m_game, which created them in addMenu. These plain pointers dangle
    // once cleanup() has reset m_game, until the next init() sets them again.
    QMenu *m_edit = nullptr;
    QMenu *m_delete = nullptr;
    std::unique_ptr<GamesMenu> m_menu;
};

void TestGamesMenu::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The fixed items of "Gra", as the main window builds them.
    m_game = std::make_unique<QMenu>(u"Gra"_s);
    m_game->addAction(u"Dodaj"_s);
    m_edit = m_game->addMenu(u"Edytuj"_s);
    m_delete = m_game->addMenu(u"Usuń"_s);
    // Hidden, yet still listed by actions(). It therefore counts as the fourth fixed item, and the
    // first game lands at index 4.
    m_game->addAction(u"Edycja listy gier"_s)->setVisible(false);
    m_menu = std::make_unique<GamesMenu>(m_game.get(), m_edit, m_delete);
}

void TestGamesMenu::cleanup()
{
    // The GamesMenu goes first because it was given raw pointers to m_game and its submenus. The
    // folder goes last, and its removal deletes the pictures written there.
    m_menu.reset();
    m_game.reset();
    m_dir.reset();
}

// Writes a 16 by 16 blue bitmap on the first call of a case and returns the same path on later
// calls. It needs the folder made by init().
QString TestGamesMenu::bitmap() const
{
    const QString file = m_dir->filePath(u"icon.bmp"_s);
    if (!QFile::exists(file)) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(file, "BMP");
    }
    return file;
}

void TestGamesMenu::itemsFollowTheFixedOnes()
{
    for (const char *name : {"A", "B"})
        m_menu->addGameItem(game(QLatin1String(name)));
    for (const char *name : {"A", "B"})
        m_menu->addEditAndDeleteItems(game(QLatin1String(name)));
    const QList<QAction *> items = m_game->actions();
    // Four fixed items plus A and B.
    QCOMPARE(items.size(), 6);
    QCOMPARE(items.at(4)->text(), u"A"_s);
    QCOMPARE(items.at(5)->text(), u"B"_s);
    QCOMPARE(m_edit->actions().size(), 2);
    QCOMPARE(m_delete->actions().at(1)->text(), u"B"_s);
    for (QAction *item : m_game->actions())
        QVERIFY(!item->isCheckable());
}

void TestGamesMenu::pictureAndHint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon"); // "bmp": a real bitmap, "bad": a file that is no picture
    QTest::addColumn<bool>("gamePicture");
    QTest::addColumn<bool>("editPicture");
    QTest::addColumn<QString>("hint");

    QTest::newRow("Oblivion without icon")
        << u"Oblivion"_s << QString() << true << true << u"ZANTIX Oblivion"_s;
    QTest::newRow("OBLIVION, icon missing")
        << u"OBLIVION"_s << u"/nowhere.bmp"_s << true << true << u"ZANTIX Oblivion"_s;
    // The special picture and hint need the whole name to match, whatever its case: "OBLIVION"
    // gets them, "Oblivion GOTY" does not.
    QTest::newRow("Oblivion with more words")
        << u"Oblivion GOTY"_s << QString() << false << false << QString();
    QTest::newRow("other with icon") << u"Gothic"_s << u"bmp"_s << true << true << QString();
    // The one row where the two expectations differ: blanks around the path are tolerated for the
    // game item but leave the edit and delete items without a picture.
    QTest::newRow("other, blanks around the icon")
        << u"Gothic"_s << u" bmp "_s << true << false << QString();
    QTest::newRow("other without icon") << u"Gothic"_s << QString() << false << false << QString();
    QTest::newRow("icon that is no picture")
        << u"Gothic"_s << u"bad"_s << false << false << QString();
}

void TestGamesMenu::pictureAndHint()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(bool, gamePicture);
    QFETCH(bool, editPicture);
    QFETCH(QString, hint);
    if (icon.trimmed() == u"bmp"_s) {
        // Only the placeholder is replaced, so the blanks of " bmp " stay around the real path.
        // The "bmp" inside the inserted path is not replaced again.
        icon.replace(u"bmp"_s, bitmap());
    } else if (icon == u"bad"_s) {
        icon = m_dir->filePath(u"bad.bmp"_s);
        // The QFile is closed and flushed when this block ends, before the menu gets to read the
        // path.
        QFile file(icon);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    m_menu->addGameItem(game(name, icon));
    m_menu->addEditAndDeleteItems(game(name, icon));
    QCOMPARE(!m_menu->gameItems().at(0)->icon().isNull(), gamePicture);
    QCOMPARE(!m_menu->editItems().at(0)->icon().isNull(), editPicture);
    QCOMPARE(!m_menu->deleteItems().at(0)->icon().isNull(), editPicture);
    for (QAction *item : {m_menu->gameItems().at(0), m_menu->editItems().at(0)})
        QCOMPARE(item->statusTip(), hint);
}

void TestGamesMenu::itemsStandForTheEntryAtTheirPosition()
{
    for (const char *name : {"A", "B", "C"})
        m_menu->addGameItem(game(QLatin1String(name)));
    for (const char *name : {"A", "B", "C"})
        m_menu->addEditAndDeleteItems(game(QLatin1String(name)));
    // The spies start after the items are added, so they record only the triggers below.
    QSignalSpy chosen(m_menu.get(), &GamesMenu::gameChosen);
    QSignalSpy edited(m_menu.get(), &GamesMenu::editChosen);
    QSignalSpy deleted(m_menu.get(), &GamesMenu::deleteChosen);

    m_menu->removeItems(1);
    QCOMPARE(m_game->actions().size(), 6);
    QCOMPARE(m_menu->gameItems().at(1)->text(), u"C"_s);
    // C was added at index 2 but must now report 1, since the removal of B moved it up. An index
    // fixed when the item was added would fail here.
    m_menu->gameItems().at(1)->trigger();
    m_menu->editItems().at(1)->trigger();
    m_menu->deleteItems().at(1)->trigger();
    m_menu->gameItems().at(0)->trigger();
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.at(0).at(0).toInt(), 1);
    QCOMPARE(chosen.at(1).at(0).toInt(), 0);
    QCOMPARE(edited.at(0).at(0).toInt(), 1);
    QCOMPARE(deleted.at(0).at(0).toInt(), 1);

    // An index past the end removes nothing.
    m_menu->removeItems(7);
    QCOMPARE(m_menu->gameItems().size(), 2);
}

void TestGamesMenu::subMenusOpenOnlyWithItems()
{
    // With no entries yet both submenus must already be disabled, which the GamesMenu constructor
    // has to see to, as init() leaves them enabled.
    QVERIFY(!m_edit->menuAction()->isEnabled());
    QVERIFY(!m_delete->menuAction()->isEnabled());
    m_menu->addGameItem(game(u"A"_s));
    m_menu->addEditAndDeleteItems(game(u"A"_s));
    QVERIFY(m_edit->menuAction()->isEnabled());
    QVERIFY(m_delete->menuAction()->isEnabled());
    m_menu->removeItems(0);
    QVERIFY(!m_edit->menuAction()->isEnabled());
    m_menu->addGameItem(game(u"B"_s));
    m_menu->addEditAndDeleteItems(game(u"B"_s));
    m_menu->clear();
    // clear() takes away the game items but leaves the four fixed ones in place.
    QCOMPARE(m_game->actions().size(), 4);
    QVERIFY(!m_delete->menuAction()->isEnabled());
}

void TestGamesMenu::editedEntryUpdatesItsItems()
{
    m_menu->addGameItem(game(u"Gothic"_s));
    m_menu->addEditAndDeleteItems(game(u"Gothic"_s));
    QVERIFY(m_menu->gameItems().at(0)->icon().isNull());
    m_menu->updateItems(0, game(u"Gothic II"_s, bitmap()));
    QCOMPARE(m_menu->gameItems().at(0)->text(), u"Gothic II"_s);
    // After an update the edit item alone carries a leading "&", which marks the G as its
    // mnemonic; the game and delete items show the bare name.
    QCOMPARE(m_menu->editItems().at(0)->text(), u"&Gothic II"_s);
    QCOMPARE(m_menu->deleteItems().at(0)->text(), u"Gothic II"_s);
    for (QAction *item :
         {m_menu->gameItems().at(0), m_menu->editItems().at(0), m_menu->deleteItems().at(0)})
        QVERIFY(!item->icon().isNull());
    // Renamed to Oblivion: its picture and hint follow.
    m_menu->updateItems(0, game(u"oblivion"_s));
    QCOMPARE(m_menu->deleteItems().at(0)->statusTip(), u"ZANTIX Oblivion"_s);
    QVERIFY(!m_menu->deleteItems().at(0)->icon().isNull());
}

void TestGamesMenu::ampersandsShowAsTyped()
{
    m_menu->addGameItem(game(u"Tom & Jerry"_s));
    // A single "&" in an action's text would be taken as a mnemonic mark and vanish, so it is
    // doubled. iconText() drops the marks and gives back the name as typed.
    QCOMPARE(m_menu->gameItems().at(0)->text(), u"Tom && Jerry"_s);
    QCOMPARE(m_menu->gameItems().at(0)->iconText(), u"Tom & Jerry"_s);
}

QTEST_MAIN(TestGamesMenu)
#include "tst_gamesmenu.moc"
