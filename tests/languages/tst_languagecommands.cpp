/*
 * Drives the main window's language menus with real clicks and checks what each command leaves in
 * the settings, the menus, the captions and the description tables. A test hands start() the text
 * of a settings file, gets a window built over it, and then works through choose() or
 * addThroughTheDialog(). Answers to dialogs and questions are queued in m_fixture.prompts before
 * the click that raises them, because the command runs inside that click. Settings::instance() is
 * shared by the tests and the window, so start() initializes it anew before a window exists.
 * cleanup() turns whatever the fixture reports into a failure.
 */
#include "LinkedParts.h"
#include "StoredDescriptions.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TAboutBox.h"
#include "app/TFOblivionMain.h"
#include "common/FileNameEdit.h"
#include "common/SessionState.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "languages/LanguageController.h"
#include "languages/LanguageRecords.h"
#include "languages/Qsci.h"
#include "languages/TFVerLanguage.h"
#include "languages/VerFindDialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// A record is code;name;file;description under a numbered key. LangActive counts from 0 and is a
// position in the list of languages, not the number in the key; the two part once a record has
// been removed.
const QByteArray kOneLanguage = "[Main]\r\nActiveGame=0\r\nVerLangActive=1\r\nLangActive=0\r\n"
                                "[Language]\r\n"
                                "Language_0=PLK;polski;polish.xml;Opis klucza\r\n";
// LangActive=3 makes FRA the active language. start() supplies only polish.xml and english.xml, so
// DEU and FRA are languages without a file, which several tests rely on.
const QByteArray kFourLanguages = "[Main]\r\nActiveGame=0\r\nVerLangActive=1\r\nLangActive=3\r\n"
                                  "[Language]\r\n"
                                  "Language_0=PLK;polski;polish.xml;Opis\r\n"
                                  "Language_1=ENU;angielski;english.xml;Description\r\n"
                                  "Language_2=DEU;niemiecki;deutsch.xml;Beschreibung\r\n"
                                  "Language_3=FRA;francuski;french.xml;Description\r\n";

// The order of the items matters: comparing two string lists compares their order as well as their
// contents, so the expected lists also pin the order of menu entries and keys.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// ZANTIX_SOURCE_DIR has to be a string literal, since it is joined to the folder at compile time.
// The tests use the language files of the source tree, so a caption changed there changes what
// they must expect.
QString shipped(const char *name)
{
    return QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/") + QLatin1String(name);
}

} // namespace

class TestLanguageCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void keyOfANewRecord_data();
    void keyOfANewRecord();
    void menusListEveryLanguage_data();
    void menusListEveryLanguage();
    void addingTwiceWritesTwoRecords();
    void addingIsDroppedOnNo();
    void addedLanguageSwitchesTheWholeInterfaceAndBack();
    void removingKeepsTheActiveLanguage();
    void removingTheActiveLanguageFallsBackToTheFirst();
    void protectedLanguagesStay_data();
    void protectedLanguagesStay();
    void shippedLanguagesAreProtectedAndComplete();
    void showingALanguageNeverChangesItsRecord();
    void choosingALanguageOpensItsTableAnew();
    void theCaptionNamesTheActiveGameAgain_data();
    void theCaptionNamesTheActiveGameAgain();
    void closingTheProgramAsksAboutTheEditor();

private:
    void start(const QByteArray &settings);
    // As the user does it: the menu opened and the entry clicked.
    void choose(QMenu *menu, int position);
    // A name that matches no menu gives null here, and the other overload reports it before using
    // it.
    void choose(const char *menu, int position)
    {
        choose(m_window->findChild<QMenu *>(QLatin1String(menu)), position);
    }
    // "Inne" › "Wersje językowe" › "Dodaj", the dialog filled as the user types.
    void addThroughTheDialog(const QString &name, const QString &code, const QString &file,
                             bool confirm = true);
    QStringList captions(const char *menu) const;
    // The "-" comes back when the key does not exist, so comparing with it is how the tests check
    // that a record is gone or was never written.
    QString stored(const char *key) const
    {
        return Settings::instance().readText("Language", QString::fromLatin1(key),
                                             QStringLiteral("-"));
    }

    WindowFixture m_fixture;
    // Not owned: the fixture makes the window. The pointer is set by start() and cleared by
    // cleanup().
    TFOblivionMain *m_window = nullptr;
};

void TestLanguageCommands::start(const QByteArray &settings)
{
    // The order is fixed. The settings file must exist before initialize() is given its base name,
    // the language folder is known only after that, and the language files must lie in it before
    // the window is made.
    QVERIFY(m_fixture.start());
    makeFile(m_fixture.path(QStringLiteral("zantix_ini_Src.INI")), settings);
    Settings::instance().initialize(m_fixture.path(QStringLiteral("zantix_ini")));
    // File names are appended to this path directly, so it has to end with a separator.
    const QString folder = Settings::instance().languageDir();
    makeFile(folder + QStringLiteral("polish.xml"), readAll(shipped("polish.xml")));
    makeFile(folder + QStringLiteral("english.xml"), readAll(shipped("english.xml")));
    m_window = &m_fixture.makeWindow();
    m_window->show();
}

void TestLanguageCommands::cleanup()
{
    // Dropped before the fixture finishes, so that no test can go on using a window that may be
    // gone.
    m_window = nullptr;
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The position counts the menu's actions from 0 as they are now, so it shifts after a removal,
// while the number in an entry's object name does not. With DEU removed, PUL3 stands at position
// 2.
void TestLanguageCommands::choose(QMenu *menu, int position)
{
    QVERIFY(menu);
    // popup() returns at once, unlike exec(), which would wait for the user and never reach the
    // click below.
    menu->popup(QPoint(10, 10));
    // value() gives null for a position past the end, so a wrong position fails the check instead
    // of reading outside the list.
    QAction *entry = menu->actions().value(position);
    QVERIFY(entry);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QTRY_VERIFY(!menu->isVisible());
}

// Queues the answers, opens the dialog from the menu and lets the prompts call the lambda on it.
// The description field is left alone, so records added this way end with an empty last field.
// With confirm false the question about adding to the menu is answered with No.
void TestLanguageCommands::addThroughTheDialog(const QString &name, const QString &code,
                                               const QString &file, bool confirm)
{
    // Captures the arguments by reference, which holds because choose() runs the whole command
    // before this function returns. The hook is reset at the end, as the references would dangle
    // in a later dialog.
    m_fixture.prompts->fillDialog = [&](QDialog &dialog) {
        dialog.show();
        for (const auto &[field, text] : {std::pair{"VerLangE", name}, std::pair{"VerSkrotE", code},
                                          std::pair{"VerPlikXMLE", file}}) {
            auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(field));
            edit->setFocus();
            QTest::keyClicks(edit, text);
        }
        QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("VerSBAdd")),
                          Qt::LeftButton);
    };
    // The dialog comes first and the question second, and they are queued in that order. The
    // question's text is looked up now because it follows the active language: after a switch to
    // English the same message reads differently.
    m_fixture.prompts->answerDialog(QDialog::Accepted, QStringLiteral("FVerLanguage"))
        .answerQuestion(confirm, Settings::instance().messages().text(MessageTable::AddToMenu));
    auto *languages = m_window->findChild<QMenu *>(QStringLiteral("Wersjejzykowe1"));
    choose(languages, 0);
    m_fixture.prompts->fillDialog = nullptr;
}

// Gives each entry as name=text in menu order, for example "PUL1=angielski", so one comparison
// covers the numbering, the captions and the order.
QStringList TestLanguageCommands::captions(const char *menu) const
{
    QStringList texts;
    for (QAction *entry : m_window->findChild<QMenu *>(QLatin1String(menu))->actions())
        texts.append(entry->objectName() + u'=' + entry->text());
    return texts;
}

void TestLanguageCommands::keyOfANewRecord_data()
{
    // In each row the new key is one above the highest number present: 0 and 7 give 8, although 1
    // to 6 are free. An empty list starts at 0.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("next");
    QTest::newRow("only the first") << texts({"Language_0"}) << "Language_1";
    QTest::newRow("gaps keep the rule") << texts({"Language_0", "Language_7"}) << "Language_8";
    // Language_x has no number to count from, so the 4 before it decides and the result is 5.
    QTest::newRow("last without a number")
        << texts({"Language_0", "Language_4", "Language_x"}) << "Language_5";
    // The last key is Language_1, but the 2 that would follow it is in use, so the next one is 3.
    QTest::newRow("rule's key taken")
        << texts({"Language_0", "Language_2", "Language_1"}) << "Language_3";
    // Keys are compared without regard to case: language_1 occupies Language_1, so 0 + 1 is taken
    // and the key becomes Language_2.
    QTest::newRow("taken in other letter case")
        << texts({"language_1", "Language_0"}) << "Language_2";
    QTest::newRow("none") << QStringList() << "Language_0";
}

void TestLanguageCommands::keyOfANewRecord()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, next);
    QCOMPARE(LanguageRecords::nextKey(keys), next);
}

void TestLanguageCommands::menusListEveryLanguage_data()
{
    QTest::addColumn<int>("verLangActive");
    QTest::newRow("shown") << 1;
    QTest::newRow("hidden") << 0;
}

// VerLangActive only hides or shows the submenu of language versions. The entries are filled in
// both rows, and the menu for switching languages lists all four either way.
void TestLanguageCommands::menusListEveryLanguage()
{
    QFETCH(int, verLangActive);
    QByteArray settings = kFourLanguages;
    // The search text starts with "Ver" and ends with "=1", so the separate line LangActive=3 is
    // left as it is.
    settings.replace("VerLangActive=1", "VerLangActive=" + QByteArray::number(verLangActive));
    start(settings);
    QCOMPARE(captions("PopupMenuLng"),
             texts({"PUL0=polski", "PUL1=angielski", "PUL2=niemiecki", "PUL3=francuski"}));
    QCOMPARE(captions("VerEdit").first(), QStringLiteral("MLE0=polski"));
    QCOMPARE(captions("VerDel").last(), QStringLiteral("MLD3=francuski"));
    // The menu's own isVisible() tells whether it is open right now; whether its parent menu
    // offers it is a property of its menuAction().
    QCOMPARE(
        m_window->findChild<QMenu *>(QStringLiteral("Wersjejzykowe1"))->menuAction()->isVisible(),
        verLangActive == 1);
}

// Adds two languages one after the other and checks that the second neither overwrites the first
// nor repeats its key, and that neither becomes active: the button stays on PLK and the index on
// 0.
void TestLanguageCommands::addingTwiceWritesTwoRecords()
{
    start(kOneLanguage);
    const QString file = Settings::instance().languageDir() + QStringLiteral("english.xml");
    auto *button = m_window->findChild<QToolButton *>(QStringLiteral("ABLng"));
    addThroughTheDialog(QStringLiteral("angielski"), QStringLiteral("ENG"), file);
    // Chosen outside the folder: only the name is kept.
    const QString outside = m_fixture.path(QStringLiteral("czech.xml"));
    makeFile(outside, "<a/>");
    addThroughTheDialog(QStringLiteral("czeski"), QStringLiteral("CZE"), outside);

    QCOMPARE(stored("Language_0"), QStringLiteral("PLK;polski;polish.xml;Opis klucza"));
    QCOMPARE(stored("Language_1"), QStringLiteral("ENG;angielski;english.xml;"));
    QCOMPARE(stored("Language_2"), QStringLiteral("CZE;czeski;czech.xml;"));
    QCOMPARE(Settings::instance().languages().languageKeys,
             texts({"Language_0", "Language_1", "Language_2"}));
    QCOMPARE(captions("PopupMenuLng"), texts({"PUL0=polski", "PUL1=angielski", "PUL2=czeski"}));
    QCOMPARE(captions("VerEdit").last(), QStringLiteral("MLE2=czeski"));
    QCOMPARE(captions("VerDel").last(), QStringLiteral("MLD2=czeski"));
    QCOMPARE(button->text(), QStringLiteral("PLK"));
    QCOMPARE(Settings::instance().langActive(), 0);

    // Its file is not in the folder: switching translates nothing but still switches.
    choose("PopupMenuLng", 2);
    // The index moves to 2 although there was nothing to load, while the button and the menu
    // titles keep the texts of the language shown before.
    QCOMPARE(Settings::instance().langActive(), 2);
    QCOMPARE(button->text(), QStringLiteral("PLK"));
    QCOMPARE(m_window->findChild<QMenu *>(QStringLiteral("Gra1"))->title(), QStringLiteral("&Gra"));
}

void TestLanguageCommands::addingIsDroppedOnNo()
{
    start(kOneLanguage);
    addThroughTheDialog(QStringLiteral("angielski"), QStringLiteral("ENG"),
                        Settings::instance().languageDir() + QStringLiteral("english.xml"), false);
    QCOMPARE(stored("Language_1"), QStringLiteral("-"));
    QCOMPARE(Settings::instance().languages().count(), 1);
    QCOMPARE(captions("PopupMenuLng").size(), 1);

    // Cancelled dialog: not even the question.
    m_fixture.prompts->answerDialog(QDialog::Rejected, QStringLiteral("FVerLanguage"));
    choose("Wersjejzykowe1", 0);
    QCOMPARE(Settings::instance().languages().count(), 1);
}

// Looks at one text from each separate part: the window's menu, the about box, the language
// dialog, its find window, its browse title and the message table. A part left out of the switch
// would keep its Polish text here.
void TestLanguageCommands::addedLanguageSwitchesTheWholeInterfaceAndBack()
{
    start(kOneLanguage);
    addThroughTheDialog(QStringLiteral("angielski"), QStringLiteral("ENG"),
                        Settings::instance().languageDir() + QStringLiteral("english.xml"));
    auto *button = m_window->findChild<QToolButton *>(QStringLiteral("ABLng"));
    const auto title = [this](const char *menu) {
        return m_window->findChild<QMenu *>(QLatin1String(menu))->title();
    };

    choose("PopupMenuLng", 1);
    QCOMPARE(button->text(), QStringLiteral("ENG"));
    QCOMPARE(title("Gra1"), QStringLiteral("&Game"));
    QCOMPARE(m_window->aboutBox().windowTitle(), QStringLiteral("About"));
    QCOMPARE(languageDialog(*m_window).windowTitle(), QStringLiteral("New language version"));
    QCOMPARE(languageDialog(*m_window).findDialog()->windowTitle(), QStringLiteral("Find"));
    QCOMPARE(languageDialog(*m_window).findChild<FileNameEdit *>()->dialogTitle(),
             QStringLiteral("Browse"));
    QCOMPARE(Settings::instance().messages().text(MessageTable::AddToMenu),
             QStringLiteral("Add the entry to the menu?"));
    // langActive() is the value in memory; this reads the stored setting, so the choice is shown
    // to be written as well.
    QCOMPARE(Settings::instance().readInt(SettingsTable::LangActive), 1);

    choose("PopupMenuLng", 0);
    QCOMPARE(button->text(), QStringLiteral("PLK"));
    QCOMPARE(title("Gra1"), QStringLiteral("&Gra"));
    QCOMPARE(languageDialog(*m_window).windowTitle(), QStringLiteral("Nowa wersja językowa"));
    QCOMPARE(Settings::instance().messages().text(MessageTable::AddToMenu),
             QStringLiteral("Dodać pozycję do menu ?"));
    QCOMPARE(Settings::instance().readInt(SettingsTable::LangActive), 0);
}

// The active index is a position, so removing an entry before it has to lower it: FRA stands at 3,
// DEU at 2 is removed, and 3 - 1 = 2 points at FRA again in PLK, ENU, FRA.
void TestLanguageCommands::removingKeepsTheActiveLanguage()
{
    start(kFourLanguages);
    QCOMPARE(Settings::instance().langActive(), 3);
    choose("VerDel", 2); // DEU
    Settings &settings = Settings::instance();
    QCOMPARE(settings.langActive(), 2);
    QCOMPARE(settings.languages().languageCodes, texts({"PLK", "ENU", "FRA"}));
    // The remaining records keep their keys. Language_2 is left as a gap and FRA stays under
    // Language_3, and the menu entries keep matching numbers.
    QCOMPARE(stored("Language_2"), QStringLiteral("-"));
    QCOMPARE(stored("Language_3"), QStringLiteral("FRA;francuski;french.xml;Description"));
    QCOMPARE(stored("Language_1"), QStringLiteral("ENU;angielski;english.xml;Description"));
    QCOMPARE(captions("PopupMenuLng"), texts({"PUL0=polski", "PUL1=angielski", "PUL3=francuski"}));
    QCOMPARE(captions("VerEdit").size(), 3);
    QCOMPARE(captions("VerDel").size(), 3);
    // french.xml is missing, so the switch stores nothing; the stored index follows all the same.
    QCOMPARE(settings.readInt(SettingsTable::LangActive), 2);

    // An entry added now takes a number no entry has had.
    addThroughTheDialog(QStringLiteral("czeski"), QStringLiteral("CZE"),
                        settings.languageDir() + QStringLiteral("english.xml"));
    QCOMPARE(stored("Language_4"), QStringLiteral("CZE;czeski;english.xml;"));
    QCOMPARE(captions("PopupMenuLng").last(), QStringLiteral("PUL4=czeski"));
}

void TestLanguageCommands::removingTheActiveLanguageFallsBackToTheFirst()
{
    // The button shows FRA from the start although french.xml does not exist; the code comes from
    // the record.
    start(kFourLanguages);
    auto *button = m_window->findChild<QToolButton *>(QStringLiteral("ABLng"));
    QCOMPARE(button->text(), QStringLiteral("FRA"));
    choose("PopupMenuLng", 1); // English, from its file
    QCOMPARE(button->text(), QStringLiteral("ENU"));
    choose("VerDel", 3); // French, not active: English stays
    // Position 3 lies behind the active position 1, so the index needs no correction, unlike in
    // the test before.
    QCOMPARE(Settings::instance().langActive(), 1);
    QCOMPARE(m_window->findChild<QMenu *>(QStringLiteral("Gra1"))->title(),
             QStringLiteral("&Game"));
    // Removal looks at the code in this list, and ENU would be refused. Changing it in memory lets
    // the test remove the active language while its file and captions are still the English ones.
    Settings::instance().languages().languageCodes[1] = QStringLiteral("ENX"); // unprotected
    choose("VerDel", 1);
    QCOMPARE(Settings::instance().langActive(), 0);
    QCOMPARE(button->text(), QStringLiteral("PLK"));
    QCOMPARE(m_window->findChild<QMenu *>(QStringLiteral("Gra1"))->title(), QStringLiteral("&Gra"));
    QCOMPARE(Settings::instance().readInt(SettingsTable::LangActive), 0);
}

void TestLanguageCommands::protectedLanguagesStay_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("PLK") << 0;
    QTest::newRow("ENU") << 1;
}

// The position in the menu equals the number in the key here, as nothing has been removed yet. A
// refused removal has to leave the list, the menu, the active index and the stored record as they
// were.
void TestLanguageCommands::protectedLanguagesStay()
{
    QFETCH(int, position);
    start(kFourLanguages);
    m_fixture.prompts->expectWarning(Settings::instance().messages().text(MessageTable::GameStays));
    choose("VerDel", position);
    QCOMPARE(Settings::instance().languages().count(), 4);
    QCOMPARE(captions("VerDel").size(), 4);
    QCOMPARE(Settings::instance().langActive(), 3);
    QVERIFY(stored(position == 0 ? "Language_0" : "Language_1") != QStringLiteral("-"));

    // In English too the warning says the entry is refused, not that it need not go.
    choose("PopupMenuLng", 1);
    // Written out instead of looked up, so that the wording in english.xml itself is checked. In
    // the ENU row the entry is now also the active language and is refused all the same.
    m_fixture.prompts->expectWarning(QStringLiteral("This entry cannot be removed!"));
    choose("VerDel", position);
    QCOMPARE(Settings::instance().languages().count(), 4);
}

// The records a first start makes are the languages whose files and report templates ship, and
// the README names them by the same codes.
void TestLanguageCommands::shippedLanguagesAreProtectedAndComplete()
{
    // Needs no window and no start(): it compares the built-in default records with the files of
    // the source tree.
    const QString data = QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/");
    const QByteArray readme = readAll(QStringLiteral(ZANTIX_SOURCE_DIR "/README.md"));
    for (const TextSetting &record :
         {SettingsTable::FirstLanguage, SettingsTable::EnglishLanguage}) {
        const LanguageFields fields = Settings::parseLanguageRecord(record.defaultValue);
        QVERIFY2(LanguageRecords::isProtected(fields.code), qPrintable(fields.code));
        QVERIFY2(QFileInfo(data + fields.file).isFile(), qPrintable(fields.file));
        // A code PLK leads to DescriptionKey_PLK.zrt. A shipped language therefore needs a
        // template with exactly its code in the name.
        const QString report = u"DescriptionKey_"_qs + fields.code + u".zrt"_qs;
        QVERIFY2(QFileInfo(data + report).isFile(), qPrintable(report));
        // Searched with its quotes, since the bare code also occurs inside the template's name and
        // would be found there.
        QVERIFY2(readme.contains('"' + fields.code.toUtf8() + '"'), qPrintable(fields.code));
        QVERIFY2(readme.contains(report.toUtf8()), qPrintable(report));
    }
    // ENG is the code other tests give to a language they add themselves, which must stay
    // removable.
    QVERIFY(!LanguageRecords::isProtected(u"ENG"_qs));
    QVERIFY(!readme.contains("\"ENG\""));
}

void TestLanguageCommands::showingALanguageNeverChangesItsRecord()
{
    start(kFourLanguages);
    const QByteArray before = readAll(Settings::instance().settingsPath());
    TFVerLanguage *dialog = &languageDialog(*m_window);
    // A failed check inside the lambda leaves only the lambda. The flag then stays false and is
    // caught after the click, as is a dialog that never opened.
    bool checked = false;
    m_fixture.prompts->fillDialog = [&](QDialog &shown) {
        shown.show();
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("VerLangE"))->text(),
                 QStringLiteral("angielski"));
        // The record holds the bare file name; the dialog shows it with the language folder in
        // front.
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("VerPlikXMLE"))->text(),
                 Settings::instance().languageDir() + QStringLiteral("english.xml"));
        QVERIFY(dialog->editor()->text().contains(QStringLiteral("<FOblivionMain")));
        QVERIFY(!dialog->findChild<QToolButton *>(QStringLiteral("VerSBAdd"))->isEnabled());
        // The dialog covers the window's working area.
        QCOMPARE(shown.width(), m_window->width());
        QVERIFY(shown.y() > m_window->y());
        checked = true;
    };
    // Even an accepted dialog must write nothing, which the comparison of the settings file byte
    // by byte shows.
    m_fixture.prompts->answerDialog(QDialog::Accepted, QStringLiteral("FVerLanguage"));
    choose("VerEdit", 1);
    m_fixture.prompts->fillDialog = nullptr;
    QVERIFY(checked);
    QCOMPARE(readAll(Settings::instance().settingsPath()), before);
    QCOMPARE(Settings::instance().languages().count(), 4);
}

void TestLanguageCommands::choosingALanguageOpensItsTableAnew()
{
    // The added line lands in the [Language] section because kOneLanguage ends there with a line
    // break.
    start(kOneLanguage + "Language_1=ENU;angielski;missing.xml;Describe\r\n");
    const QString ini = m_fixture.path(QStringLiteral("Oblivion.ini"));
    makeFile(ini, "[General]\r\nsLanguage=POLISH\r\n");
    DescriptionController *descriptions = m_window->descriptionController();
    m_window->file().setPath(ini);
    descriptions->setActiveGame(QStringLiteral("Oblivion"), QStringLiteral("Oblivion"));
    descriptions->TabelaOpisowKluczy();
    m_window->INIToTreeView();
    const QString plk = m_fixture.path(QStringLiteral("Oblivion/Oblivion_PLK.dbf"));
    QCOMPARE(descriptions->tables().activeSet().tablePath(), plk);

    // A description typed and not yet saved.
    QTreeView *tree = m_window->tree();
    // A row under a closed branch has an empty rectangle, and the click below would miss it.
    tree->expandAll();
    // Node 1 has to be the sLanguage line, since the typed text is looked for under SLANGUAGE
    // later.
    const QModelIndex line = m_window->treeModel().indexOf(m_window->document().nodeAt(1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(line).center());
    QPlainTextEdit *memo = descriptions->memo();
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("Language of the game"));

    // The active language again: its table is opened anew, the typed text written first.
    choose("PopupMenuLng", 0);
    QCOMPARE(descriptions->tables().activeSet().tablePath(), plk);
    QCOMPARE(storedText(plk, "SLANGUAGE"), QByteArray("Language of the game"));

    // A language whose table does not exist yet: made and filled, though its file is missing.
    const QString enu = m_fixture.path(QStringLiteral("Oblivion/Oblivion_ENU.dbf"));
    // Makes sure that the table found afterwards was made by the switch and not earlier.
    QVERIFY(!QFileInfo::exists(enu));
    choose("PopupMenuLng", 1);
    QCOMPARE(descriptions->tables().activeSet().tablePath(), enu);
    // The text comes from the last field of the ENU record, so a new table is filled from the
    // record and not from the language file.
    QCOMPARE(storedText(enu, "{"), QByteArray("Describe"));
    QCOMPARE(Settings::instance().langActive(), 1);
}

// A file opened without a game stands in for it in the caption; a new language names the active
// game there again.
void TestLanguageCommands::theCaptionNamesTheActiveGameAgain_data()
{
    QTest::addColumn<QByteArray>("menu");
    QTest::addColumn<int>("position");
    QTest::newRow("another language chosen") << QByteArray("PopupMenuLng") << 1;
    // Position 3 is FRA, the active language, so its removal switches to the first one and has to
    // refresh the caption too.
    QTest::newRow("the active language removed") << QByteArray("VerDel") << 3;
}

void TestLanguageCommands::theCaptionNamesTheActiveGameAgain()
{
    QFETCH(QByteArray, menu);
    QFETCH(int, position);
    start(kFourLanguages);
    GameEntry game;
    game.name = QStringLiteral("Oblivion");
    game.producer = QStringLiteral("Bethesda Softworks");
    // The order matters: setGame() comes second so that the caption stands on Plik.ini when the
    // language changes.
    m_window->session().setActiveGame(0, game);
    m_window->session().setGame(QStringLiteral("Plik.ini"), QStringLiteral("Plik.ini"));
    choose(menu.constData(), position);
    // The title is producer, colon, game name. The [*] is Qt's placeholder for the mark of unsaved
    // changes, and windowTitle() returns it unreplaced.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Bethesda Softworks: Oblivion[*]"));
}

void TestLanguageCommands::closingTheProgramAsksAboutTheEditor()
{
    start(kOneLanguage);
    TFVerLanguage *dialog = &languageDialog(*m_window);
    dialog->show();
    dialog->editor()->setFocus();
    QTest::keyClicks(dialog->editor(), QStringLiteral("typed"));
    const QString question =
        Settings::instance().messages().text(MessageTable::EditorChangesUnsaved);
    // Answered with No, close() has to return false and the window must stay; the same question
    // answered with Yes lets it go.
    m_fixture.prompts->answerQuestion(false, question);
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    m_fixture.prompts->answerQuestion(true, question);
    QVERIFY(m_window->close());
}

QTEST_MAIN(TestLanguageCommands)
#include "tst_languagecommands.moc"
