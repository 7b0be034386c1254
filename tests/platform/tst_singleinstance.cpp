/*
 * Checks which of several rivals for one lock gets it. Each test gives SingleInstance objects the
 * same name and the same temporary folder and compares what acquire() answers. The rival is an
 * object in the same process, a forked child, or a folder that stands where the lock file should
 * be. Each test makes a folder of its own, so no lock carries over to the next.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyIsRefused();
    void lockOfAKilledCopyIsNoObstacle();
    void lockIsFreedWhenTheCopyEnds();
    void aLockThatCannotBeMadeIsNoOtherCopy();
};

void TestSingleInstance::secondCopyIsRefused()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("ZANTIX_INI"), dir.path());
    SingleInstance second(QStringLiteral("ZANTIX_INI"), dir.path());
    QCOMPARE(first.acquire(), SingleInstance::Result::Acquired);
    QCOMPARE(second.acquire(), SingleInstance::Result::HeldByAnotherCopy);
    QVERIFY(first.lockFilePath().endsWith(QStringLiteral("ZANTIX_INI.lock")));
}

// A copy killed outright never gives its lock back itself.
void TestSingleInstance::lockOfAKilledCopyIsNoObstacle()
{
    QTemporaryDir dir;
    SingleInstance instance(QStringLiteral("ZANTIX_INI"), dir.path());
    // The child sends one byte through this pipe after its own acquire(), so the parent never
    // tries the lock too early.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t copy = ::fork();
    // The child must not return from here, or a second test runner would go on; it sleeps in
    // pause() until the signal comes.
    if (copy == 0) {
        SingleInstance other(QStringLiteral("ZANTIX_INI"), dir.path());
        const char held = other.acquire() == SingleInstance::Result::Acquired ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    QVERIFY(copy > 0);
    ::close(ready[1]);
    char held = 0;
    // With the parent's write end closed, a child that dies early gives 0 bytes here instead of a
    // wait without end.
    QCOMPARE(::read(ready[0], &held, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(held, 'y');
    QCOMPARE(instance.acquire(), SingleInstance::Result::HeldByAnotherCopy);
    ::kill(copy, SIGKILL);
    // Until it is waited for, a killed child stays a zombie and its process number is still taken.
    QCOMPARE(::waitpid(copy, nullptr, 0), copy);
    // The file left behind shows that the last acquire() has a stale lock to get past.
    QVERIFY(QFileInfo::exists(instance.lockFilePath()));
    QCOMPARE(instance.acquire(), SingleInstance::Result::Acquired);
}

void TestSingleInstance::lockIsFreedWhenTheCopyEnds()
{
    QTemporaryDir dir;
    {
        // The inner block runs the destructor of first before next tries the lock.
        SingleInstance first(QStringLiteral("ZANTIX_INI"), dir.path());
        QCOMPARE(first.acquire(), SingleInstance::Result::Acquired);
    }
    SingleInstance next(QStringLiteral("ZANTIX_INI"), dir.path());
    QCOMPARE(next.acquire(), SingleInstance::Result::Acquired);
}

void TestSingleInstance::aLockThatCannotBeMadeIsNoOtherCopy()
{
    QTemporaryDir runtime;
    // A folder where the lock file should be: no copy runs, and the lock cannot be made.
    QVERIFY(QDir(runtime.path()).mkdir(QStringLiteral("ZANTIX_INI.lock")));
    SingleInstance instance(QStringLiteral("ZANTIX_INI"), runtime.path());
    QCOMPARE(instance.acquire(), SingleInstance::Result::Unavailable);
    QVERIFY(instance.errorString().contains(QStringLiteral("ZANTIX_INI.lock")));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
