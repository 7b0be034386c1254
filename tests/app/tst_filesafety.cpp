/*
 * Drives the main window through scripted dialogs to test what a save does to a file that is
 * already on disk. Each case opens a small INI file, edits its one key in the document, queues the
 * answers the save will ask for and clicks the save button. The bytes on disk and the modified
 * flag are then compared with what those answers allow. The answers have to be queued before the
 * click, because the dialogs come up while the click is being handled. The fixture is started
 * before and finished after every case, and a problem it reports fails that case.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "document/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace {

// The cases compare whole files with this text, so the CRLF line ends have to survive a save too.
const QByteArray kFile = "[General]\r\nx=1\r\n";

// The two answers to the question a case is about.
void addAnswers()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

} // namespace

// Saving over the file on disk: read-only files, changes by other programs, backups.
class TestFileSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void readOnlyFileIsSavedOnlyWhenWanted_data();
    void readOnlyFileIsSavedOnlyWhenWanted();
    void changeByAnotherProgramIsNotOverwrittenUnasked_data();
    void changeByAnotherProgramIsNotOverwrittenUnasked();
    void firstSaveBacksTheFileUp();
    void failedBackupStopsTheSave();

private:
    WindowFixture m_fixture;
    QString path(const QString &name) const { return m_fixture.path(name); }
    QString file() const { return path(QStringLiteral("Game.ini")); }
    TFOblivionMain &openFile();
    void editLine(TFOblivionMain &window);
    void clickSave(TFOblivionMain &window);
};

void TestFileSafety::init()
{
    QVERIFY(m_fixture.start());
}

void TestFileSafety::cleanup()
{
    // The read-only case leaves the file without its write permission; it is given back before the
    // fixture finishes.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

TFOblivionMain &TestFileSafety::openFile()
{
    makeFile(file(), kFile);
    TFOblivionMain &window = m_fixture.makeWindowShowing(file());
    return window;
}

// child(nullptr, 0) is the [General] section and its child 0 the line x=1. The edit goes straight
// to the document and not through the window's controls, so the Modified state is set here by
// hand.
void TestFileSafety::editLine(TFOblivionMain &window)
{
    IniDocument &document = window.document();
    document.setText(document.child(document.child(nullptr, 0), 0), "x=2");
    window.UpdateState(StateCode::Modified);
}

void TestFileSafety::clickSave(TFOblivionMain &window)
{
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("BZapiszPolik")), Qt::LeftButton);
}

void TestFileSafety::readOnlyFileIsSavedOnlyWhenWanted_data()
{
    addAnswers();
}

void TestFileSafety::readOnlyFileIsSavedOnlyWhenWanted()
{
    QFETCH(bool, yes);
    TFOblivionMain &window = openFile();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(file(), readOnly));
    // Opened again, the path panel says it is read-only.
    m_fixture.prompts->answerOpenFile(file());
    window.CzytajZANTIXIniExecute();
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("LZANTIXINI"))->text(),
             QDir::toNativeSeparators(file()) + QStringLiteral(" (tylko do odczytu)"));
    editLine(window);
    // The save asks for the file name, then about overwriting, then about the read-only file. The
    // first two are agreed to in both rows, so the row decides the last one alone.
    m_fixture.prompts->answerSaveFile(file())
        .answerQuestion(true, QStringLiteral("nadpisać"))
        .answerQuestion(yes, QStringLiteral("tylko do odczytu"));
    clickSave(window);
    QVERIFY(m_fixture.prompts->shownTexts().last().endsWith(QDir::toNativeSeparators(file())));
    QCOMPARE(readAll(file()), yes ? QByteArray("[General]\r\nx=2\r\n") : kFile);
    // A refused save has to leave the edit marked as unsaved.
    QCOMPARE(window.session().modified(), !yes);
    // The user bits say what this process may do (root may write anything).
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // The file stays read-only after either answer, so on Yes the new content must end up under
    // the old permissions. permissions() also reports user bits, which readOnly does not hold;
    // without the mask the two would differ.
    QCOMPARE(QFile::permissions(file()) & ~userBits, readOnly);
}

void TestFileSafety::changeByAnotherProgramIsNotOverwrittenUnasked_data()
{
    addAnswers();
}

void TestFileSafety::changeByAnotherProgramIsNotOverwrittenUnasked()
{
    QFETCH(bool, yes);
    TFOblivionMain &window = openFile();
    editLine(window);
    const QByteArray theirs = "[General]\r\nx=1\r\nlauncher=3\r\n";
    // Written after the window has read the file, so what the window knows of it is now out of
    // date.
    QVERIFY(writeAll(file(), theirs));
    m_fixture.prompts->answerSaveFile(file())
        .answerQuestion(true, QStringLiteral("nadpisać"))
        .answerQuestion(yes, QStringLiteral("Inny program zmienił ten plik"));
    clickSave(window);
    QCOMPARE(readAll(file()), yes ? QByteArray("[General]\r\nx=2\r\n") : theirs);
    QCOMPARE(window.session().modified(), !yes);
    if (!yes)
        return;
    // What this program wrote is no change by another.
    m_fixture.prompts->answerSaveFile(file()).answerQuestion(true, QStringLiteral("nadpisać"));
    // Only two answers are queued this time: a third question, about another program, would find
    // none.
    clickSave(window);
}

void TestFileSafety::firstSaveBacksTheFileUp()
{
    TFOblivionMain &window = openFile();
    editLine(window);
    // The second save finds a backup already made in this session, so one file is expected, not
    // two, and it holds x=1 from before the first save.
    for (int save = 0; save < 2; ++save) {
        m_fixture.prompts->answerSaveFile(file()).answerQuestion(true, QStringLiteral("nadpisać"));
        clickSave(window);
    }
    // No game is active: a folder named after the file's own.
    const QDir backups(path(QStringLiteral("Backups/")) + QFileInfo(file()).dir().dirName());
    // A missing folder gives an empty list, so the size check fails before first() is reached.
    const QStringList made = backups.entryList(QDir::Files);
    QCOMPARE(made.size(), 1);
    QVERIFY2(made.first().startsWith(QStringLiteral("Game.ini.")), qPrintable(made.first()));
    QCOMPARE(readAll(backups.filePath(made.first())), kFile);
    QCOMPARE(readAll(file()), QByteArray("[General]\r\nx=2\r\n"));
}

void TestFileSafety::failedBackupStopsTheSave()
{
    TFOblivionMain &window = openFile();
    editLine(window);
    // A plain file takes the name of the backup folder, so no folder can be made there and the
    // backup must fail.
    makeFile(path(QStringLiteral("Backups")), "not a folder");
    m_fixture.prompts->answerSaveFile(file())
        .answerQuestion(true, QStringLiteral("nadpisać"))
        .expectWarning(QStringLiteral("kopii zapasowej"));
    clickSave(window);
    QCOMPARE(readAll(file()), kFile);
    QVERIFY(window.session().modified());
}

QTEST_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
