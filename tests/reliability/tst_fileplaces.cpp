// The writers that replace a whole file, in the places a user's file may be: read-only, in a
// read-only folder, behind a symbolic link, owned by another user.
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "platform/ProfileFile.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The two differ only in the value of k, so changing that one key and saving the whole new text
// must end in the same bytes.
const QByteArray kOld = "[S]\r\nk=old\r\n";
const QByteArray kNew = "[S]\r\nk=new\r\n";

enum class Writer
{
    ConfigurationFile,
    ProfileFile,
};

// Writes kNew to the file as the writer does; an empty text on success, else the reason.
QString writeNew(Writer writer, const QString &path)
{
    if (writer == Writer::ConfigurationFile) {
        IniDocument document;
        document.setContent(kNew);
        return IniFileIo::save(document, path, MessageTable());
    }
    // Unlike the branch above, this one hands over a single key, so the rest of kNew has to come
    // from the file already there.
    ProfileFile file(path);
    return file.setValue("S", "k", "new") ? QString() : file.errorString();
}

QStringList entries(const QString &folder)
{
    // Hidden entries and folders count as well, so that a leftover of a writer shows up whatever
    // its name; sorting makes the list comparable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Marks a file immutable (Linux, as root): then not even root may replace or change it.
class ImmutableFile
{
public:
    // The flag has to be gone before the temporary folder is removed, as an immutable file cannot
    // be deleted. The destructor clears it only if it was set here.
    explicit ImmutableFile(const QString &path) : m_path(path) { m_set = setFlag(true); }
    ~ImmutableFile()
    {
        if (m_set)
            setFlag(false);
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    bool isSet() const { return m_set; }

private:
    bool setFlag(bool on)
    {
        // Reading rights are enough for both ioctl calls, and an immutable file could not be
        // opened for writing to clear the flag again.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        // The present flags are read first so that only the immutable bit changes. If reading
        // fails, done stays false and the flags, still based on 0, are not written.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    QString m_path;
    bool m_set = false;
};

} // namespace

// Lets Writer be a column of test data; it stands outside the unnamed namespace because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(Writer)

class TestFilePlaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readOnlyPlacesKeepTheOldFile_data();
    void readOnlyPlacesKeepTheOldFile();
    void linkIsWrittenThrough_data();
    void linkIsWrittenThrough();
    void otherOwnerAndModeKept_data();
    void otherOwnerAndModeKept();

private:
    // Kept out of the slots, or QTest would run it as a test; the _data functions that need just
    // the two writers call it.
    void writers();
};

void TestFilePlaces::writers()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("configuration file") << Writer::ConfigurationFile;
    QTest::newRow("profile file") << Writer::ProfileFile;
}

void TestFilePlaces::readOnlyPlacesKeepTheOldFile_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("place");
    // The test compares these texts to choose its set-up, so they must match there letter for
    // letter; a text it does not know would run as the read-only folder case. Three places and two
    // writers make six rows.
    for (const QString &place : {u"read-only file"_s, u"read-only folder, new file"_s,
                                 u"writable file, read-only folder"_s}) {
        QTest::addRow("configuration file, %s", qPrintable(place))
            << Writer::ConfigurationFile << place;
        QTest::addRow("profile file, %s", qPrintable(place)) << Writer::ProfileFile << place;
    }
}

void TestFilePlaces::readOnlyPlacesKeepTheOldFile()
{
    QFETCH(Writer, writer);
    QFETCH(QString, place);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"game"_s);
    const QString path = folder + u"/Oblivion.ini"_s;
    // Only the "new file" place starts empty; there the failed write must leave the folder empty
    // too.
    const bool exists = place != u"read-only folder, new file"_s;
    QVERIFY(QDir().mkpath(folder));
    if (exists)
        makeFile(path, kOld);

    QString error;
    if (place == u"read-only file"_s) {
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Root may write a file of mode 0444; an immutable one stops everybody.
        std::optional<ImmutableFile> immutable;
        if (::geteuid() == 0) {
            // The object lives to the end of the outer block: the file is immutable during the
            // write and free again before the checks and the clean-up.
            immutable.emplace(path);
            if (!immutable->isSet())
                QSKIP("the file system cannot make the file immutable");
        }
        error = writeNew(writer, path);
    } else {
        // Made after the old file was put in place, and gone at the end of this block, before the
        // folder is listed.
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.isEffective())
            QSKIP("the folder cannot be made read-only here");
        error = writeNew(writer, path);
    }
    QVERIFY2(!error.isEmpty(), "the write reported success");
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // Qt gives this text when no reason was recorded, so the message must carry a real one.
    QVERIFY2(!error.contains(u"Unknown error"_s), qPrintable(error));
    // The failed write may leave no temporary file beside the old one.
    QCOMPARE(entries(folder), exists ? QStringList{u"Oblivion.ini"_s} : QStringList());
    if (exists)
        QCOMPARE(readAll(path), kOld);
}

void TestFilePlaces::linkIsWrittenThrough_data()
{
    writers();
}

void TestFilePlaces::linkIsWrittenThrough()
{
    QFETCH(Writer, writer);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"prefix/Oblivion.ini"_s);
    const QString link = dir.filePath(u"game/Oblivion.ini"_s);
    makeFile(target, kOld);
    QVERIFY(QDir().mkpath(dir.filePath(u"game"_s)));
    // A relative target is resolved from the folder of the link, game, and not from the working
    // directory.
    QVERIFY(QFile::link(u"../prefix/Oblivion.ini"_s, link));

    QCOMPARE(writeNew(writer, link), QString());
    // Renaming a new file onto the link's path would pass a check of the content read through it,
    // but leave the target old; so link, target and both folders are checked apart.
    QVERIFY2(QFileInfo(link).isSymLink(), "the link was replaced by a file");
    QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    QCOMPARE(readAll(target), kNew);
    QCOMPARE(entries(dir.filePath(u"game"_s)), QStringList{u"Oblivion.ini"_s});
    QCOMPARE(entries(dir.filePath(u"prefix"_s)), QStringList{u"Oblivion.ini"_s});
}

void TestFilePlaces::otherOwnerAndModeKept_data()
{
    writers();
}

void TestFilePlaces::otherOwnerAndModeKept()
{
    QFETCH(Writer, writer);
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Oblivion.ini"_s);
    makeFile(path, kOld);
    const uid_t user = 65534; // nobody
    const gid_t group = 65534;
    // A new file put in place of this one would belong to root, who runs the test, so a writer
    // that replaces it must carry over owner, group and mode.
    QCOMPARE(::chown(QFile::encodeName(path).constData(), user, group), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    QCOMPARE(writeNew(writer, path), QString());
    QCOMPARE(readAll(path), kNew);
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_uid, user);
    QCOMPARE(info.st_gid, group);
    // st_mode also holds the file type: a regular file of this mode has 0100640, and the mask
    // leaves 0640.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
}

QTEST_GUILESS_MAIN(TestFilePlaces)
#include "tst_fileplaces.moc"
