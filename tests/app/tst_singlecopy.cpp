// The program itself: a second copy started while one runs ends at once, showing nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
    QProcess third;
    startProgram(third, env, {file});
    QVERIFY(third.waitForFinished(20000));
    QCOMPARE(third.exitCode(), 0);
    QVERIFY(third.readAllStandardError().isEmpty());
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

QTEST_GUILESS_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
