#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniNode.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Faults of the key editor over lines of the open file.
class TestKeyEditorLongLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void longValueSurvivesWritingTheLineBack_data();
    void longValueSurvivesWritingTheLineBack();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<TFOblivionMain> m_window;
};

void TestKeyEditorLongLines::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_prompts = std::make_unique<ScriptedPrompts>();
    Settings::instance().initialize(m_dir->filePath(u"zantix_ini"_s));
    m_window = std::make_unique<TFOblivionMain>();
}

void TestKeyEditorLongLines::cleanup()
{
    m_window.reset();
    QVERIFY2(m_prompts->problems().isEmpty(), qPrintable(m_prompts->problems()));
    m_prompts.reset();
    m_dir.reset();
}

void TestKeyEditorLongLines::longValueSurvivesWritingTheLineBack_data()
{
    QTest::addColumn<QByteArray>("line");
    // A QLineEdit keeps at most 32,767 characters unless told otherwise.
    QTest::newRow("value of 40,000") << "sArchiveList=" + QByteArray(40000, 'x');
    QTest::newRow("key of 40,000") << QByteArray(40000, 'k') + "=1";
    QTest::newRow("line without = of 40,000") << "; " + QByteArray(40000, 'c');
}

// Opening the editor on a line and pressing "Zapisz" without touching anything must give the
// line back as it was; a long value comes back cut to 32,767 characters.
void TestKeyEditorLongLines::longValueSurvivesWritingTheLineBack()
{
    QFETCH(QByteArray, line);
    const QString path = m_dir->filePath(u"Game.ini"_s);
    QVERIFY(writeAll(path, "[General]\r\n" + line + "\r\n"));
    m_window->setIniFilePath(path);
    m_window->INIToTreeView();
    IniNode *node = m_window->document().nodeAt(1);
    QVERIFY(node);
    m_window->tree()->setCurrentIndex(m_window->treeModel().indexOf(node));
    DocumentController *document = m_window->documentController();
    document->TreeViewINIClick();
    document->TreeViewINIDblClick();
    document->keyEditor()->BLDPZapiszClick();
    QCOMPARE(node->text().size(), line.size());
    QVERIFY(node->text() == line);
}

QTEST_MAIN(TestKeyEditorLongLines)
#include "tst_keyeditorlonglines.moc"
