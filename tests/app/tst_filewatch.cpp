/*
 * Checks how the window notices that the file it shows was changed, replaced or removed on disk,
 * and what its notice bar then does. Each case opens a small INI file in a visible window, then
 * changes the file from outside or saves it from within. The bar is waited for, since the news
 * arrives through the event loop. Afterwards the cases look at the tree, the modified flag or the
 * disk to see what a button did. Where no bar is expected, the diskChecked signal tells when the
 * look at the disk is over.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "document/FileWatchController.h"
#include "document/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QByteArray kFile = "[General]\r\nx=1\r\n";
// One line more than kFile under [General], so the number of the section's children tells which
// version the tree holds: 1 for kFile, 2 for this one.
const QByteArray kTheirs = "[General]\r\nx=1\r\nfromLauncher=1\r\n";

} // namespace

// The shown file changed on disk by another program.
class TestFileWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void anotherProgramsChangeShowsTheBar_data();
    void anotherProgramsChangeShowsTheBar();
    void unsavedEditsAreWarnedAbout();
    void ownSaveShowsNoBar();
    void changeJustAfterOwnSaveShowsTheBar();
    void fileGoneFromDiskKeepsTheTree_data();
    void fileGoneFromDiskKeepsTheTree();

private:
    WindowFixture m_fixture;
    QString file() const { return m_fixture.path(QStringLiteral("Game.ini")); }
    TFOblivionMain &openFile();
    QWidget *bar() const;
    QString barText() const;
    void click(const char *name) const;
    // Waits until the window looked at the file after a change.
    static bool waitForCheck(QSignalSpy &spy);
};

void TestFileWatch::init()
{
    QVERIFY(m_fixture.start());
}

void TestFileWatch::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

TFOblivionMain &TestFileWatch::openFile()
{
    makeFile(file(), kFile);
    TFOblivionMain &window = m_fixture.makeWindowShowing(file());
    // isVisible() is true only if the parents are shown too, so without this the checks of the bar
    // could not succeed.
    window.show();
    return window;
}

QWidget *TestFileWatch::bar() const
{
    return m_fixture.window->findChild<QWidget *>(QStringLiteral("PanelZmianaPliku"));
}

QString TestFileWatch::barText() const
{
    return m_fixture.window->findChild<QLabel *>(QStringLiteral("LZmianaPliku"))->text();
}

// A failed QVERIFY returns from this helper only; the case is marked as failed but its next lines
// still run.
void TestFileWatch::click(const char *name) const
{
    auto *button = m_fixture.window->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// QSignalSpy::wait() counts only a signal emitted while it waits, here up to five seconds. A check
// that ended before the call is not seen, so call this right after the change.
bool TestFileWatch::waitForCheck(QSignalSpy &spy)
{
    return spy.wait(5000);
}

void TestFileWatch::anotherProgramsChangeShowsTheBar_data()
{
    QTest::addColumn<bool>("byRename");
    // Writing in place keeps the same file, while a rename puts a different one under the old
    // name. A watch tied to the old file would lose sight of it.
    QTest::newRow("written in place") << false;
    QTest::newRow("replaced by rename") << true;
}

void TestFileWatch::anotherProgramsChangeShowsTheBar()
{
    QFETCH(bool, byRename);
    TFOblivionMain &window = openFile();
    // Another process, as a game's launcher would be.
    const QString script =
        byRename ? QStringLiteral("printf '%s' \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"")
                 : QStringLiteral("printf '%s' \"$1\" > \"$2\"");
    // sh -c takes the first word after the script as $0, so the content is $1 and the path $2.
    // printf '%s' writes the content as it is, CRLF included. execute() returns after the process
    // has ended, with its exit code.
    QCOMPARE(
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"),
                                                 QString::fromLatin1(kTheirs), file()}),
        0);
    QTRY_VERIFY(bar()->isVisible());
    QCOMPARE(barText(), QStringLiteral("Inny program zmienił plik na dysku."));
    click("BWczytajPonownie");
    QVERIFY(!bar()->isVisible());
    // Index 1 under [General] is the line that only kTheirs has, so the tree was read again from
    // disk.
    QCOMPARE(window.document().child(window.document().child(nullptr, 0), 1)->text(),
             QByteArray("fromLauncher=1"));

    // The watch goes on after a replace: a second change shows the bar again; Zostaw keeps the
    // tree as it is.
    QVERIFY(writeAll(file(), kFile));
    QTRY_VERIFY(bar()->isVisible());
    click("BZostaw");
    QVERIFY(!bar()->isVisible());
    // The two lines are those of kTheirs, although the disk is back to kFile with one.
    QCOMPARE(window.document().childCount(window.document().child(nullptr, 0)), 2);
    QVERIFY(!window.file().modified());
}

void TestFileWatch::unsavedEditsAreWarnedAbout()
{
    TFOblivionMain &window = openFile();
    // Only the state changes, not the text; that is enough for the longer message.
    window.UpdateState(StateCode::Modified);
    QVERIFY(writeAll(file(), kTheirs));
    QTRY_VERIFY(bar()->isVisible());
    QCOMPARE(barText(),
             QStringLiteral("Inny program zmienił plik na dysku. Zapisanie nadpisze jego zmiany."));
    // Reloading asks about the edits first, as any opening does; No gives them up.
    m_fixture.prompts->answerQuestion(false, QStringLiteral("Zapisać ?"));
    click("BWczytajPonownie");
    QCOMPARE(window.document().childCount(window.document().child(nullptr, 0)), 2);
}

void TestFileWatch::ownSaveShowsNoBar()
{
    TFOblivionMain &window = openFile();
    // Set up before the save, so that the check the save sets off is recorded.
    QSignalSpy checks(window.fileWatch(), &FileWatchController::diskChecked);
    window.UpdateState(StateCode::Modified);
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("BZapiszPolik")), Qt::LeftButton);
    // A hidden bar proves something only once the check is over; before that it would be hidden
    // anyway.
    QVERIFY(waitForCheck(checks));
    QVERIFY(!bar()->isVisible());
}

// The watch's look after the program's own rename reads nothing; a change of the same size made
// a moment later, its time set back to that of the save, is still another program's.
void TestFileWatch::changeJustAfterOwnSaveShowsTheBar()
{
    TFOblivionMain &window = openFile();
    window.UpdateState(StateCode::Modified);
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("BZapiszPolik")), Qt::LeftButton);
    // The save has finished by now, so the script below changes the saved file and does not race
    // with the save.
    QVERIFY(!window.file().modified());
    // The save's time is kept on a side file, the content is written in place, and the time is put
    // back. Size and time then match the save, and only the content, x=2 for x=1, gives the change
    // away.
    const QString script =
        QStringLiteral("touch -r \"$2\" \"$2.time\" && printf '%s' \"$1\" > \"$2\" && "
                       "touch -r \"$2.time\" \"$2\" && rm \"$2.time\"");
    const QByteArray theirs = "[General]\r\nx=2\r\n";
    // Both are 16 bytes long; with another length the size alone would show the change.
    QCOMPARE(theirs.size(), kFile.size());
    QCOMPARE(
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"),
                                                 QString::fromLatin1(theirs), file()}),
        0);
    QTRY_VERIFY(bar()->isVisible());
    // The short message, without the warning about overwriting, because the save left nothing
    // modified.
    QCOMPARE(barText(), QStringLiteral("Inny program zmienił plik na dysku."));
}

void TestFileWatch::fileGoneFromDiskKeepsTheTree_data()
{
    QTest::addColumn<bool>("moved");
    QTest::newRow("deleted") << false;
    QTest::newRow("moved away") << true;
}

void TestFileWatch::fileGoneFromDiskKeepsTheTree()
{
    QFETCH(bool, moved);
    TFOblivionMain &window = openFile();
    window.UpdateState(StateCode::Modified);
    // After a move the same file lives on under another name; the window must treat its own path
    // as gone and not follow it.
    QVERIFY(moved ? QFile::rename(file(), m_fixture.path(QStringLiteral("Moved.ini")))
                  : QFile::remove(file()));
    QTRY_VERIFY(bar()->isVisible());
    const MessageTable &messages = Settings::instance().messages();
    QCOMPARE(barText(), messages.text(MessageTable::FileGoneFromDisk));

    // Reloading what is not there is refused before anything is asked or emptied.
    m_fixture.prompts->expectWarning(messages.text(MessageTable::ReloadMissing) + u' ' +
                                     QDir::toNativeSeparators(file()));
    // Only the warning is scripted. The tree is marked as modified, so a reload that got further
    // would ask about the edits and find no answer.
    click("BWczytajPonownie");
    QCOMPARE(window.document().childCount(window.document().child(nullptr, 0)), 1);
    QVERIFY(window.file().modified());
    QVERIFY(bar()->isVisible());
    QVERIFY(!QFile::exists(file()));

    // A save writes the tree anew where the file was, without asking to write over anything.
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("BZapiszPolik")), Qt::LeftButton);
    // The text was never edited, only marked, so the tree writes the same bytes as kFile.
    QCOMPARE(readAll(file()), kFile);
    QVERIFY(!window.file().modified());
    QTRY_VERIFY(!bar()->isVisible());
}

QTEST_MAIN(TestFileWatch)
#include "tst_filewatch.moc"
