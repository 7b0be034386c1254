#include "platform/SingleInstance.h"

#include <QCoreApplication>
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
};

void TestSingleInstance::secondCopyIsRefused()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("ZANTIX_INI"), dir.path());
    SingleInstance second(QStringLiteral("ZANTIX_INI"), dir.path());
    QVERIFY(first.acquire());
    QVERIFY(!second.acquire());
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
    stale.close();
    QVERIFY(instance.acquire());
}

void TestSingleInstance::lockIsFreedWhenTheCopyEnds()
{
    QTemporaryDir dir;
    {
        SingleInstance first(QStringLiteral("ZANTIX_INI"), dir.path());
        QVERIFY(first.acquire());
    }
    SingleInstance next(QStringLiteral("ZANTIX_INI"), dir.path());
    QVERIFY(next.acquire());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
