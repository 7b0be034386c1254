/*
 * Makes saves fail and succeed on purpose and checks what is left on disk: after a failure the old
 * bytes and the system's reason, after a success the new bytes under the old mode and owner. The
 * test framework runs init() before each test row, so a row starts in an empty scratch folder.
 * Failures come from a FileSizeLimit, a filled tmpfs or a missing folder. Most tests then compare
 * the returned text, the file and, through verifyOnlyFiles(), the folder listing.
 */
#include "DiskLimits.h"
#include "TestFiles.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TestSafeSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sizeLimitKeepsOldFile_data();
    void sizeLimitKeepsOldFile();
    void fullTmpfsKeepsOldFile_data();
    void fullTmpfsKeepsOldFile();
    void streamedWritesStopAtTheFirstFailure();
    void keepsPermissionBits_data();
    void keepsPermissionBits();
    void keepsOwnerWhenRoot();
    void missingFolderSaysWhy();
    void nextSaveRemovesOnlyItsOwnLeftovers();

private:
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    // The scratch folder holds only these files: no temporary file stayed behind.
    void verifyOnlyFiles(const QString &folder, const QStringList &names)
    {
        // Hidden names are listed too, since a leftover may begin with a dot. The expected names
        // must come in QDir::Name order.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    }

    // Held by pointer so that init() can swap in a new folder; the swap deletes the previous one
    // with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const QByteArray kOld = "[Old]\r\nkept=1\r\n";

// Returns exactly `size` bytes of numbered lines, the last one cut where the size falls. lines(10)
// is "key0=value" without its line end; lines(60) is five whole lines of 12 bytes.
QByteArray lines(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; bytes.size() < size; ++i)
        bytes += "key" + QByteArray::number(i) + "=value\r\n";
    bytes.truncate(size);
    return bytes;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. A failed stat
// gives 0, which equals none of the modes tested here.
mode_t modeOf(const QString &file)
{
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

void TestSafeSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSafeSave::sizeLimitKeepsOldFile_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("room");
    // Below 16 KiB the data sat in a buffer whose failed flush went unnoticed.
    QTest::newRow("10 B, no room") << qsizetype(10) << qsizetype(0);
    QTest::newRow("9.6 KB, no room") << qsizetype(9600) << qsizetype(0);
    QTest::newRow("9.6 KB, 4 KiB room") << qsizetype(9600) << qsizetype(4096);
    QTest::newRow("one byte under 16 KiB, cut by one") << qsizetype(16383) << qsizetype(16382);
    QTest::newRow("one byte over 16 KiB, cut by one") << qsizetype(16385) << qsizetype(16384);
    // The + binds tighter than <<, so the size column gets 1048676 and the room column 1048576.
    QTest::newRow("1 MB, cut mid-line") << qsizetype(1 << 20) + 100 << qsizetype(1 << 20);
    // The limit itself may be reached; only a byte beyond it fails.
    QTest::newRow("fits exactly") << qsizetype(20000) << qsizetype(20000);
}

void TestSafeSave::sizeLimitKeepsOldFile()
{
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, room);
    makeFile(path("a.ini"), kOld);
    const QByteArray bytes = lines(size);
    QString error;
    {
        // Braces are needed: with parentheses this would declare a function taking a parameter
        // named room. The block ends before the checks because the limit holds for the whole
        // process, including a test log written to a file.
        FileSizeLimit limit{rlim_t(room)};
        QVERIFY(limit.isSet());
        error = SafeSave::writeFile(path("a.ini"), bytes);
    }
    if (size <= room) {
        QCOMPARE(error, QString());
        QCOMPARE(readAll(path("a.ini")), bytes);
    } else {
        QCOMPARE(error, QStringLiteral("File too large"));
        QCOMPARE(readAll(path("a.ini")), kOld);
    }
    verifyOnlyFiles(m_dir->path(), {QStringLiteral("a.ini")});
}

void TestSafeSave::fullTmpfsKeepsOldFile_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("10 B") << qsizetype(10);
    QTest::newRow("9.6 KB") << qsizetype(9600);
    QTest::newRow("100 KB") << qsizetype(100000);
}

void TestSafeSave::fullTmpfsKeepsOldFile()
{
    QFETCH(qsizetype, size);
    SmallTmpfs disk(path("disk"), 64 * 1024);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    const QString file = disk.folder() + QStringLiteral("/a.ini");
    makeFile(file, kOld);
    // Filled only after the old file is stored, so that the save is what runs out of space.
    QVERIFY(disk.leaveFree(0));
    QCOMPARE(SafeSave::writeFile(file, lines(size)), QStringLiteral("No space left on device"));
    QCOMPARE(readAll(file), kOld);
    verifyOnlyFiles(disk.folder(), {QStringLiteral(".filler"), QStringLiteral("a.ini")});
}

void TestSafeSave::streamedWritesStopAtTheFirstFailure()
{
    makeFile(path("a.ini"), kOld);
    SafeSave save(path("a.ini"));
    QVERIFY(save.open());
    {
        FileSizeLimit limit(100);
        // 60 bytes stay under the limit of 100; the next 60 would make 120, and that write has to
        // report it at once.
        QVERIFY(save.write(lines(60)));
        QVERIFY(!save.write(lines(60)));
    }
    QCOMPARE(save.errorString(), QStringLiteral("File too large"));
    // Nothing more goes out, and nothing replaces the old file.
    QVERIFY(!save.write("x"));
    // The limit is lifted by now, so these refusals come from the remembered failure and not from
    // the disk.
    QVERIFY(!save.commit());
    QCOMPARE(save.errorString(), QStringLiteral("File too large"));
    QCOMPARE(readAll(path("a.ini")), kOld);
}

void TestSafeSave::keepsPermissionBits_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0600;
    QTest::newRow("group may read") << 0640;
    // Under a umask such as 022 a newly created file would end up as 0644, so the mode has to be
    // set explicitly to pass.
    QTest::newRow("everyone may write") << 0666;
    QTest::newRow("executable") << 0755;
    QTest::newRow("read-only") << 0444;
}

void TestSafeSave::keepsPermissionBits()
{
    QFETCH(int, mode);
    // Mode 0444 lacks the owner's write bit 0200, so that row runs for root alone.
    if (!(mode & 0200) && ::geteuid() != 0)
        QSKIP("only root may replace a read-only file");
    makeFile(path("a.ini"), kOld);
    QCOMPARE(::chmod(QFile::encodeName(path("a.ini")).constData(), mode_t(mode)), 0);
    QCOMPARE(SafeSave::writeFile(path("a.ini"), "[New]\r\n"), QString());
    QCOMPARE(readAll(path("a.ini")), QByteArray("[New]\r\n"));
    QCOMPARE(int(modeOf(path("a.ini"))), mode);
}

void TestSafeSave::keepsOwnerWhenRoot()
{
    if (::geteuid() != 0)
        QSKIP("only root may give a file away");
    makeFile(path("a.ini"), kOld);
    const QByteArray name = QFile::encodeName(path("a.ini"));
    // A file newly made by root would belong to root, so the checks below pass only if the save
    // hands the old owner and group on.
    QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    QCOMPARE(SafeSave::writeFile(path("a.ini"), "[New]\r\n"), QString());
    struct stat st;
    QCOMPARE(::stat(name.constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(65534));
}

void TestSafeSave::missingFolderSaysWhy()
{
    const QString error = SafeSave::writeFile(path("no/such/a.ini"), "x");
    QVERIFY2(error.contains(QStringLiteral("No such file or directory")), qPrintable(error));
}

void TestSafeSave::nextSaveRemovesOnlyItsOwnLeftovers()
{
    // What a save killed just before its rename leaves, beside files of the user's own.
    const QString target = path("Oblivion.ini");
    makeFile(target, kOld);
    makeFile(m_dir->filePath(SafeSave::leftoverPrefix(target) + QStringLiteral("k3x9")),
             "[New]\r\n");
    makeFile(path("Oblivion.ini.backup"), kOld);
    makeFile(path("Oblivion.ini.abc123"), kOld);
    makeFile(m_dir->filePath(SafeSave::leftoverPrefix(path("Other.ini")) + QStringLiteral("k3x9")),
             kOld);

    // The leftover carrying this target's prefix goes. Oblivion.ini.abc123 merely extends the
    // target's name, and the other leftover carries the prefix of Other.ini, so both stay.
    QCOMPARE(SafeSave::writeFile(target, "[S]\r\n"), QString());
    QCOMPARE(readAll(target), QByteArray("[S]\r\n"));
    verifyOnlyFiles(m_dir->path(),
                    {SafeSave::leftoverPrefix(path("Other.ini")) + QStringLiteral("k3x9"),
                     QStringLiteral("Oblivion.ini"), QStringLiteral("Oblivion.ini.abc123"),
                     QStringLiteral("Oblivion.ini.backup")});
}

QTEST_GUILESS_MAIN(TestSafeSave)
#include "tst_safesave.moc"
