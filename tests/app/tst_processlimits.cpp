// The program itself under the limits a user's shell may set.
#include "ProgramChild.h"

#include <QTest>
#include <csignal>
#include <sys/resource.h>

class TestProcessLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveOverFileSizeLimitIsReported();
};

void TestProcessLimits::saveOverFileSizeLimitIsReported()
{
    ProgramChild program(QStringLiteral("save"));
    QVERIFY(program.isReady());
    // Lines ending in LF alone come back with CR LF: the save writes more than the file holds,
    // so the file and its backup fit under the limit and the save does not.
    QByteArray lines = "[General]\n";
    for (int i = 0; i < 2000; ++i)
        lines += "uKey" + QByteArray::number(i) + "=1\n";
    const QString file = program.path(QStringLiteral("Big.ini"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(lines) == lines.size());
    out.close();
    const rlim_t limit = rlim_t(lines.size() + 1000);
    program.inChild([limit] {
        // As a shell's ulimit leaves it: the signal at its default, which ends the process.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
    });

    QVERIFY2(program.run({file}), qPrintable(program.transcript()));
    QVERIFY2(program.process().exitStatus() == QProcess::NormalExit,
             qPrintable(u"ended by signal "_qs + QString::number(program.process().exitCode()) +
                        u'\n' + program.transcript()));
    QVERIFY2(program.process().exitCode() == 0, qPrintable(program.transcript()));
    QVERIFY2(program.output().contains(u"done"), qPrintable(program.output()));
    // The user is told, and the file on disk is still the one they had.
    bool told = false;
    for (const QString &box : program.boxes())
        told = told || (box.contains(u"Big.ini") && box.contains(u"File too large"));
    QVERIFY2(told, qPrintable(program.boxes().join(u'\n')));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), lines);
}

QTEST_GUILESS_MAIN(TestProcessLimits)
#include "tst_processlimits.moc"
