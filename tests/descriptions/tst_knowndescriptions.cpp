// The shipped descriptions of Oblivion.ini's keys: tables the engine opens, made from their text
// source, that a new table starts with and an existing one takes with "Pobierz opisy".
#include "ScriptedPrompts.h"
#include "StoredDescriptions.h"
#include "TestFiles.h"
#include "TestText.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "games/GamesController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// ZANTIX_SOURCE_DIR comes from the build, so the tests read the tables and the text in the source
// tree itself. The slash at the end matters, because file names are appended to this text
// directly.
const QString kShipped = QStringLiteral(ZANTIX_SOURCE_DIR "/data/DESCRIPTIONS/");
const QString kSource = QStringLiteral(ZANTIX_SOURCE_DIR "/tools/descriptions/Oblivion.txt");
// Positions: 0 [Display], 1 iPresentInterval, 2 iNotAKnownKey, 3 [Water], 4 bUseWaterReflections.
const QByteArray kIni = "[Display]\r\niPresentInterval=1\r\niNotAKnownKey=3\r\n"
                        "[Water]\r\nbUseWaterReflections=1\r\n";

// For the code "PLK" this gives KnownKeys_Oblivion_PLK.dbf in the source tree. The program works
// on the copy that startWindow makes, under the same name.
QString shippedTable(const QString &code)
{
    return kShipped + u"KnownKeys_Oblivion_"_s + code + u".dbf"_s;
}

// The memo's text for stored bytes.
QString shown(const QByteArray &stored)
{
    // The tables store a line end as CR LF, while QPlainTextEdit::toPlainText gives a single LF,
    // so the two could not be compared without this step.
    return CodePage::decode(stored).replace(u"\r\n"_s, u"\n"_s);
}

// Taken from the program's own message table, so a reworded message does not break the comparison.
QString message(int number)
{
    return Settings::instance().messages().text(number);
}

} // namespace

// Checks the tables from both ends: as files, read and regenerated without a window, and through
// the window, where the memo and the user's own table must show what the shipped table holds. The
// window tests compare against the shipped table's stored text, so a changed description needs no
// change here.
class TestKnownDescriptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void shippedTablesOpenWithTheEngine();
    void tablesAreMadeFromTheirSource();
    void faultySourceIsRefused_data();
    void faultySourceIsRefused();
    void newTableStartsWithTheShippedTexts_data();
    void newTableStartsWithTheShippedTexts();
    void existingTableTakesThemWithPobierzOpisy();

private:
    WindowFixture m_fixture;
    // References to the fixture's pointers, so they follow whatever the fixture puts there later.
    // m_fixture must stay declared above them, since members are initialised in declaration order.
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;

    QString path(const QString &name) const { return m_fixture.path(name); }
    QString ownTable(const QString &code) const
    {
        // The user's table, as opposed to the shipped one. The folder agrees with the
        // SubDir=Oblivion line that init writes.
        return path(u"Oblivion/Oblivion_"_s + code + u".dbf"_s);
    }
    QPlainTextEdit *memo() const { return m_window->descriptionController()->memo(); }
    // The program folder with the shipped descriptions, and the window as the start-up leaves it.
    void startWindow();
    void click(int position);
    // A right click on the memo and a left click on the pop-up menu's item.
    void chooseFromMemoMenu(const char *item);
    // Runs the generator; its exit code, and what it wrote to standard error in *errors.
    int generate(const QString &source, const QString &folder, QString *errors = nullptr);
};

void TestKnownDescriptions::init()
{
    // The fixture has to be started before path is used, because both files below are written into
    // its folder.
    QVERIFY(m_fixture.start());
    QVERIFY(writeAll(path(u"Oblivion.ini"_s), kIni));
    // One game whose sciezka names the ini file above. startWindow loads this entry and chooses it
    // as the start-up game, so the tree holds the lines of kIni when a test begins to click.
    QVERIFY(writeAll(path(u"zantix_ini.INI"_s),
                     "[Oblivion]\r\nnazwa=Oblivion\r\nExe=" + path(u"game.exe"_s).toUtf8() +
                         "\r\nproducent=P\r\nsciezka=" + path(u"Oblivion.ini"_s).toUtf8() +
                         "\r\nSubDir=Oblivion\r\nikonka=\r\n"));
}

void TestKnownDescriptions::cleanup()
{
    // A check that fails while a menu is open leaves the test early with the pop-up still up, so
    // it is closed before the fixture is finished.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The descriptions are copied first, so that they are in place when the game is chosen and its
// table is made. A failing QVERIFY leaves this helper alone; the calling test runs on, although it
// is marked as failed.
void TestKnownDescriptions::startWindow()
{
    const QString folder = Settings::instance().descriptionsDir();
    QVERIFY(QDir().mkpath(folder));
    // QFile::copy does not overwrite and returns false for an existing target, so the folder must
    // not hold these names yet.
    for (const QString &name : QDir(kShipped).entryList(QDir::Files))
        QVERIFY(QFile::copy(kShipped + name, folder + name));
    m_fixture.makeWindow();
    // Folders inside the fixture and an empty environment keep the machine's own home, documents
    // and variables out of the test.
    RegistryRoots roots;
    roots.home = path(u"home"_s);
    roots.environment = QProcessEnvironment();
    roots.documentsFolder = path(u"Documents"_s);
    // The launch function handed in starts nothing and returns false, so no game can run from a
    // test.
    GamesController *games =
        m_window->createGamesController(roots, [](const LaunchPlan &, QString *) { return false; });
    // The order counts: a start-up game can be chosen only from games that are loaded.
    games->loadGames();
    games->chooseStartUpGame();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestKnownDescriptions::click(int position)
{
    QTreeView *tree = m_window->tree();
    const QModelIndex index = m_window->treeModel().indexOf(m_window->document().nodeAt(position));
    QVERIFY(index.isValid());
    // scrollTo opens closed parents and brings the row into view; without it visualRect may be
    // empty or lie outside the viewport, and the click would miss.
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

void TestKnownDescriptions::chooseFromMemoMenu(const char *item)
{
    // The click goes to the window's handle and not to the memo, so that Qt turns it into a
    // context menu event as it does for a real mouse. The point is therefore mapped to the
    // window's coordinates.
    const QPoint at = memo()->viewport()->mapTo(m_window.get(), QPoint(20, 10));
    QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, at);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *action = m_window->findChild<QAction *>(QLatin1String(item));
    // A click on a disabled item does nothing, so that is ruled out before the click.
    QVERIFY(action && action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Gives -1 when the generator crashes or runs longer than 60000 ms, which keeps both apart from 0
// for success and 1 for a refused source. After a time-out *errors is left as it was.
int TestKnownDescriptions::generate(const QString &source, const QString &folder, QString *errors)
{
    QProcess generator;
    generator.start(QStringLiteral(ZANTIX_GENERATOR), {source, folder});
    if (!generator.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(generator.readAllStandardError());
    return generator.exitStatus() == QProcess::NormalExit ? generator.exitCode() : -1;
}

void TestKnownDescriptions::shippedTablesOpenWithTheEngine()
{
    // The keys of both tables in record order. Comparing the two lists below checks the order as
    // well as the set.
    QList<QByteArray> keysOf[2];
    const QString codes[2] = {u"PLK"_s, u"ENU"_s};
    for (int i = 0; i < 2; ++i) {
        DbfDataset table;
        table.setFileName(shippedTable(codes[i]));
        QVERIFY2(table.open(), qPrintable(table.errorString()));
        QVERIFY(!table.isReadOnly());
        // first is false for an empty table and next after the last record, so the loop needs no
        // count.
        for (bool more = table.first(); more; more = table.next()) {
            QByteArray text;
            QVERIFY(table.readMemo(u"tekst"_s, text));
            const QByteArray key = table.fieldText(u"klucz"_s).trimmed();
            keysOf[i].append(key);
            // Every key says something; the placeholder comes last and says nothing, so a key
            // the file does not know shows an empty memo.
            QVERIFY2(text.isEmpty() == (key == "{"), key.constData());
            QVERIFY2(!text.contains(cp(Settings::defaultDescriptionText())), key.constData());
        }
        // In byte order "{" comes after the letters, which keeps the placeholder behind the real
        // keys.
        QCOMPARE(keysOf[i].constLast(), QByteArray("{"));
    }
    // Both languages know the same keys.
    QCOMPARE(keysOf[1], keysOf[0]);
    // Section names are stored in their own case, while the key names looked for below are in
    // capitals.
    for (const char *section : {"General", "Display", "LOD", "Grass", "Water", "BlurShader",
                                "BlurShaderHDR", "Audio", "Controls", "Interface", "Fonts"})
        QVERIFY2(keysOf[0].contains(section), section);
    QVERIFY(keysOf[0].contains("UGRIDSTOLOAD"));
    QVERIFY(keysOf[0].contains("UEXTERIOR CELL BUFFER"));

    // Found as a lookup finds them, in the code page of the program's texts.
    QVERIFY(storedText(shippedTable(u"PLK"_s), "UGRIDSTOLOAD")
                .contains(cp(u"W pliku domyślnym: 5."_s)));
    QVERIFY(storedText(shippedTable(u"ENU"_s), "UGRIDSTOLOAD").contains("In the default file: 5."));
}

void TestKnownDescriptions::tablesAreMadeFromTheirSource()
{
    // The generator writes into a temporary folder, so the tables in the source tree are compared
    // and not replaced.
    QTemporaryDir made;
    QString errors;
    QCOMPARE(generate(kSource, made.path(), &errors), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    const QStringList names = QDir(kShipped).entryList(QDir::Files);
    // entryList sorts by name, so equal lists mean the same files, with none left over on either
    // side.
    QCOMPARE(QDir(made.path()).entryList(QDir::Files), names);
    for (const QString &name : names) {
        QByteArray fresh = readAll(made.filePath(name));
        QByteArray committed = readAll(kShipped + name);
        // A table's header holds the day it was made.
        if (name.endsWith(u".dbf"_s)) {
            // The date takes bytes 1 to 3 of a dbf header. Both copies get the same change, which
            // drops the day from the comparison; files with other endings are compared as they
            // are.
            fresh.replace(1, 3, "\0\0\0");
            committed.replace(1, 3, "\0\0\0");
        }
        QVERIFY2(fresh == committed,
                 qPrintable(name + u": run make_known_descriptions again (see README)"_s));
    }
}

void TestKnownDescriptions::faultySourceIsRefused_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("error");
    const QByteArray head = "@game G\n@languages PLK ENU\n";
    QTest::newRow("a language's text missing") << head + "iA=\nPLK: tekst\n"
                                               << u"line 3: no ENU text"_s;
    QTest::newRow("a key twice, in another case")
        << head + "iA=\nPLK: a\nENU: a\nia=\nPLK: b\nENU: b\n"
        << u"line 6: the key stands already"_s;
    QTest::newRow("a character the code page cannot hold")
        << head + "iA=\nPLK: \xE2\x82\xAC\xE2\x80\xA6 \xF0\x9F\x99\x82\nENU: a\n"
        << u"the code page cannot hold"_s;
}

void TestKnownDescriptions::faultySourceIsRefused()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, error);
    const QString file = path(u"source.txt"_s);
    QVERIFY(writeAll(file, source));
    QString errors;
    // Exit code 1 is the generator's own refusal; a crash would give -1 and fail here.
    QCOMPARE(generate(file, path(u"out"_s), &errors), 1);
    QVERIFY2(errors.contains(error), qPrintable(errors));
}

void TestKnownDescriptions::newTableStartsWithTheShippedTexts_data()
{
    // The number is the language's place in the language menu. 0 is the language the window starts
    // with, so that row picks nothing.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("Polish") << 0 << u"PLK"_s << Settings::defaultDescriptionText();
    QTest::newRow("English") << 1 << u"ENU"_s << u"Key description - edit or clear"_s;
}

void TestKnownDescriptions::newTableStartsWithTheShippedTexts()
{
    QFETCH(int, language);
    QFETCH(QString, code);
    QFETCH(QString, placeholder);
    startWindow();
    if (language != 0) {
        // The language button's list, as the player picks the language.
        auto *menu = m_window->findChild<QMenu *>(u"PopupMenuLng"_s);
        menu->popup(QPoint(10, 10));
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(menu->actions().value(language)).center());
        // The menu may close a little later than the click, so this waits for it before going on.
        QTRY_VERIFY(!menu->isVisible());
    }
    // Nothing made this table beforehand: starting the window or picking the language has to
    // create it.
    QVERIFY(QFileInfo::exists(ownTable(code)));

    click(1);
    const QByteArray known = storedText(shippedTable(code), "IPRESENTINTERVAL");
    QVERIFY(!known.isEmpty());
    QCOMPARE(memo()->toPlainText(), shown(known));
    // A key the shipped file does not know has the placeholder, as before.
    click(2);
    QCOMPARE(memo()->toPlainText(), placeholder);
    click(4);
    QCOMPARE(memo()->toPlainText(), shown(storedText(shippedTable(code), "BUSEWATERREFLECTIONS")));
    // Section records, which printing shows, get theirs too.
    QCOMPARE(storedText(ownTable(code), "Display"), storedText(shippedTable(code), "Display"));
    // The shipped "{" record is empty, but the user's own table holds the placeholder in it, which
    // is the text an unknown key shows.
    QCOMPARE(storedText(ownTable(code), "{"), cp(placeholder));
}

void TestKnownDescriptions::existingTableTakesThemWithPobierzOpisy()
{
    const QByteArray placeholder = cp(Settings::defaultDescriptionText());
    // Made before the window starts, so the program finds a table instead of making one. It has
    // one text of the user's, two placeholders, and no record for BUSEWATERREFLECTIONS.
    QVERIFY(makeDescriptionTable(ownTable(u"PLK"_s), {{"Display", placeholder},
                                                      {"IPRESENTINTERVAL", cp(u"Mój opis"_s)},
                                                      {"INOTAKNOWNKEY", placeholder},
                                                      {"{", placeholder}}));
    startWindow();
    click(1);
    QCOMPARE(memo()->toPlainText(), u"Mój opis"_s);

    // The copy in the program's folder is opened, so the merge does not touch the source tree.
    const QString shipped =
        Settings::instance().descriptionsDir() + u"KnownKeys_Oblivion_PLK.dbf"_s;
    m_prompts->answerOpenFile(shipped);
    chooseFromMemoMenu("MenuItemLoad");
    // Question and warning are prepared before the menu item is chosen, because both come up while
    // the click is being handled.
    m_prompts->answerQuestion(true, message(MessageTable::MergeFromTable) +
                                        u"KnownKeys_Oblivion_PLK.dbf ?"_s);
    m_prompts->expectWarning(message(MessageTable::MergeDone));
    chooseFromMemoMenu("UzupelnijOpis1");

    // The own text stays first; a key the table lacked comes with the shipped text alone.
    const QByteArray known = storedText(shipped, "IPRESENTINTERVAL");
    click(1);
    // The merge ends an added text with CR LF: "Mój opis", a line break, the shipped text and one
    // more line break.
    QCOMPARE(memo()->toPlainText(), shown(cp(u"Mój opis\r\n"_s) + known + "\r\n"));
    QCOMPARE(storedText(ownTable(u"PLK"_s), "BUSEWATERREFLECTIONS"),
             storedText(shipped, "BUSEWATERREFLECTIONS") + "\r\n");
    // A record still holding the placeholder has nothing of the user's to keep.
    QCOMPARE(storedText(ownTable(u"PLK"_s), "Display"), storedText(shipped, "Display") + "\r\n");
    // The shipped table does not know this key, so its placeholder outlives the merge.
    click(2);
    QCOMPARE(memo()->toPlainText(), Settings::defaultDescriptionText());
}

QTEST_MAIN(TestKnownDescriptions)
#include "tst_knowndescriptions.moc"
