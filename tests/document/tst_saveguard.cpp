#include "DiskLimits.h"
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "document/ConfigSave.h"
#include "document/SaveGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>
#include <sys/stat.h>

class TestSaveGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void changesByOthersAreSeen_data();
    void changesByOthersAreSeen();
    void unchangedFileIsNotReadAgain();
    void backupIsTheOldFileOncePerRun();
    void firstAndTenNewestBackupsOfAFileAreKept();
    void failedBackupSaysWhy();
    void firstSaveKeepsTheOldFileApart_data();
    void firstSaveKeepsTheOldFileApart();
    void failedSaveLeavesNoBackupSharingTheFile_data();
    void failedSaveLeavesNoBackupSharingTheFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    const MessageTable m_messages;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestSaveGuard::init()
{
    // Assigning a new object destroys the previous QTemporaryDir, which deletes its folder with
    // all that is in it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSaveGuard::changesByOthersAreSeen_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("seen");
    // Remembered at once after the file was made: the times may not tell yet, the content does.
    QTest::newRow("untouched") << "read"
                               << "none" << false;
    QTest::newRow("same size, same second") << "read"
                                            << "same-size" << true;
    QTest::newRow("replaced by rename") << "read"
                                        << "rename" << true;
    QTest::newRow("deleted") << "read"
                             << "delete" << true;
    QTest::newRow("another file") << "read"
                                  << "other-path" << false;
    // Remembered a while after it was made, or as just written here: the times alone tell a
    // change made a moment later, though the modification time is set back.
    QTest::newRow("older file, untouched") << "older"
                                           << "none" << false;
    QTest::newRow("older file, same size, same second") << "older"
                                                        << "same-size" << true;
    QTest::newRow("written, untouched") << "written"
                                        << "none" << false;
    QTest::newRow("written, same size, same second") << "written"
                                                     << "same-size" << true;
    QTest::newRow("written, replaced by rename") << "written"
                                                 << "rename" << true;
}

void TestSaveGuard::changesByOthersAreSeen()
{
    QFETCH(QString, stamp);
    QFETCH(QString, change);
    QFETCH(bool, seen);
    const QString file = path(QStringLiteral("Game.ini"));
    makeFile(file, "[A]\r\nx=1\r\n");
    const QDateTime stamped = QFileInfo(file).lastModified();
    SaveGuard guard(m_messages);
    if (stamp == u"older")
        QThread::msleep(30);
    if (stamp == u"written")
        guard.rememberWritten(file);
    else
        guard.remember(file);
    if (stamp != u"read")
        QThread::msleep(30);
    QString checked = file;
    if (change == u"same-size") {
        makeFile(file, "[A]\r\nx=2\r\n");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(stamped, QFileDevice::FileModificationTime));
    } else if (change == u"rename") {
        makeFile(path(QStringLiteral("new.tmp")), "[A]\r\nx=1\r\ny=2\r\n");
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(path(QStringLiteral("new.tmp")), file));
    } else if (change == u"read-only") {
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    } else if (change == u"delete") {
        QVERIFY(QFile::remove(file));
    } else if (change == u"other-path") {
        checked = path(QStringLiteral("Other.ini"));
        makeFile(checked, "z\r\n");
    }
    QCOMPARE(guard.changedOnDisk(checked), seen);
    guard.remember(checked);
    QVERIFY(!guard.changedOnDisk(checked));
}

namespace {

// What this process has read through system calls so far.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

// A save's checks read a large file only where its times cannot tell a change, and then once.
void TestSaveGuard::unchangedFileIsNotReadAgain()
{
    if (bytesRead() < 0)
        QSKIP("no /proc/self/io here");
    const QString file = path(QStringLiteral("Game.ini"));
    const QByteArray content(4 << 20, 'x');
    const auto readWhile = [](const std::function<void()> &step) {
        const qint64 before = bytesRead();
        step();
        return bytesRead() - before;
    };
    SaveGuard guard(m_messages);

    // Just made: read once more at most, by the first check a tick later, then no more.
    makeFile(file, content);
    QVERIFY(readWhile([&] { guard.remember(file); }) >= content.size());
    QThread::msleep(30);
    QVERIFY(readWhile([&] { QVERIFY(!guard.changedOnDisk(file)); }) < 2 * content.size());
    QVERIFY(readWhile([&] { QVERIFY(!guard.changedOnDisk(file)); }) < content.size());

    // Written here, then looked at by the save's checks and the watch. A file system that keeps
    // whole seconds has the file read back; one in a thousand writes elsewhere looks the same.
    const QFileInfo written(file);
    if (written.metadataChangeTime().time().msec() == 0)
        QSKIP("the change time fell on a whole second");
    QVERIFY(readWhile([&] {
                guard.rememberWritten(file);
                QVERIFY(!guard.changedOnDisk(file));
                QVERIFY(!guard.changedOnDisk(file));
            }) < content.size());
}

void TestSaveGuard::backupIsTheOldFileOncePerRun()
{
    const QString file = path(QStringLiteral("Oblivion.ini"));
    const QString folder = path(QStringLiteral("Backups/Oblivion"));
    makeFile(file, "old\r\n");
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    SaveGuard guard(m_messages);
    QCOMPARE(guard.backUpOnce(file, folder, when), QString());
    const QString backup = folder + QStringLiteral("/Oblivion.ini.2026-03-04_05-06-07.ini");
    QCOMPARE(readAll(backup), QByteArray("old\r\n"));

    // Later saves of the run keep the file as it was before the first.
    makeFile(file, "new\r\n");
    QCOMPARE(guard.backUpOnce(file, folder, when.addSecs(60)), QString());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});

    // The next run, within the same second, keeps both.
    SaveGuard nextRun(m_messages);
    QCOMPARE(nextRun.backUpOnce(file, folder, when), QString());
    QCOMPARE(readAll(folder + QStringLiteral("/Oblivion.ini.2026-03-04_05-06-07_1.ini")),
             QByteArray("new\r\n"));
    QCOMPARE(readAll(backup), QByteArray("old\r\n"));

    // A file not there yet has nothing to back up.
    QCOMPARE(nextRun.backUpOnce(path(QStringLiteral("New.ini")), folder, when), QString());
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
}

void TestSaveGuard::firstAndTenNewestBackupsOfAFileAreKept()
{
    const QString folder = path(QStringLiteral("Backups"));
    const QString file = path(QStringLiteral("Oblivion.ini"));
    // Another file's backups and foreign files are never removed.
    const QDateTime start(QDate(2025, 12, 31), QTime(23, 59, 0));
    makeFile(folder + u'/' + SaveGuard::backupName(QStringLiteral("Other.ini"), start), "o");
    makeFile(folder + QStringLiteral("/Oblivion.ini.notes.ini"), "n");
    for (int i = 0; i < 12; ++i) {
        makeFile(file, "v" + QByteArray::number(i) + "\r\n");
        SaveGuard run(m_messages);
        QCOMPARE(run.backUpOnce(file, folder, start.addSecs(i * 30)), QString());
    }
    const QStringList kept =
        QDir(folder).entryList({QStringLiteral("Oblivion.ini.2*")}, QDir::Files);
    QCOMPARE(kept.size(), SaveGuard::KeptBackups + 1);
    // The file as it was before the first save stays; the second backup went.
    QCOMPARE(kept.first(), SaveGuard::backupName(QStringLiteral("Oblivion.ini"), start));
    QCOMPARE(kept.at(1), SaveGuard::backupName(QStringLiteral("Oblivion.ini"), start.addSecs(60)));
    QCOMPARE(kept.last(),
             SaveGuard::backupName(QStringLiteral("Oblivion.ini"), start.addSecs(330)));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), SaveGuard::KeptBackups + 3);

    // The list shows them newest first, the first one marked.
    const QList<SaveGuard::Backup> listed =
        SaveGuard::backups(QStringLiteral("Oblivion.ini"), folder);
    QCOMPARE(listed.size(), SaveGuard::KeptBackups + 1);
    QCOMPARE(listed.first().made, start.addSecs(330));
    QCOMPARE(readAll(listed.first().path), QByteArray("v11\r\n"));
    QCOMPARE(listed.first().size, 5);
    QVERIFY(listed.last().first);
    QCOMPARE(listed.last().made, start);
    QCOMPARE(readAll(listed.last().path), QByteArray("v0\r\n"));
    for (qsizetype i = 0; i + 1 < listed.size(); ++i)
        QVERIFY(!listed.at(i).first);
}

void TestSaveGuard::failedBackupSaysWhy()
{
    const QString file = path(QStringLiteral("Oblivion.ini"));
    makeFile(file, "x\r\n");
    // A file where the folder should be.
    makeFile(path(QStringLiteral("Backups")), "");
    SaveGuard guard(m_messages);
    QVERIFY(!guard.backUpOnce(file, path(QStringLiteral("Backups/Oblivion"))).isEmpty());
    // Not marked as done: the next save tries again.
    QVERIFY(QFile::remove(path(QStringLiteral("Backups"))));
    QCOMPARE(guard.backUpOnce(file, path(QStringLiteral("Backups/Oblivion"))), QString());
}

namespace {

struct stat statOf(const QString &path)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_ino != 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the game does: writes the file where it lies, through its own name.
void gameWritesInPlace(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.write("game") == 4);
}

} // namespace

void TestSaveGuard::firstSaveKeepsTheOldFileApart_data()
{
    QTest::addColumn<QString>("setup");
    // Whether the backup may cost no copy: the old file just takes the backup's name.
    QTest::addColumn<bool>("renamed");
    QTest::newRow("one name") << "" << true;
    QTest::newRow("read-only") << "read-only" << true;
    QTest::newRow("through a symbolic link") << "symlink" << true;
    // The save breaks the other name off; that one must not write into the backup later.
    QTest::newRow("a second hard link") << "hard link" << false;
    QTest::newRow("backups on another file system") << "tmpfs" << false;
}

void TestSaveGuard::firstSaveKeepsTheOldFileApart()
{
    QFETCH(QString, setup);
    QFETCH(bool, renamed);
    const QString real = path(QStringLiteral("game/Oblivion.ini"));
    const QByteArray old = "[General]\r\nsLanguage=POLISH\r\n";
    makeFile(real, old);
    QString file = real;
    QString folder = path(QStringLiteral("Backups/Oblivion"));
    std::unique_ptr<SmallTmpfs> disk;
    if (setup == QLatin1String("symlink")) {
        file = path(QStringLiteral("Oblivion.ini"));
        QVERIFY(QFile::link(real, file));
    } else if (setup == QLatin1String("hard link")) {
        QVERIFY(QDir().mkpath(path(QStringLiteral("mods"))));
        QCOMPARE(::link(QFile::encodeName(real).constData(),
                        QFile::encodeName(path(QStringLiteral("mods/Oblivion.ini"))).constData()),
                 0);
    } else if (setup == QLatin1String("tmpfs")) {
        disk = std::make_unique<SmallTmpfs>(path(QStringLiteral("disk")), 1024 * 1024);
        if (!disk->isMounted())
            QSKIP("mounting a tmpfs needs root");
        folder = disk->folder() + QStringLiteral("/Oblivion");
    } else if (setup == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::ReadGroup));
    }
    const struct stat before = statOf(real);

    ConfigSave save(m_messages);
    QVERIFY(
        save.write(QByteArrayView("[General]\r\nsLanguage=ENGLISH\r\n"), file, folder).written());
    const QStringList made = QDir(folder).entryList(QDir::Files);
    QCOMPARE(made.size(), 1);
    const QString backup = QDir(folder).filePath(made.first());
    QCOMPARE(readAll(backup), old);
    QCOMPARE(sameFile(statOf(backup), before), renamed);
    QVERIFY(!sameFile(statOf(backup), statOf(real)));
    QCOMPARE(QFileInfo(file).isSymLink(), setup == QLatin1String("symlink"));
    QCOMPARE(SaveGuard::isReadOnly(real), setup == QLatin1String("read-only"));

    // Later writes by the game, through any name the file had, leave the backup as it was.
    if (setup == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    gameWritesInPlace(file);
    if (setup == QLatin1String("hard link"))
        gameWritesInPlace(path(QStringLiteral("mods/Oblivion.ini")));
    QCOMPARE(readAll(backup), old);

    // Later saves of the run make no backup.
    QVERIFY(save.write(QByteArrayView("[General]\r\n"), file, folder).written());
    QCOMPARE(QDir(folder).entryList(QDir::Files), made);
    QCOMPARE(readAll(backup), old);
}

void TestSaveGuard::failedSaveLeavesNoBackupSharingTheFile_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("backedUp");
    // The new file does not fit, the old one does: the backup is a copy of it.
    QTest::newRow("copy fits") << qint64(4096) << true;
    // Nothing fits: no backup, so the next save makes one.
    QTest::newRow("nothing fits") << qint64(16) << false;
}

void TestSaveGuard::failedSaveLeavesNoBackupSharingTheFile()
{
    QFETCH(qint64, limit);
    QFETCH(bool, backedUp);
    const QString file = path(QStringLiteral("Oblivion.ini"));
    const QString folder = path(QStringLiteral("Backups/Oblivion"));
    const QByteArray old = "[General]\r\nsLanguage=POLISH\r\n";
    makeFile(file, old);
    QVERIFY(QDir().mkpath(folder));
    ConfigSave save(m_messages);
    {
        FileSizeLimit full{rlim_t(limit)};
        if (!full.isSet())
            QSKIP("no file size limit here");
        const ConfigSave::WriteResult result = save.write(QByteArray(64 * 1024, 'x'), file, folder);
        QVERIFY(result.backupError.isEmpty());
        QVERIFY(!result.writeError.isEmpty());
    }
    QCOMPARE(readAll(file), old);
    const QStringList made = QDir(folder).entryList(QDir::Files);
    QCOMPARE(made.size(), backedUp ? 1 : 0);
    if (backedUp) {
        const QString backup = QDir(folder).filePath(made.first());
        QVERIFY(!sameFile(statOf(backup), statOf(file)));
        QCOMPARE(statOf(file).st_nlink, nlink_t(1));
        gameWritesInPlace(file);
        QCOMPARE(readAll(backup), old);
    }

    // The next save makes a backup only when the failed one left none.
    QVERIFY(save.write(QByteArrayView("[General]\r\n"), file, folder).written());
    const QStringList after = QDir(folder).entryList(QDir::Files);
    QCOMPARE(after.size(), 1);
    QCOMPARE(readAll(QDir(folder).filePath(after.first())), old);
}

// The Q_OBJECT class lives in this source file, so its moc output is included below, after the
// class.
QTEST_GUILESS_MAIN(TestSaveGuard)
#include "tst_saveguard.moc"
