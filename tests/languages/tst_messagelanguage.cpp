/*
 * Drives the main window into situations that raise a warning or open a file picker, and fails if
 * a text shown there contains words of the other interface language. For each data row, init()
 * prepares settings, language files and a small game file in the fixture's folder and shows a
 * window. The test then applies the row's language, queues the scripted answers and expected
 * warnings, and triggers the command. Last, it collects the shown messages and picker titles and
 * matches them against the other language's word pattern. Answers must be queued before the
 * command that uses them, because the dialog comes up while that command runs.
 */
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "games/GamesController.h"
#include "games/TFNowaGra.h"
#include "languages/LanguageSwitch.h"
#include "platform/Registry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The values double as the index passed to ApplyLanguage() and must match Language_0 and
// Language_1 in kSettings, so Polish is 0 and English is 1.
enum Language
{
    Polish,
    English,
};

const QByteArray kSettings = "[Main]\r\nActiveGame=0\r\nVerLangActive=1\r\nLangActive=0\r\n"
                             "[Language]\r\n"
                             "Language_0=PLK;polski;polish.xml\r\n"
                             "Language_1=ENU;English;english.xml\r\n";

// The order of these lines matters to the key editor case. Counting from 0 with section headers
// included, position 1 is the font key and position 3 the music key.
const QByteArray kFile = "[Fonts]\r\nsFontFile_1=Data\\Fonts\\Kingthings_Regular.fnt\r\n"
                         "[Audio]\r\nSMainMenuMusic=Special\\TES4Title.mp3\r\n";

// Words of the other language, where no file name or number of ours could put them.
const QRegularExpression
    kPolishWords(u"[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]|\\b(nie|pliku|brak|jest|gry|katalogu)\\b"_s,
                 QRegularExpression::CaseInsensitiveOption);
// English has no letters of its own to look for, so only whole words count: "not" inside "notatka"
// is no match.
const QRegularExpression
    kEnglishWords(u"\\b(the|cannot|file|not|is|no|could|folder|table|record|memo|failed)\\b"_s,
                  QRegularExpression::CaseInsensitiveOption);

// ZANTIX_SOURCE_DIR is joined to the path as adjacent string literals, so the build must define it
// as a quoted string.
QString shipped(const char *name)
{
    return QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/") + QLatin1String(name);
}

} // namespace

// Every message and dialog title a user reads comes in the interface language.
class TestMessageLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void messagesSpeakTheInterfaceLanguage_data();
    void messagesSpeakTheInterfaceLanguage();

private:
    QString path(const QString &name) const { return m_fixture.path(name); }
    void openGameFile();
    void selectLine(int position);

    WindowFixture m_fixture;
    TFOblivionMain *m_window = nullptr;
};

void TestMessageLanguage::init()
{
    QVERIFY(m_fixture.start());
    // The settings must be on disk before initialize(), and languageDir() is asked only after it.
    // The folder is joined to the file names without a separator, so it has to end with one.
    makeFile(path(u"zantix_ini_Src.INI"_s), kSettings);
    Settings::instance().initialize(path(u"zantix_ini"_s));
    const QString folder = Settings::instance().languageDir();
    makeFile(folder + u"polish.xml"_s, readAll(shipped("polish.xml")));
    makeFile(folder + u"english.xml"_s, readAll(shipped("english.xml")));
    makeFile(path(u"Game.ini"_s), kFile);
    m_window = &m_fixture.makeWindow();
    m_window->show();
    // selectLine() clicks at screen positions taken from the tree, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestMessageLanguage::cleanup()
{
    // The pointer is still null if init() stopped before making the window. Clearing the flag
    // keeps a document that a row marked as modified from entering the teardown in that state.
    if (m_window)
        m_window->file().setModified(false);
    m_window = nullptr;
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestMessageLanguage::openGameFile()
{
    // The answer goes in first, since the picker is opened from within trigger().
    m_fixture.prompts->answerOpenFile(path(u"Game.ini"_s));
    m_window->findChild<QAction *>(u"CzytajZANTIXIni"_s)->trigger();
}

void TestMessageLanguage::selectLine(int position)
{
    QTreeView *tree = m_window->tree();
    const QModelIndex line = m_window->treeModel().indexOf(m_window->document().nodeAt(position));
    // A line outside the visible part has no useful rectangle, so it is scrolled into view before
    // visualRect() is read. The click goes to the viewport, whose coordinates visualRect() uses.
    tree->scrollTo(line);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(line).center());
}

void TestMessageLanguage::messagesSpeakTheInterfaceLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("path");
    for (const auto &[language, name] :
         {std::pair{English, "English"}, std::pair{Polish, "Polish"}}) {
        // Each string is both part of the row's name and the key that selects a branch in the
        // test, so the two lists must agree. Two languages with eight situations give 16 rows,
        // such as "English: a device opened".
        for (const char *path :
             {"a device opened", "the backup folder not made", "the settings not saved",
              "the game dialog's pickers", "the key editor's pickers",
              "a damaged description table", "a broken report template", "no report template"})
            QTest::addRow("%s: %s", name, path) << int(language) << QString::fromLatin1(path);
    }
}

void TestMessageLanguage::messagesSpeakTheInterfaceLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, path);
    m_window->languageSwitch().ApplyLanguage(language, true);
    ScriptedPrompts &prompts = *m_fixture.prompts;

    if (path == u"a device opened") {
        prompts.answerOpenFile(u"/dev/zero"_s).expectWarning(u"/dev/zero"_s);
        m_window->findChild<QAction *>(u"CzytajZANTIXIni"_s)->trigger();
    } else if (path == u"the backup folder not made") {
        openGameFile();
        m_window->file().setModified(true);
        // A plain file takes the name Backups, so no folder of that name can be made. The call
        // needs this-> because the fetched local variable path hides the member function.
        makeFile(this->path(u"Backups"_s), "not a folder");
        prompts.expectWarning();
        m_window->findChild<QAction *>(u"Zapisz_INI"_s)->trigger();
    } else if (path == u"the settings not saved") {
        // The settings file cannot be written where a folder stands in its place.
        QFile::remove(Settings::instance().settingsPath());
        // Making the subfolder x turns the settings path itself into a folder, and one that is not
        // empty, so it cannot simply be removed or replaced by a file.
        QVERIFY(QDir().mkpath(Settings::instance().settingsPath() + u"/x"_s));
        prompts.expectWarning();
        m_window->close();
    } else if (path == u"the game dialog's pickers") {
        // Both roots point into the fixture's folder, so the dialog does not depend on the home of
        // whoever runs the test. The launch callback just returns false and starts nothing.
        RegistryRoots roots;
        roots.home = m_fixture.dir->path();
        roots.documentsFolder = m_fixture.dir->path();
        TFNowaGra &dialog =
            m_window
                ->createGamesController(roots, [](const LaunchPlan &, QString *) { return false; })
                ->dialog();
        dialog.prepareNew();
        // One empty answer, as from a cancelled picker, for each of the three pickers opened
        // below: two by actions and one by a double click on the icon.
        prompts.answerOpenFile({}).answerOpenFile({}).answerOpenFile({});
        dialog.findChild<QAction *>(u"ENowaSciezkaEXEBrowse"_s)->trigger();
        dialog.findChild<QAction *>(u"ENowaSciezkaICOBrowse"_s)->trigger();
        QWidget *icon = dialog.findChild<QWidget *>(u"ImageIcoGame"_s);
        QTest::mouseDClick(icon, Qt::LeftButton, {}, icon->rect().center());
    } else if (path == u"a damaged description table") {
        // The table of the active language, its header cut short.
        const QString code = language == English ? u"ENU"_s : u"PLK"_s;
        makeFile(this->path(u"Oblivion/Oblivion_"_s + code + u".dbf"_s), "\x03\x7b\x01");
        makeFile(this->path(u"Oblivion/Oblivion_"_s + code + u".dbt"_s), "");
        m_window->file().setPath(this->path(u"Game.ini"_s));
        // The warning has to name the table of the active language, Oblivion_ENU or Oblivion_PLK.
        prompts.expectWarning(u"Oblivion_"_s + code);
        m_window->descriptionController()->setActiveGame(u"Oblivion"_s, u"Oblivion"_s);
        m_window->descriptionController()->TabelaOpisowKluczy();
    } else if (path == u"a broken report template" || path == u"no report template") {
        const QString code = language == English ? u"ENU"_s : u"PLK"_s;
        openGameFile();
        m_window->descriptionController()->setActiveGame(u"Oblivion"_s, u"Oblivion"_s);
        m_window->descriptionController()->TabelaOpisowKluczy();
        const QString report =
            Settings::instance().languageDir() + u"DescriptionKey_"_s + code + u".zrt"_s;
        // Without this write there is no template at all, since init() copies just the two XML
        // files. Both cases expect a warning with the template's path.
        if (path == u"a broken report template")
            makeFile(report, "<report>\n<band/>\n</report>\n");
        prompts.expectWarning(QDir::toNativeSeparators(report));
        m_window->findChild<QAction *>(u"DrukujIDT"_s)->trigger();
    } else if (path == u"the key editor's pickers") {
        openGameFile();
        KeyEditorPanel *editor = m_window->documentController()->keyEditor();
        // The kind is used directly as the index in the editor's list of kinds. The empty answer
        // cancels the picker, but its title is still recorded for the check below.
        for (const auto &[line, kind] :
             {std::pair{1, KeyEditorPanel::Font}, std::pair{3, KeyEditorPanel::Music}}) {
            selectLine(line);
            m_window->documentController()->TreeViewINIDblClick();
            editor->valueKinds()->setCurrentIndex(kind);
            prompts.answerOpenFile({});
            m_window->findChild<QAction *>(u"WykonajValueKey"_s)->trigger();
        }
    }

    QStringList read = prompts.shownTexts();
    for (const FileDialogRequest &request : prompts.fileRequests())
        read.append(request.title);
    // An empty list would pass the loop below without checking anything, so a situation that
    // showed no text fails here.
    QVERIFY(!read.isEmpty());
    const QRegularExpression &foreign = language == English ? kPolishWords : kEnglishWords;
    for (const QString &text : std::as_const(read))
        QVERIFY2(!foreign.match(text).hasMatch(), qPrintable(text));
}

// The macro supplies main() with a QApplication, and the moc file is included because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestMessageLanguage)
#include "tst_messagelanguage.moc"
