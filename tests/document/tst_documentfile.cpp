/*
 * Drives DocumentFile against real files in a temporary folder, with its dialogs answered from a
 * script and the bytes on disk compared afterwards. init() builds the folder, the settings, the
 * scripted prompts and the session, then the file object made from them; cleanup() takes them down
 * again and reports what the prompts complain of. The tests open Game.ini through openFile(),
 * change its one key through editLine(), script the answers and only then call the step that asks
 * for them.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "common/SessionState.h"
#include "common/Settings.h"
#include "document/DocumentFile.h"
#include "document/IniDocument.h"
#include "document/TreeHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The two differ only in the value of x, so comparing the bytes on disk with one or the other
// tells whether a save took place.
const QByteArray kFile = "[General]\r\nx=1\r\n";
const QByteArray kEdited = "[General]\r\nx=2\r\n";

void addAnswers()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

} // namespace

// The shown file alone, without a window: opening over unsaved changes, saving over the file on
// disk (declined overwrites, read-only files, changes by other programs, backups).
class TestDocumentFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void modifiedFollowsTheHistoryAndADeclinedSave();
    void openAsksBeforeDroppingUnsavedChanges_data();
    void openAsksBeforeDroppingUnsavedChanges();
    void declinedOverwriteKeepsFileAndSetsModified();
    void readOnlyFileIsSavedOnlyWhenWanted_data();
    void readOnlyFileIsSavedOnlyWhenWanted();
    void changeByAnotherProgramIsNotOverwrittenUnasked_data();
    void changeByAnotherProgramIsNotOverwrittenUnasked();
    void firstSaveBacksTheFileUp();
    void failedBackupStopsTheSave();
    void reloadOpensTheDescriptionsFirst();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString file() const { return path(QStringLiteral("Game.ini")); }
    void openFile();
    void editLine();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<SessionState> m_session;
    std::unique_ptr<DocumentFile> m_file;
};

void TestDocumentFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Settings is one object for the whole process, so each test points it at its own folder and
    // cleanup() clears it.
    Settings::instance().initialize(path(QStringLiteral("zantix_ini")));
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_session = std::make_unique<SessionState>();
    m_file = std::make_unique<DocumentFile>(*m_session, *m_prompts, Settings::instance());
}

void TestDocumentFile::cleanup()
{
    // A test may leave Game.ini read-only. Write permission comes back before the folder is
    // removed, since some systems refuse to delete a read-only file.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    // The file object goes first, as it was built on the session and the prompts. The complaints
    // are copied out before the prompts are destroyed.
    m_file.reset();
    m_session.reset();
    const QString problems = m_prompts->problems();
    m_prompts.reset();
    Settings::instance().clear();
    m_dir.reset();
    // Checked last: a failing QVERIFY2 returns at once, and the steps above must have run by then
    // or the next test would start with leftovers.
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// Leaves a tree equal to the file on disk, with no unsaved changes.
void TestDocumentFile::openFile()
{
    makeFile(file(), kFile);
    QVERIFY(m_file->open(file()));
    QCOMPARE(m_file->path(), file());
    QVERIFY(!m_file->modified());
}

void TestDocumentFile::editLine()
{
    IniDocument &document = m_file->document();
    // Child 0 of the top level is [General] and its child 0 is the line x=1, so this one edit
    // turns kFile into kEdited.
    document.setText(document.child(document.child(nullptr, 0), 0), "x=2");
    QVERIFY(m_file->modified());
}

void TestDocumentFile::modifiedFollowsTheHistoryAndADeclinedSave()
{
    QSignalSpy path(m_file.get(), &DocumentFile::pathChanged);
    QSignalSpy modified(m_file.get(), &DocumentFile::modifiedChanged);
    openFile();
    m_file->setPath(file());
    QCOMPARE(path.count(), 1);

    editLine();
    // The count covers the opening too, which announces no change: 1 after the edit, 2 after the
    // undo.
    QCOMPARE(modified.count(), 1);
    // Undone back to what was read, the tree holds nothing to save.
    m_file->history().stack().undo();
    QVERIFY(!m_file->modified());
    QCOMPARE(modified.count(), 2);

    // A declined save marks the unchanged tree, until the history moves again.
    m_prompts->answerSaveFile(file()).answerQuestion(false, QStringLiteral("nadpisać"));
    QVERIFY(!m_file->saveAs());
    QVERIFY(m_file->modified());
    // The undo above left one step to redo. Going forward and back ends on the text that was read,
    // which lets the mark from the declined save go.
    m_file->history().stack().redo();
    m_file->history().stack().undo();
    QVERIFY(!m_file->modified());
}

void TestDocumentFile::openAsksBeforeDroppingUnsavedChanges_data()
{
    // 0 No, 1 Yes and saved, 2 Yes and writing over the read-only file declined, 3 Cancel
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::newRow("No gives the changes up") << 0 << true << kFile;
    QTest::newRow("Yes saves them first") << 1 << true << kEdited;
    QTest::newRow("declined save keeps the tree") << 2 << false << kFile;
    QTest::newRow("Cancel keeps the tree") << 3 << false << kFile;
}

void TestDocumentFile::openAsksBeforeDroppingUnsavedChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);
    QFETCH(QByteArray, onDisk);
    openFile();
    editLine();
    const QString other = path(QStringLiteral("Other.ini"));
    makeFile(other, "[Other]\r\nk=v\r\n");

    const UserPrompts::Answer answers[] = {UserPrompts::Answer::No, UserPrompts::Answer::Yes,
                                           UserPrompts::Answer::Yes, UserPrompts::Answer::Cancel};
    m_prompts->answerQuestion(answers[answer], QStringLiteral("Zapisać ?"));
    if (answer == 2) {
        // Made read-only only after the edit, so that Yes leads to a save that has to ask again.
        // Declining that one ends the opening too: open() gives false and the edited tree stays.
        QVERIFY(QFile::setPermissions(file(), QFile::ReadOwner));
        m_prompts->answerQuestion(false, QStringLiteral("tylko do odczytu"));
    }
    QCOMPARE(m_file->open(other), opened);
    QCOMPARE(m_file->path(), opened ? other : file());
    QCOMPARE(m_file->modified(), !opened);
    QCOMPARE(readAll(file()), onDisk);
    if (opened)
        QCOMPARE(m_session->gameName(), QStringLiteral("Other.ini"));
}

void TestDocumentFile::declinedOverwriteKeepsFileAndSetsModified()
{
    openFile();
    m_prompts->answerSaveFile(file()).answerQuestion(
        false, QStringLiteral("Ten pik istnieje - nadpisać ?"));
    QVERIFY(!m_file->saveAs());
    QVERIFY(m_file->modified());
    QCOMPARE(readAll(file()), kFile);

    m_prompts->answerSaveFile(file()).answerQuestion(true);
    QVERIFY(m_file->saveAs());
    QVERIFY(!m_file->modified());

    // Declined over another file, the new name is still the one later saves write.
    const QString other = path(QStringLiteral("Other.ini"));
    makeFile(other, "x\r\n");
    QSignalSpy renamed(m_file.get(), &DocumentFile::pathChanged);
    m_prompts->answerSaveFile(other).answerQuestion(false);
    QVERIFY(!m_file->saveAs());
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(m_file->path(), other);
    QCOMPARE(m_session->gameName(), QStringLiteral("Other.ini"));
    QCOMPARE(readAll(other), QByteArray("x\r\n"));
}

void TestDocumentFile::readOnlyFileIsSavedOnlyWhenWanted_data()
{
    addAnswers();
}

void TestDocumentFile::readOnlyFileIsSavedOnlyWhenWanted()
{
    QFETCH(bool, yes);
    openFile();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(file(), readOnly));
    // The permission changed after the file was opened, so the answer must be about the file as it
    // is now.
    QVERIFY(m_file->isReadOnly());
    editLine();
    m_prompts->answerQuestion(yes, QStringLiteral("tylko do odczytu"));
    QCOMPARE(m_file->save(), yes);
    QVERIFY(m_prompts->shownTexts().last().endsWith(QDir::toNativeSeparators(file())));
    QCOMPARE(readAll(file()), yes ? kEdited : kFile);
    QCOMPARE(m_file->modified(), !yes);
    // The user bits say what this process may do (root may write anything).
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // Saving over a read-only file leaves it read-only: the same bits are expected whether the
    // answer was Yes or No.
    QCOMPARE(QFile::permissions(file()) & ~userBits, readOnly);
}

void TestDocumentFile::changeByAnotherProgramIsNotOverwrittenUnasked_data()
{
    addAnswers();
}

void TestDocumentFile::changeByAnotherProgramIsNotOverwrittenUnasked()
{
    QFETCH(bool, yes);
    openFile();
    editLine();
    // The added line makes these bytes differ from kFile and kEdited alike, so the content found
    // afterwards tells which side wrote last.
    const QByteArray theirs = "[General]\r\nx=1\r\nlauncher=3\r\n";
    QVERIFY(writeAll(file(), theirs));
    m_prompts->answerQuestion(yes, QStringLiteral("Inny program zmienił ten plik"));
    QCOMPARE(m_file->save(), yes);
    QCOMPARE(readAll(file()), yes ? kEdited : theirs);
    QCOMPARE(m_file->modified(), !yes);
    if (!yes)
        return;
    // What this program wrote is no change by another.
    QVERIFY(m_file->save());
}

void TestDocumentFile::firstSaveBacksTheFileUp()
{
    openFile();
    editLine();
    // Two saves, one backup: the second must neither add a copy nor replace the first with
    // kEdited, or the text from before the editing would be lost.
    for (int save = 0; save < 2; ++save)
        QVERIFY(m_file->save());
    // No game is active: a folder named after the file's own.
    const QDir backups(path(QStringLiteral("Backups/")) + QFileInfo(file()).dir().dirName());
    const QStringList made = backups.entryList(QDir::Files);
    QCOMPARE(made.size(), 1);
    QVERIFY2(made.first().startsWith(QStringLiteral("Game.ini.")), qPrintable(made.first()));
    QCOMPARE(readAll(backups.filePath(made.first())), kFile);
    QCOMPARE(readAll(file()), kEdited);
}

void TestDocumentFile::failedBackupStopsTheSave()
{
    openFile();
    editLine();
    // A plain file takes the name the backup folder needs, so that folder cannot be made.
    makeFile(path(QStringLiteral("Backups")), "not a folder");
    m_prompts->expectWarning(QStringLiteral("kopii zapasowej"));
    QVERIFY(!m_file->save());
    QCOMPARE(readAll(file()), kFile);
    QVERIFY(m_file->modified());
}

// The description table opens with the file's path before the tree is read again.
void TestDocumentFile::reloadOpensTheDescriptionsFirst()
{
    openFile();
    editLine();
    QVERIFY(writeAll(file(), "[General]\r\nx=3\r\n"));
    // Stays -1 if the signal never comes; 0 would mean that the tree was emptied before the
    // signal. Both fail the check below.
    int childrenWhenTold = -1;
    connect(m_file.get(), &DocumentFile::reloading, this, [&] {
        childrenWhenTold = m_file->document().count();
        QCOMPARE(m_file->path(), file());
    });
    // Reloading drops the edit x=2, with no question scripted, and takes x=3 from the disk.
    m_file->reload();
    QVERIFY(childrenWhenTold > 0);
    QVERIFY(!m_file->modified());
    const IniDocument &document = m_file->document();
    QCOMPARE(document.child(document.child(nullptr, 0), 0)->text(), QByteArrayView("x=3"));
}

QTEST_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
