/*
 * Lays out a fake Wine prefix in the test's temporary folder, with a registry that places Oblivion
 * inside it, and checks which folder the music file dialog is asked to open in. The games
 * controller reads the prefix, the click handlers bring the key editor to a music value, and the
 * scripted prompts answer the file dialog and keep its request for the final comparison.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "games/GamesController.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Faults where the games meet the rest of the window.
class TestGamesPickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void musicPickerOpensInTheInstalledGamesFolder();

private:
    WindowFixture m_fixture;
    // These are references to the fixture's own smart pointers, so they follow any window or
    // folder it makes later. They bind to m_fixture, which therefore has to be declared first.
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestGamesPickers::init()
{
    QVERIFY(m_fixture.start());
}

void TestGamesPickers::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The pickers offer the music and fonts of the installed Oblivion; the registry knows the folder,
// but the key editor is never told it, so the dialog opens in a relative "Data/Music/".
void TestGamesPickers::musicPickerOpensInTheInstalledGamesFolder()
{
    const QString prefix = path(u"pfx"_s);
    QVERIFY(QDir().mkpath(prefix + u"/drive_c/Games/Oblivion/Data/Music"_s));
    QVERIFY(QDir().mkpath(prefix + u"/dosdevices"_s));
    QVERIFY(QFile::link(u"../drive_c"_s, prefix + u"/dosdevices/c:"_s));
    QVERIFY(writeAll(prefix + u"/user.reg"_s, "WINE REGISTRY Version 2\n\n"));
    // The doubled backslashes left after C++ unescaping are the registry file's own escaping, so
    // the value reads C:\Games\Oblivion\, the folder made above under drive_c.
    QVERIFY(writeAll(prefix + u"/system.reg"_s,
                     "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
                     "[Software\\\\Bethesda Softworks\\\\Oblivion] 1700000000\n"
                     "\"Installed Path\"=\"C:\\\\Games\\\\Oblivion\\\\\"\n\n"));

    m_fixture.makeWindow();
    RegistryRoots roots;
    roots.home = path(u"home"_s);
    roots.environment = QProcessEnvironment();
    roots.documentsFolder = path(u"Documents"_s);
    roots.explicitPrefix = prefix;
    auto *games =
        m_window->createGamesController(roots, [](const LaunchPlan &, QString *) { return true; });
    const QString installed = games->registry().installedPath(u"Oblivion"_s);
    QVERIFY2(!installed.isEmpty(), "the fake prefix holds the game");

    QVERIFY(writeAll(path(u"Oblivion.ini"_s), "[General]\r\nsMusic=Data\\Music\\Town\\a.mp3\r\n"));
    m_window->file().load(path(u"Oblivion.ini"_s));
    const QModelIndex line = m_window->treeModel().indexOf(m_window->document().nodeAt(1));
    m_window->tree()->setCurrentIndex(line);
    DocumentController *document = m_window->documentController();
    document->TreeViewINIClick();
    document->TreeViewINIDblClick();
    KeyEditorPanel *editor = document->keyEditor();
    QCOMPARE(editor->valueKinds()->currentIndex(), int(KeyEditorPanel::Music));

    // The answer has to be queued before the call that opens the dialog. An empty name stands for
    // a cancelled one, yet the request with its folder is still recorded.
    m_prompts->answerOpenFile(QString());
    editor->WykonajValueKeyExecute();
    QCOMPARE(m_prompts->fileRequests().size(), 1);
    // cleanPath() drops doubled and trailing slashes on both sides, so only the folder counts.
    const QString folder = QDir::cleanPath(m_prompts->fileRequests().first().directory);
    QCOMPARE(folder, QDir::cleanPath(installed + u"/Data/Music"_s));
}

QTEST_MAIN(TestGamesPickers)
#include "tst_gamespickers.moc"
