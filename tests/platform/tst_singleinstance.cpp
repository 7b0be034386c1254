/*
 * Checks the three answers of acquire(): the lock is taken, another copy holds it, or it cannot be
 * made at all. Each test works in its own temporary folder with one fixed lock name, and two
 * objects in one process stand for two copies.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyIsRefused();
    void lockOfADeadProcessIsTakenOver();
    void lockIsFreedWhenTheCopyEnds();
    void aLockThatCannotBeMadeIsNoOtherCopy();
};

void TestSingleInstance::secondCopyIsRefused()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("ZANTIX_INI"), dir.path());
    SingleInstance second(QStringLiteral("ZANTIX_INI"), dir.path());
    // The order matters: the first call takes the lock that the second must find held.
    QCOMPARE(first.acquire(), SingleInstance::Result::Acquired);
    QCOMPARE(second.acquire(), SingleInstance::Result::HeldByAnotherCopy);
    QVERIFY(first.lockFilePath().endsWith(QStringLiteral("ZANTIX_INI.lock")));
}

void TestSingleInstance::lockOfADeadProcessIsTakenOver()
{
    QTemporaryDir dir;
    SingleInstance instance(QStringLiteral("ZANTIX_INI"), dir.path());
    QFile stale(instance.lockFilePath());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // A process number no running process has, as a crashed copy would leave it.
    stale.write("2147483000\n" + QCoreApplication::applicationName().toUtf8() + '\n' +
                QSysInfo::machineHostName().toUtf8() + '\n');
    // Closed first so that acquire() finds the complete text.
    stale.close();
    QCOMPARE(instance.acquire(), SingleInstance::Result::Acquired);
}

void TestSingleInstance::lockIsFreedWhenTheCopyEnds()
{
    QTemporaryDir dir;
    {
        SingleInstance first(QStringLiteral("ZANTIX_INI"), dir.path());
        QCOMPARE(first.acquire(), SingleInstance::Result::Acquired);
    }
    // The block above has destroyed the first object, which is what frees the lock.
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
