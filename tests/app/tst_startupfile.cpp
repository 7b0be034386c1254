// The program itself started with a file name on its command line.
#include "ProgramChild.h"
#include "common/MessageTable.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartUpFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileThatIsNotThereIsSaidSo();
};

void TestStartUpFile::fileThatIsNotThereIsSaidSo()
{
    ProgramChild program(u"none"_s);
    QVERIFY(program.isReady());
    // processEnvironment() returns a copy, so the changes take effect only once it is set again,
    // before run().
    QProcessEnvironment env = program.process().processEnvironment();
    // These variables outrank LANG when the message language is chosen; left in place, the
    // tester's own settings could win over the Polish set below.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    env.insert(u"LANG"_s, u"pl_PL.UTF-8"_s);
    program.process().setProcessEnvironment(env);
    const QString missing = program.path(u"no/such.ini"_s);

    QVERIFY2(program.run({missing}), qPrintable(program.transcript()));
    QVERIFY2(program.process().exitCode() == 0, qPrintable(program.transcript()));
    // The box must hold exactly this text: message, one blank, path with native separators.
    const QString said =
        MessageTable().text(MessageTable::FileNotThere) + u' ' + QDir::toNativeSeparators(missing);
    QVERIFY2(program.boxes().contains(said), qPrintable(program.transcript()));
    // Nothing was made where the name led.
    QVERIFY(!QFileInfo::exists(missing));
}

// The windows belong to the child process, so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(TestStartUpFile)
#include "tst_startupfile.moc"
