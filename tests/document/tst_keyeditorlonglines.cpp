#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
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
    WindowFixture m_fixture;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
};

void TestKeyEditorLongLines::init()
{
    QVERIFY(m_fixture.start());
    m_fixture.makeWindow();
}

void TestKeyEditorLongLines::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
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
    m_window->file().load(path);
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
