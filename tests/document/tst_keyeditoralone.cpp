/*
 * Builds a document controller on a plain widget, from the parts ProgramParts supplies and a set
 * of controls filled in by hand, and edits a two-key file with mouse and key events. init() wires
 * the parts together, opens the file and shows the window. A test then calls editKey(),
 * typeValue() and clickSave() in that order, since the last two work on the panel the first one
 * opens. Results are read from the document, the panel, the modified flag and, after a save, the
 * file on disk.
 */
#include "ProgramParts.h"
#include "TestFiles.h"
#include "common/DragPanel.h"
#include "common/MessageTable.h"
#include "common/SessionState.h"
#include "common/Settings.h"
#include "document/DocumentController.h"
#include "document/DocumentFile.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Below the heading, row 0 is a whole-number key and row 1 a logical one. Both names contain a
// space, so the tests also cover keys that are not a single word.
const QByteArray kFile = "[General]\r\niSize W=1024\r\nbFull Screen=0\r\n";

} // namespace

// The document controller and its key editor built on their own, without the main window: their
// settings, prompts and shown file are the ones handed to them.
class TestKeyEditorAlone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typedValueIsWrittenBackAndSaved();
    void refusedValueStaysInThePanel_data();
    void refusedValueStaysInThePanel();

private:
    QString file() const { return m_parts.dir->filePath(u"Game.ini"_s); }
    // Opens the key editor as the user does: a double-click on the key's row.
    void editKey(int row);
    void typeValue(const QString &value);
    void clickSave();
    QByteArray lineText(int row) const;

    // Declared before m_window and so destroyed after it, which keeps the model alive as long as
    // the tree that shows it.
    ProgramParts m_parts;
    std::unique_ptr<QWidget> m_window;
    // Belongs to m_window, so the pointer is good only between init() and cleanup().
    QTreeView *m_tree = nullptr;
    DocumentController *m_controller = nullptr;
};

void TestKeyEditorAlone::init()
{
    QVERIFY(m_parts.make());
    // Texts made up for this test: finding them in the panel and in the warning proves that the
    // messages come from the table handed in.
    m_parts.setOwnMessage(MessageTable::NotLogical, u"own: 0 or 1"_s);
    m_parts.setOwnMessage(MessageTable::NotWholeNumber, u"own: a whole number"_s);

    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_tree = new QTreeView(m_window.get());
    m_tree->setModel(&m_parts.file->model());
    layout->addWidget(m_tree);
    DocumentWidgets widgets;
    widgets.window = m_window.get();
    widgets.tree = m_tree;
    widgets.keyPanel = new DragPanel(u"Edycja klucza"_s, m_tree);
    widgets.keyPanel->setObjectName(u"DragPanelKey"_s);
    // Starts hidden, so that the visibility check in editKey() shows the double-click opened it.
    widgets.keyPanel->hide();
    widgets.movePanel = new DragPanel(u"Przenieś"_s, m_tree);
    widgets.movePanel->hide();
    widgets.searchText = new QLineEdit(m_window.get());
    widgets.caseSensitive = new QCheckBox(m_window.get());
    widgets.wholeLine = new QCheckBox(m_window.get());
    widgets.previous = new QPushButton(m_window.get());
    widgets.next = new QPushButton(m_window.get());
    widgets.statusNumber = new QLabel(m_window.get());
    widgets.statusKey = new QLabel(m_window.get());
    // The list type is spelled out because the pointers have different types, from which a common
    // one could not be deduced.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             widgets.searchText, widgets.caseSensitive, widgets.wholeLine, widgets.previous,
             widgets.next, widgets.statusNumber, widgets.statusKey})
        layout->addWidget(widget);
    m_controller = new DocumentController(*m_parts.session, *m_parts.prompts, *m_parts.settings,
                                          *m_parts.file, widgets, m_window.get());

    makeFile(file(), kFile);
    QVERIFY(m_parts.file->open(file()));
    // Needs the file open, as there are no rows before that. A key in a collapsed section has no
    // valid rectangle, and editKey() would fail on it.
    m_tree->expandAll();
    m_window->resize(600, 400);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestKeyEditorAlone::cleanup()
{
    // The window goes first, because its tree still uses the model held by m_parts.
    m_window.reset();
    const QString problems = m_parts.release();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestKeyEditorAlone::editKey(int row)
{
    // The first top-level row is [General], and the key rows are counted from 0 beneath it, so row
    // 1 is "bFull Screen".
    const QModelIndex section = m_parts.file->model().index(0, 0);
    const QRect rect = m_tree->visualRect(m_parts.file->model().index(row, 0, section));
    QVERIFY(rect.isValid());
    // visualRect() gives viewport coordinates, so the events go to the viewport and not to the
    // tree itself. The single click comes first, as in a real double-click.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(m_tree->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(m_controller->keyEditor()->frame()->isVisible());
}

void TestKeyEditorAlone::typeValue(const QString &value)
{
    QLineEdit *box = m_controller->keyEditor()->valueBox();
    // Selects the old text so that the first typed character replaces it; otherwise 640 could end
    // up joined to the 1024 already there.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, value);
}

void TestKeyEditorAlone::clickSave()
{
    auto *save = m_controller->keyEditor()->frame()->findChild<QPushButton *>(u"BLDPZapisz"_s);
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
}

// Finds the line by the same numbering as editKey(): the first section, then the key's row inside
// it. The text is copied, so it stays comparable after the line is edited.
QByteArray TestKeyEditorAlone::lineText(int row) const
{
    const IniDocument &document = m_parts.file->document();
    return document.child(document.child(nullptr, 0), row)->text().toByteArray();
}

void TestKeyEditorAlone::typedValueIsWrittenBackAndSaved()
{
    // The spy must exist before the edit, since it records only signals sent after it was made.
    QSignalSpy commits(m_controller, &DocumentController::descriptionCommitRequested);
    editKey(0);
    QCOMPARE(m_controller->keyEditor()->valueBox()->text(), u"1024"_s);
    typeValue(u"640"_s);
    clickSave();

    QCOMPARE(lineText(0), QByteArray("iSize W=640"));
    QVERIFY(m_controller->keyEditor()->frame()->isHidden());
    QVERIFY(m_parts.file->modified());
    QCOMPARE(commits.count(), 1);
    // The signal carries the key's name alone, without "=" or the value.
    QCOMPARE(commits.constFirst().constFirst().toByteArray(), QByteArray("iSize W"));

    QVERIFY(m_parts.file->save());
    // Only the edited value differs from the starting file; the other lines and the CRLF endings
    // come back byte for byte.
    QCOMPARE(readAll(file()), QByteArray("[General]\r\niSize W=640\r\nbFull Screen=0\r\n"));
    QVERIFY(!m_parts.file->modified());
}

void TestKeyEditorAlone::refusedValueStaysInThePanel_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    // The one text expected twice: in the panel's label as soon as the value is typed, and in the
    // warning when saving is tried.
    QTest::addColumn<QString>("said");
    QTest::newRow("a logical key") << 1 << u"2"_s << u"own: 0 or 1"_s;
    QTest::newRow("a whole-number key") << 0 << u"1.5"_s << u"own: a whole number"_s;
}

void TestKeyEditorAlone::refusedValueStaysInThePanel()
{
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, said);
    const QByteArray before = lineText(row);
    editKey(row);
    typeValue(value);
    QCOMPARE(m_controller->keyEditor()->valueCheckLabel()->text(), said);
    // Announced before the click, because the warning comes up while the click is being handled.
    m_parts.prompts->expectWarning(said);
    clickSave();

    QCOMPARE(lineText(row), before);
    QVERIFY(m_controller->keyEditor()->frame()->isVisible());
    // The refused text stays in the box for the user to correct, while the document keeps the old
    // line.
    QCOMPARE(m_controller->keyEditor()->valueBox()->text(), value);
    QVERIFY(!m_parts.file->modified());
    // Closing asks about the edit left in the panel; No drops it.
    m_parts.prompts->answerQuestion(false);
    QTest::keyClick(m_controller->keyEditor()->valueBox(), Qt::Key_Escape);
    QVERIFY(m_controller->keyEditor()->frame()->isHidden());
    // Checked again after closing, so that dropping the edit is shown not to write it back.
    QCOMPARE(lineText(row), before);
}

QTEST_MAIN(TestKeyEditorAlone)
#include "tst_keyeditoralone.moc"
