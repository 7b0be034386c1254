/*
 * Drives the main window with keys, clicks and menu actions, then compares the bytes on disk, the
 * caption and the modified state. Each test runs between the fixture's start() and finish(), and
 * whatever problem finish() reports fails it. openFile() writes kFile and shows it, editLine()
 * makes one fixed change, and a save must then give kEdited. Answers to dialogs and expected
 * warnings are set in the fixture's prompts before the key or action that brings them up.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "document/DocumentFile.h"
#include "document/IniDocument.h"
#include "document/IniNode.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// A comment, blanks around "=" and in a key name: the lines not edited come back as they were.
const QByteArray kFile = "; mine\r\n[General]\r\nx = 1\r\n[Display]\r\niSize W = 1024 \r\n";
// Differs from kFile only in the edited line. The blanks in the last line, even the one before its
// CR LF, have to survive a save.
const QByteArray kEdited = "; mine\r\n[General]\r\nx=2\r\n[Display]\r\niSize W = 1024 \r\n";

} // namespace

// Saving the shown file as a player does it: Ctrl+S where it is, Ctrl+Shift+S under a new
// name, and the caption's mark of unsaved changes.
class TestSaving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void saveWritesInPlaceWithoutADialog_data();
    void saveWritesInPlaceWithoutADialog();
    void captionMarkFollowsModified();
    void saveAsAsksForTheName();
    void restoreIsAnUndoableStepThatLeavesTheDisk();
    void restoreWithoutBackupsSaysSo();

private:
    QString file() const { return m_fixture.path(u"Game.ini"_s); }
    TFOblivionMain &openFile();
    void editLine();
    // Reads the title given to the window system, in which Qt has already put the modified mark or
    // left it out. windowHandle() is null until the native window exists, so openFile() comes
    // first.
    QString shownCaption() const { return m_fixture.window->windowHandle()->title(); }

    WindowFixture m_fixture;
};

void TestSaving::init()
{
    QVERIFY(m_fixture.start());
}

void TestSaving::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

TFOblivionMain &TestSaving::openFile()
{
    makeFile(file(), kFile);
    TFOblivionMain &window = m_fixture.makeWindowShowing(file());
    window.show();
    window.activateWindow();
    // QVERIFY leaves its function with a plain return, which does not compile where a reference is
    // returned; the lambda gives it a void function. After a failure openFile() still returns the
    // window, with the test marked as failed.
    [&] {
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }();
    return window;
}

void TestSaving::editLine()
{
    IniDocument &document = m_fixture.window->document();
    // Top-level node 0 is the leading comment, so node 1 is [General], and its first child is "x =
    // 1". Changing the top of kFile means changing these indexes.
    document.setText(document.child(document.child(nullptr, 1), 0), "x=2");
}

void TestSaving::saveWritesInPlaceWithoutADialog_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("Ctrl+S") << false;
    QTest::newRow("tool bar button") << true;
}

void TestSaving::saveWritesInPlaceWithoutADialog()
{
    QFETCH(bool, button);
    TFOblivionMain &window = openFile();
    // The requests made so far are the base, so that only one made by the save would change the
    // number.
    const qsizetype dialogs = m_fixture.prompts->fileRequests().size();
    editLine();
    // Any dialog or question here is a failure the fixture reports.
    if (button)
        QTest::mouseClick(window.findChild<QWidget *>(u"BZapiszPolik"_s), Qt::LeftButton);
    else
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(file()), kEdited);
    QCOMPARE(window.file().path(), file());
    QVERIFY(!window.file().modified());
    QCOMPARE(m_fixture.prompts->fileRequests().size(), dialogs);

    // What was written is what this program knows: the next save asks nothing either.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(file()), kEdited);
}

// The mark tells whether the document equals the last saved state, not whether there is something
// to undo. So undo clears it before the save and sets it after the save.
void TestSaving::captionMarkFollowsModified()
{
    TFOblivionMain &window = openFile();
    QCOMPARE(shownCaption(), u": Game.ini"_s);
    editLine();
    QVERIFY(window.isWindowModified());
    QCOMPARE(shownCaption(), u": Game.ini*"_s);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!window.isWindowModified());
    QCOMPARE(shownCaption(), u": Game.ini"_s);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(shownCaption(), u": Game.ini*"_s);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(shownCaption(), u": Game.ini"_s);
    // Back past the save is unsaved again.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shownCaption(), u": Game.ini*"_s);
}

void TestSaving::saveAsAsksForTheName()
{
    TFOblivionMain &window = openFile();
    editLine();
    const QString other = m_fixture.path(u"Other.ini"_s);
    m_fixture.prompts->answerSaveFile(other);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The dialog is offered the current file's bare name, without its folder.
    QCOMPARE(m_fixture.prompts->fileRequests().constLast().fileName, u"Game.ini"_s);
    QCOMPARE(readAll(other), kEdited);
    // The edit went only to the new file. The old one keeps its first contents, while the window
    // goes on with the new name.
    QCOMPARE(readAll(file()), kFile);
    QCOMPARE(window.file().path(), other);
    QCOMPARE(shownCaption(), u": Other.ini"_s);

    // The menu command is the same one.
    auto *saveAs = window.findChild<QAction *>(u"ZapiszJako"_s);
    QVERIFY(window.findChild<QMenu *>(u"Gra1"_s)->actions().contains(saveAs));
    QCOMPARE(saveAs->text(), u"Zapisz jako…"_s);
}

void TestSaving::restoreIsAnUndoableStepThatLeavesTheDisk()
{
    TFOblivionMain &window = openFile();
    editLine();
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(file()), kEdited);
    // Backups are kept in a subfolder named after the folder that holds the file. The single save
    // above has left exactly one copy there.
    const QDir backups(m_fixture.path(u"Backups/"_s) + QDir(m_fixture.dir->path()).dirName());
    const QStringList before = backups.entryList(QDir::Files);
    QCOMPARE(before.size(), 1);

    QStringList shown;
    // Notes the rows of the backup list, then clicks the first one to choose it. The lambda holds
    // shown by reference, so both must be in place before the action is triggered.
    m_fixture.prompts->fillDialog = [&shown](QDialog &dialog) {
        auto *list = dialog.findChild<QTreeWidget *>(u"LVKopie"_s);
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            shown.append(list->topLevelItem(row)->text(0) + u'|' +
                         list->topLevelItem(row)->text(1));
        // visualItemRect() gives viewport coordinates, which is why the click goes to the viewport
        // and not to the list.
        const QRect rect = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    m_fixture.prompts->answerDialog(QDialog::Accepted, u"FPrzywrocKopie"_s);
    window.findChild<QAction *>(u"PrzywrocKopie"_s)->trigger();

    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(u"pierwsza kopia"_s), qPrintable(shown.first()));
    // The size tells which state was kept: kFile has 54 bytes and kEdited 52, so the row must end
    // in "54 B", the file as it was before the save.
    QVERIFY2(shown.first().endsWith(QString::number(kFile.size()) + u" B"_s),
             qPrintable(shown.first()));
    const IniDocument &document = window.document();
    // Looks the line up anew on each call, since a restore, undo or redo may put another node in
    // its place.
    const auto value = [&document] {
        return document.child(document.child(nullptr, 1), 0)->text().toByteArray();
    };
    QCOMPARE(value(), QByteArray("x = 1"));
    QCOMPARE(document.count(), 5);
    // The document now holds the old lines while the disk holds kEdited, so it counts as changed
    // until it is undone or saved.
    QVERIFY(window.file().modified());
    QCOMPARE(shownCaption(), u": Game.ini*"_s);
    // Nothing on disk changed: neither the file nor its backups.
    QCOMPARE(readAll(file()), kEdited);
    QCOMPARE(backups.entryList(QDir::Files), before);

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(value(), QByteArray("x=2"));
    QVERIFY(!window.file().modified());
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(value(), QByteArray("x = 1"));
    // Saved, the backup's lines are the file again.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(file()), kFile);
}

void TestSaving::restoreWithoutBackupsSaysSo()
{
    TFOblivionMain &window = openFile();
    // This file has never been saved by the program, so there is no copy to offer: a warning is
    // expected in place of the dialog.
    m_fixture.prompts->expectWarning(u"Brak kopii zapasowych pliku"_s);
    window.findChild<QAction *>(u"PrzywrocKopie"_s)->trigger();
    QVERIFY(!window.file().modified());
}

QTEST_MAIN(TestSaving)
#include "tst_saving.moc"
