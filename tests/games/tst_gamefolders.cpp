/*
 * Makes and deletes game folders in a real scratch tree and checks both the returned result and
 * what is left on disk. init() builds a fresh tree for each test and each data row: a program
 * folder holding zantix.INI and, next to it, an outside folder holding keep.txt. Those two files
 * act as sentinels, because a deletion that climbs out of the game's folder or follows a link
 * would take one of them along. Most tests pass the folder and the other entries' folders by hand;
 * the last one lets a games list supply them.
 */
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "games/GameFolders.h"
#include "games/GamesList.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using DeleteResult = GameFolders::DeleteResult;

class TestGameFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void makeFolder();
    void deleteFolderWithEverythingInIt();
    void deleteStopsAtFirstFailure();
    void deleteRefuses_data();
    void deleteRefuses();
    void linksInsideAreRemovedNotFollowed();
    void deleteEntryKeepsFoldersOthersUse();

private:
    QString program() const { return m_dir->path() + u"/prog/"_s; }
    QString outside() const { return m_dir->path() + u"/outside/"_s; }
    // QVERIFY in a helper returns from the helper only: a failed write marks the test as failed,
    // but the calling test runs on.
    void write(const QString &path) { QVERIFY(writeAll(path, "x")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGameFolders::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(program()));
    QVERIFY(QDir().mkpath(outside()));
    write(program() + u"zantix.INI"_s);
    write(outside() + u"keep.txt"_s);
}

void TestGameFolders::cleanup()
{
    // Destroying the QTemporaryDir removes the scratch tree with all that a test left in it.
    m_dir.reset();
}

void TestGameFolders::makeFolder()
{
    GameFolders::ZrobKatalogGry(program() + u"Oblivion"_s);
    QVERIFY(QFileInfo(program() + u"Oblivion"_s).isDir());
    // An existing folder stays as it is.
    write(program() + u"Oblivion/a.dbf"_s);
    // The trailing slash is deliberate: the same folder must be recognised with and without it.
    GameFolders::ZrobKatalogGry(program() + u"Oblivion/"_s);
    QVERIFY(QFileInfo::exists(program() + u"Oblivion/a.dbf"_s));
    // A folder that differs in letter case only is the same folder.
    QVERIFY(QDir().mkpath(program() + u"morrowind"_s));
    GameFolders::ZrobKatalogGry(program() + u"Morrowind"_s);
    QStringList folders = QDir(program()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort();
    // The sort is case-sensitive, so the capital O comes before the small m. A second folder
    // "Morrowind" would show up here as a third name on a case-sensitive file system.
    QCOMPARE(folders, QStringList({u"Oblivion"_s, u"morrowind"_s}));
    // Only the last level is made: a missing parent fails silently.
    GameFolders::ZrobKatalogGry(program() + u"No/Such/Game"_s);
    QVERIFY(!QFileInfo::exists(program() + u"No"_s));
    GameFolders::ZrobKatalogGry(QString());
}

void TestGameFolders::deleteFolderWithEverythingInIt()
{
    const QString game = program() + u"Oblivion/"_s;
    QVERIFY(QDir().mkpath(game + u"sub/deeper"_s));
    write(game + u"Oblivion_PLK.dbf"_s);
    // A listing that leaves out hidden files would miss this one, and the folder could then not be
    // removed as empty.
    write(game + u".hidden"_s);
    write(game + u"sub/a.dbt"_s);
    write(game + u"sub/deeper/b"_s);
    QCOMPARE(GameFolders::KasujKatalogGry(program(), u"Oblivion"_s, {}), DeleteResult::Deleted);
    QVERIFY(!QFileInfo::exists(game));
    QVERIFY(QFileInfo::exists(program() + u"zantix.INI"_s));
    // Nothing left to delete.
    QCOMPARE(GameFolders::KasujKatalogGry(program(), u"Oblivion"_s, {}), DeleteResult::Missing);
}

void TestGameFolders::deleteStopsAtFirstFailure()
{
    const QString game = program() + u"Game/"_s;
    QVERIFY(QDir().mkpath(game + u"locked"_s));
    write(game + u"locked/in-use"_s);
    for (const char *name : {"a", "b", "c", "d", "e", "f"})
        write(game + QLatin1String(name));

    // Entries are removed in listing order, so the test takes the order from the listing.
    QStringList order;
    // Hidden and system entries are listed too, and nothing is sorted, so the order is the one the
    // file system gives.
    QDirIterator it(game, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        order.append(it.nextFileInfo().fileName());
    const qsizetype locked = order.indexOf(u"locked"_s);
    QVERIFY(locked >= 0);

    // Taking write permission away comes after the file inside is written. From then on in-use
    // cannot be removed, so the deletion has to stop at this subfolder.
    ReadOnlyFolder readOnly(game + u"locked"_s);
    if (!readOnly.isEffective())
        QSKIP("the folder cannot be made read-only here");
    QCOMPARE(GameFolders::KasujKatalogGry(program(), u"Game"_s, {}), DeleteResult::NotEmptied);
    // With a listing of c, locked, a, the index of locked is 1: c must be gone, while locked and a
    // must still be there.
    for (qsizetype i = 0; i < order.size(); ++i)
        QCOMPARE(QFileInfo::exists(game + order.at(i)), i >= locked);
    QVERIFY(QFileInfo::exists(game + u"locked/in-use"_s));
}

void TestGameFolders::deleteRefuses_data()
{
    QTest::addColumn<QString>("subDir");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<int>("expected");

    // The expected results travel through the table as int; deleteRefuses() casts the actual
    // result the same way before comparing.
    const int programDir = int(DeleteResult::ProgramDir);
    const int out = int(DeleteResult::Outside);
    const int inUse = int(DeleteResult::InUse);
    QTest::newRow("empty") << QString() << QStringList() << programDir;
    QTest::newRow("dot") << u"."_s << QStringList() << programDir;
    QTest::newRow("dot slash") << u"./"_s << QStringList() << programDir;
    QTest::newRow("back to the program folder") << u"Oblivion/.."_s << QStringList() << programDir;
    QTest::newRow("back with backslashes") << u"Oblivion\\.."_s << QStringList() << programDir;
    QTest::newRow("dot dot") << u".."_s << QStringList() << out;
    QTest::newRow("up and across") << u"../outside"_s << QStringList() << out;
    // The data function runs before init() has made the scratch folder, so a placeholder stands
    // here and deleteRefuses() puts the real path in.
    QTest::newRow("absolute") << u"<outside>"_s << QStringList() << out;
    QTest::newRow("backslash root") << u"\\outside"_s << QStringList() << out;
    QTest::newRow("drive letter") << u"C:\\Games"_s << QStringList() << out;
    QTest::newRow("link leading out") << u"link-out"_s << QStringList() << out;
    QTest::newRow("link to the program folder") << u"link-home"_s << QStringList() << programDir;
    QTest::newRow("same folder in use") << u"Oblivion"_s << QStringList({u"Oblivion"_s}) << inUse;
    QTest::newRow("in use in another letter case")
        << u"Oblivion"_s << QStringList({u"OBLIVION"_s}) << inUse;
    QTest::newRow("in use through a trailing separator")
        << u"Oblivion"_s << QStringList({u"Oblivion/"_s}) << inUse;
    // Deleting Oblivion would take Oblivion/Sub with it, so a folder above another entry's folder
    // counts as in use as well.
    QTest::newRow("holds another entry's folder")
        << u"Oblivion"_s << QStringList({u"Oblivion/Sub"_s}) << inUse;
    QTest::newRow("missing folder") << u"Nothing"_s << QStringList() << int(DeleteResult::Missing);
}

void TestGameFolders::deleteRefuses()
{
    QFETCH(QString, subDir);
    QFETCH(QStringList, others);
    QFETCH(int, expected);
    subDir.replace(u"<outside>"_s, outside());

    // Each row gets the same tree, links included, whether it uses them or not. The checks at the
    // end can therefore be the same for all rows.
    QVERIFY(QDir().mkpath(program() + u"Oblivion/Sub"_s));
    write(program() + u"Oblivion/Oblivion_PLK.dbf"_s);
    QVERIFY(QFile::link(outside(), program() + u"link-out"_s));
    QVERIFY(QFile::link(program(), program() + u"link-home"_s));

    QCOMPARE(int(GameFolders::KasujKatalogGry(program(), subDir, others)), expected);
    // The sentinels are checked whatever the result was: a right return value does not prove that
    // nothing was removed on the way.
    QVERIFY(QFileInfo::exists(outside() + u"keep.txt"_s));
    QVERIFY(QFileInfo::exists(program() + u"zantix.INI"_s));
    QVERIFY(QFileInfo::exists(program() + u"Oblivion/Oblivion_PLK.dbf"_s));
    QVERIFY(QFileInfo::exists(program() + u"Oblivion/Sub"_s));
}

void TestGameFolders::linksInsideAreRemovedNotFollowed()
{
    const QString game = program() + u"Game/"_s;
    QVERIFY(QDir().mkpath(game));
    QVERIFY(QFile::link(outside(), game + u"to-outside"_s));
    QVERIFY(QFile::link(outside() + u"keep.txt"_s, game + u"to-file"_s));
    // QFileInfo::exists() follows links and is false for a dangling one, so a deletion that asked
    // it first would leave this link behind and the folder not empty.
    QVERIFY(QFile::link(m_dir->path() + u"/gone"_s, game + u"dangling"_s));
    QCOMPARE(GameFolders::KasujKatalogGry(program(), u"Game"_s, {}), DeleteResult::Deleted);
    QVERIFY(!QFileInfo::exists(game));
    QVERIFY(QFileInfo::exists(outside() + u"keep.txt"_s));
}

void TestGameFolders::deleteEntryKeepsFoldersOthersUse()
{
    const MessageTable messages;
    GamesList games(messages, program() + u"zantix.INI"_s, program());
    games.append(GameEntry{u"A"_s, {}, {}, {}, u"Shared"_s, {}});
    games.append(GameEntry{u"B"_s, {}, {}, {}, u"Shared"_s, {}});
    games.append(GameEntry{u"C"_s, {}, {}, {}, u"Own"_s, {}});
    QVERIFY(QDir().mkpath(program() + u"Shared"_s));
    QVERIFY(QDir().mkpath(program() + u"Own"_s));

    // Entry 0 is compared with the other entries: B names the same folder, so nothing is removed.
    // Entry 2 shares its folder with no one and can go.
    QCOMPARE(GameFolders::KasujKatalogGry(games, 0), DeleteResult::InUse);
    QVERIFY(QFileInfo::exists(program() + u"Shared"_s));
    QCOMPARE(GameFolders::KasujKatalogGry(games, 2), DeleteResult::Deleted);
    QVERIFY(!QFileInfo::exists(program() + u"Own"_s));
    // The valid indexes are 0 to 2. An index past the end is answered with Missing.
    QCOMPARE(GameFolders::KasujKatalogGry(games, 3), DeleteResult::Missing);
    // Once the other entry is gone, the folder is no longer in use.
    QVERIFY(games.removeAt(1));
    // The list is now A and C, and C names Own, so A is the last user of Shared.
    QCOMPARE(GameFolders::KasujKatalogGry(games, 0), DeleteResult::Deleted);
}

// Only files and folders are touched, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestGameFolders)
#include "tst_gamefolders.moc"
