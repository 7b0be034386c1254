#include "TestFiles.h"
#include "common/MessageTable.h"
#include "document/SaveGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>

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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    const MessageTable m_messages;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestSaveGuard::init()
{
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

QTEST_GUILESS_MAIN(TestSaveGuard)
#include "tst_saveguard.moc"
