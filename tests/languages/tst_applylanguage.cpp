#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TAboutBox.h"
#include "app/TFOblivionMain.h"
#include "app/TZAnulujClose.h"
#include "common/DragPanel.h"
#include "common/SessionState.h"
#include "common/Settings.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/KeyEditorPanel.h"
#include "document/MovePanel.h"
#include "document/TreeHistory.h"
#include "games/TFNowaGra.h"
#include "languages/LanguageSwitch.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

enum Language
{
    Polish,
    English,
    Missing,
    Partial,
    Broken,
    Tables,
    Hostile,
};

const QByteArray kSettings = "[Main]\r\nActiveGame=0\r\nVerLangActive=1\r\nLangActive=0\r\n"
                             "[Language]\r\n"
                             "Language_0=PLK;polski;polish.xml\r\n"
                             "Language_1=ENU;angielski;english.xml\r\n"
                             "Language_2=DEU;niemiecki;missing.xml\r\n"
                             "Language_3=PRT;czesciowy;partial.xml\r\n"
                             "Language_4=BRK;zepsuty;broken.xml\r\n"
                             "Language_5=TBL;tabela;tables.xml\r\n"
                             "Language_6=HST;obcy;hostile.xml\r\n";

QString shipped(const char *name)
{
    return QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/") + QLatin1String(name);
}

} // namespace

class TestApplyLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void applyingALanguageDoesEveryStep();
    void theActiveLanguageAgainOnlyRefreshes();
    void aMissingFileChangesNoText();
    void aPartialFileKeepsTheOtherTexts();
    void aBrokenFileAppliesWhatCameBefore();
    void messageTableRules_data();
    void messageTableRules();
    void windowsMadeLaterSpeakTheActiveLanguage();
    void anOpenKeyEditorFollows();
    void hiddenPanelsFitTheirTextsWhenTheyShow();
    void theHistoryCommandsFollow();
    void aHostileFileLeavesTheWindowUsable_data();
    void aHostileFileLeavesTheWindowUsable();

private:
    QString caption(const char *menu) const
    {
        return m_window->findChild<QMenu *>(QLatin1String(menu))->title();
    }
    void writeTables(const QByteArray &value);

    WindowFixture m_fixture;
    // Borrowed from the fixture: set in init, reset in cleanup and not deleted here.
    TFOblivionMain *m_window = nullptr;
};

// The order matters: the settings file must exist before initialize is called, languageDir is
// asked for only after that, and the language files are in place before the window is built. If
// the first check fails, Qt Test skips the test function.
void TestApplyLanguage::init()
{
    QVERIFY(m_fixture.start());
    makeFile(m_fixture.path(QStringLiteral("zantix_ini_Src.INI")), kSettings);
    Settings::instance().initialize(m_fixture.path(QStringLiteral("zantix_ini")));
    const QString folder = Settings::instance().languageDir();
    makeFile(folder + QStringLiteral("polish.xml"), readAll(shipped("polish.xml")));
    makeFile(folder + QStringLiteral("english.xml"), readAll(shipped("english.xml")));
    makeFile(folder + QStringLiteral("partial.xml"),
             "<a><FOblivionMain><Gra1 Caption=\"Partie\"/></FOblivionMain></a>");
    makeFile(folder + QStringLiteral("broken.xml"),
             "<a>\n<FOblivionMain>\n<Gra1 Caption=\"Cassé\"/>\n<Inne1 Caption=\n</a>");
    m_window = &m_fixture.makeWindow();
    m_window->session().setGame(QStringLiteral("Oblivion"), QStringLiteral("Bethesda"));
}

void TestApplyLanguage::cleanup()
{
    m_window = nullptr;
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The value is pasted between the quotes of an XML attribute, so it must not contain a double
// quote, an ampersand or a less-than sign.
void TestApplyLanguage::writeTables(const QByteArray &value)
{
    makeFile(Settings::instance().languageDir() + QStringLiteral("tables.xml"),
             "<a><FOblivionMain><OpisyDialog><I Name=\"xxx\" Value=\"" + value +
                 "\"/></OpisyDialog></FOblivionMain></a>");
}

void TestApplyLanguage::applyingALanguageDoesEveryStep()
{
    Settings &settings = Settings::instance();
    QComboBox *kinds = m_window->documentController()->keyEditor()->valueKinds();
    kinds->setCurrentIndex(KeyEditorPanel::Font);

    m_window->languageSwitch().ApplyLanguage(English, false);

    QCOMPARE(caption("Gra1"), QStringLiteral("&Game"));
    QCOMPARE(settings.langActive(), English);
    QCOMPARE(settings.activeLanguageFile(), QStringLiteral("english.xml"));
    QCOMPARE(settings.readInt(SettingsTable::LangActive), English);
    QCOMPARE(m_window->findChild<QToolButton *>(QStringLiteral("ABLng"))->text(),
             QStringLiteral("ENU"));
    QCOMPARE(settings.messages().text(20), QStringLiteral("Save?"));
    QCOMPARE(settings.messages().count(), MessageTable::ReadCount);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Bethesda: Oblivion[*]"));
    QCOMPARE(kinds->count(), 3);
    QCOMPARE(kinds->itemText(KeyEditorPanel::TextOrNumber), QStringLiteral("Text, number"));
    QCOMPARE(kinds->itemText(KeyEditorPanel::Music), QStringLiteral("Music"));
    QCOMPARE(kinds->currentText(), QStringLiteral("Font"));
}

void TestApplyLanguage::theActiveLanguageAgainOnlyRefreshes()
{
    LanguageSwitch &languages = m_window->languageSwitch();
    languages.ApplyLanguage(English, false);
    m_window->findChild<QMenu *>(QStringLiteral("Gra1"))->setTitle(QStringLiteral("mine"));
    m_window->documentController()->keyEditor()->valueKinds()->setItemText(0, QStringLiteral("x"));
    m_window->session().setGame(QStringLiteral("Morrowind"), QStringLiteral("Bethesda"));

    languages.ApplyLanguage(English, false);
    QCOMPARE(caption("Gra1"), QStringLiteral("mine"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Bethesda: Morrowind[*]"));
    QCOMPARE(m_window->documentController()->keyEditor()->valueKinds()->itemText(0),
             QStringLiteral("Text, number"));

    languages.ApplyLanguage(English, true);
    QCOMPARE(caption("Gra1"), QStringLiteral("&Game"));
}

void TestApplyLanguage::aMissingFileChangesNoText()
{
    Settings &settings = Settings::instance();
    m_window->languageSwitch().ApplyLanguage(English, false);
    m_window->languageSwitch().ApplyLanguage(Missing, false);
    // The index in memory and the stored one part here: memory moves on to 2, while the settings
    // file and the button stay with English, the last language whose file was found.
    QCOMPARE(settings.langActive(), Missing);
    QCOMPARE(settings.activeLanguageFile(), QStringLiteral("missing.xml"));
    QCOMPARE(settings.readInt(SettingsTable::LangActive), English);
    QCOMPARE(m_window->findChild<QToolButton *>(QStringLiteral("ABLng"))->text(),
             QStringLiteral("ENU"));
    QCOMPARE(caption("Gra1"), QStringLiteral("&Game"));
    QCOMPARE(settings.messages().text(20), QStringLiteral("Save?"));
}

void TestApplyLanguage::aPartialFileKeepsTheOtherTexts()
{
    m_window->languageSwitch().ApplyLanguage(English, false);
    m_window->languageSwitch().ApplyLanguage(Partial, false);
    QCOMPARE(caption("Gra1"), QStringLiteral("Partie"));
    QCOMPARE(caption("CompareFilesIni"), QStringLiteral("&Compare INI"));
    // No message table in the file: the last one stays.
    QCOMPARE(Settings::instance().messages().text(20), QStringLiteral("Save?"));
    QCOMPARE(m_window->findChild<QToolButton *>(QStringLiteral("ABLng"))->text(),
             QStringLiteral("PRT"));
}

void TestApplyLanguage::aBrokenFileAppliesWhatCameBefore()
{
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("broken.xml: .*\\(line 5\\)")));
    m_window->languageSwitch().ApplyLanguage(Broken, false);
    QCOMPARE(caption("Gra1"), QStringLiteral("Cassé"));
    QCOMPARE(caption("Inne1"), QStringLiteral("&Inne"));
    QCOMPARE(Settings::instance().readInt(SettingsTable::LangActive), Broken);
}

// In these values \\n is a backslash and the letter n, the separator inside the attribute, not a
// line break. A last entry of one character is dropped: "c" goes, "ccc" stays. Blanks and
// separators at the outer ends of the whole value vanish, but the blank after the inner "a" is
// kept.
void TestApplyLanguage::messageTableRules_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("last entry long")
        << QByteArray("a\\nbb\\nccc") << QStringList{u"a"_qs, u"bb"_qs, u"ccc"_qs};
    QTest::newRow("last entry of one character")
        << QByteArray("a\\nbb\\nc") << QStringList{u"a"_qs, u"bb"_qs};
    QTest::newRow("blanks and breaks at the ends")
        << QByteArray("  a \\nbb  \\n\\n") << QStringList{u"a "_qs, u"bb"_qs};
}

void TestApplyLanguage::messageTableRules()
{
    QFETCH(QByteArray, value);
    QFETCH(QStringList, entries);
    writeTables(value);
    m_window->languageSwitch().ApplyLanguage(Tables, false);
    QCOMPARE(Settings::instance().messages().entries(), entries);
}

// Mend: windows made after a language was applied used to keep their built-in texts.
void TestApplyLanguage::windowsMadeLaterSpeakTheActiveLanguage()
{
    m_window->languageSwitch().ApplyLanguage(English, false);
    TFNowaGra game(Settings::instance(), *m_fixture.prompts, m_window);
    TAboutBox about(m_window);
    TZAnulujClose closing(m_window);
    QCOMPARE(game.windowTitle(), QStringLiteral("New game in the menu"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(closing.windowTitle(), QStringLiteral("Unsaved changes?"));
}

void TestApplyLanguage::anOpenKeyEditorFollows()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    KeyEditorPanel *editor = m_window->documentController()->keyEditor();
    editor->open(nullptr);
    editor->valueKinds()->setCurrentIndex(KeyEditorPanel::Music);
    m_window->languageSwitch().ApplyLanguage(English, false);
    QCOMPARE(editor->valueKinds()->currentText(), QStringLiteral("Music"));
    // The new texts may need more room, so the open frame must be at least as wide as its size
    // hint after the switch.
    QVERIFY(editor->frame()->width() >= editor->frame()->sizeHint().width());
    QCOMPARE(editor->frame()->titleStrip()->text(), QStringLiteral("Edit key"));
}

void TestApplyLanguage::hiddenPanelsFitTheirTextsWhenTheyShow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->languageSwitch().ApplyLanguage(English, false);
    KeyEditorPanel *editor = m_window->documentController()->keyEditor();
    editor->open(nullptr);
    QTRY_VERIFY(editor->frame()->isVisible());
    QCOMPARE(editor->frame()->titleStrip()->text(), QStringLiteral("Edit key"));
    QVERIFY(editor->frame()->width() >= editor->frame()->sizeHint().width());
    for (QWidget *child : editor->findChildren<QWidget *>()) {
        if (child->isVisible())
            QVERIFY2(child->width() >= child->minimumSizeHint().width(),
                     qPrintable(child->objectName()));
    }
    MovePanel *move = m_window->documentController()->movePanel();
    move->showPanel();
    QVERIFY(move->frame()->width() >= move->frame()->sizeHint().width());
    QVERIFY(move->closeButton()->width() >= move->closeButton()->sizeHint().width());
}

void TestApplyLanguage::theHistoryCommandsFollow()
{
    IniDocument &document = m_window->document();
    document.setContent("[General]\r\nsLanguage=ENGLISH\r\niSize W=1024\r\n");
    document.setText(document.nodeAt(1), "sLanguage=FRENCH");
    document.setText(document.nodeAt(2), "iSize W=800");
    // Two edits and one undo leave one step on each side, so both the undo and the redo command
    // have a step to name.
    m_window->documentController()->history().stack().undo();
    auto *undo = m_window->findChild<QAction *>(QStringLiteral("Cofnij"));
    auto *redo = m_window->findChild<QAction *>(QStringLiteral("Ponow"));
    QCOMPARE(undo->text(), QStringLiteral("Cofnij: Edycja klucza"));
    // The file's captions would leave the steps out; the steps are named anew too.
    m_window->languageSwitch().ApplyLanguage(English, false);
    QCOMPARE(undo->text(), QStringLiteral("Undo: Key edit"));
    QCOMPARE(redo->text(), QStringLiteral("Redo: Key edit"));
}

void TestApplyLanguage::aHostileFileLeavesTheWindowUsable_data()
{
    QTest::addColumn<QByteArray>("windows");
    auto main = [](const QByteArray &inside, const QByteArray &attributes = {}) {
        return "<FOblivionMain " + attributes + ">" + inside + "</FOblivionMain>";
    };
    QTest::newRow("text into the description memo")
        << main("<DBMText Text=\"overwritten\"><Lines><![CDATA[gone]]></Lines></DBMText>");
    QTest::newRow("a length limit on the value")
        << main("<BLDPEditValue maxLength=\"3\" Text=\"Nor\"/>");
    QTest::newRow("the window disabled and frozen")
        << main({}, "Enabled=\"False\" updatesEnabled=\"False\" Visible=\"False\"");
    QTest::newRow("bars and tree hidden")
        << main("<MainMenuINI Visible=\"False\"/><ToolBar1 Visible=\"False\"/>"
                "<TreeViewINI Visible=\"False\" Enabled=\"False\" Width=\"0\"/>");
    QTest::newRow("save and quit disabled")
        << main("<Zapisz_INI Enabled=\"False\" Visible=\"False\" ShortCut=\"\"/>"
                "<Zakocz1 Enabled=\"False\" ShortCut=\"Return\"/>");
    QTest::newRow("quit on the save keys") << main("<Zakocz1 ShortCut=\"Ctrl+S\"/>");
    QTest::newRow("a 300 px font") << main("<Font Height=\"300\" Size=\"300\"/>");
    QTest::newRow("the closing dialog's buttons disabled")
        << QByteArray("<ZAnulujClose Enabled=\"False\">"
                      "<BZapiszZakoncz Enabled=\"False\" Visible=\"False\"/>"
                      "<BAnuluj Enabled=\"False\" ShortCut=\"Return\"/></ZAnulujClose>");
}

// What a language file must leave as the program made it, so that no edit is lost and the user
// can always save, quit and choose another language.
void TestApplyLanguage::aHostileFileLeavesTheWindowUsable()
{
    QFETCH(QByteArray, windows);
    QString closing;
    m_fixture.prompts->fillDialog = [&closing](QDialog &dialog) {
        for (const char *name : {"BZapiszZakoncz", "BZakoncz", "BAnuluj"}) {
            auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
            closing += QString::number(button->isEnabled()) + QString::number(!button->isHidden()) +
                       button->shortcut().toString(QKeySequence::PortableText);
        }
        closing += QString::number(dialog.isEnabled());
    };
    auto state = [this, &closing] {
        auto action = [this](const char *name) {
            return m_window->findChild<QAction *>(QLatin1String(name));
        };
        QString text;
        for (const char *name : {"Zapisz_INI", "Zakocz1", "CzytajZANTIXIni"})
            text += QString::number(action(name)->isEnabled()) +
                    QString::number(action(name)->isVisible()) +
                    action(name)->shortcut().toString(QKeySequence::PortableText) + u';';
        auto *tree = m_window->findChild<QWidget *>(QStringLiteral("TreeViewINI"));
        auto *value = m_window->findChild<QLineEdit *>(QStringLiteral("BLDPEditValue"));
        text += QString::number(m_window->isEnabled()) +
                QString::number(m_window->updatesEnabled()) +
                QString::number(!m_window->menuBar()->isHidden()) +
                QString::number(
                    !m_window->findChild<QWidget *>(QStringLiteral("ToolBar1"))->isHidden()) +
                QString::number(!tree->isHidden()) + QString::number(tree->isEnabled()) +
                QString::number(tree->width()) + u';' +
                m_window->findChild<QPlainTextEdit *>(QStringLiteral("DBMText"))->toPlainText() +
                u';' + value->text() + QString::number(value->maxLength()) + u';' +
                QString::number(m_window->font().pixelSize()) +
                QString::number(m_window->font().pointSize()) + u';';
        // The closing dialog is made when first needed, from the active file.
        closing.clear();
        m_window->file().setModified(true);
        m_fixture.prompts->answerDialog(TZAnulujClose::Cancel, QStringLiteral("ZAnulujClose"));
        m_window->close();
        return text + closing;
    };
    m_window->resize(800, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    const QString before = state();
    QVERIFY(m_window->isVisible());
    makeFile(Settings::instance().languageDir() + QStringLiteral("hostile.xml"),
             "<a>" + windows + "</a>");
    m_window->languageSwitch().ApplyLanguage(Hostile, false);
    QCOMPARE(state(), before);
    QVERIFY(m_window->isVisible());
    m_window->file().setModified(false);
}

QTEST_MAIN(TestApplyLanguage)
#include "tst_applylanguage.moc"
