// The program itself: a second copy started while one runs ends at once, showing nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TestSingleCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyEndsAtOnce();
};

namespace {

// Runs the program; the caller ends it.
void startProgram(QProcess &program, const QProcessEnvironment &env, const QStringList &args = {})
{
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZANTIX_PROGRAM), args);
    QVERIFY(program.waitForStarted());
}

// Started with a file while a copy runs: hands it over and ends without a word.
bool handsOver(const QProcessEnvironment &env, const QString &file)
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZANTIX_PROGRAM), {file});
    return program.waitForFinished(20000) && program.exitStatus() == QProcess::NormalExit &&
           program.exitCode() == 0 && program.readAllStandardError().isEmpty();
}

} // namespace

void TestSingleCopy::secondCopyEndsAtOnce()
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Permissions Qt insists on for a runtime folder.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess first;
    startProgram(first, env);
    const QString socket = runtime.filePath(QStringLiteral("ZANTIX_INI.socket"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 20000);
    QVERIFY(QFile::exists(runtime.filePath(QStringLiteral("ZANTIX_INI.lock"))));
    // Only this user may hand files over.
    QCOMPARE(QFileInfo(socket).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());

    QProcess second;
    startProgram(second, env);
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardOutput().isEmpty());
    QCOMPARE(first.state(), QProcess::Running);

    // Started with a file, it hands the file to the running copy, which answers it took it.
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("Handed.ini"));
    QFile handed(file);
    QVERIFY(handed.open(QIODevice::WriteOnly));
    handed.write("[A]\r\n");
    handed.close();
    QVERIFY(handsOver(env, file));
    QCOMPARE(first.state(), QProcess::Running);

    // Killed outright, the copy leaves its lock file and socket behind; the next start is the
    // running copy all the same and takes files handed to it.
    const auto socketFile = [&socket] {
        struct stat info;
        return ::stat(QFile::encodeName(socket).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const ino_t left = socketFile();
    first.kill();
    QVERIFY(first.waitForFinished());
    QVERIFY(left != 0 && socketFile() == left);
    QProcess next;
    startProgram(next, env);
    QTRY_VERIFY_WITH_TIMEOUT(socketFile() != left && socketFile() != 0, 20000);
    QVERIFY(handsOver(env, file));
    QCOMPARE(next.state(), QProcess::Running);

    next.kill();
    next.waitForFinished();
}

QTEST_GUILESS_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
