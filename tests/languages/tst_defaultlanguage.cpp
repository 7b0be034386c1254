#include "app/Startup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// "--default-language" gets a user back from a language file that locks them out: the started
// program never reads the active language's file.
class TestDefaultLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionIsRead_data();
    void optionIsRead();
    void startedProgramLeavesTheFileUnread_data();
    void startedProgramLeavesTheFileUnread();
};

void TestDefaultLanguage::optionIsRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList{} << false << QString();
    QTest::newRow("alone") << QStringList{u"--default-language"_qs} << true << QString();
    QTest::newRow("with a file") << QStringList{u"/g/a.ini"_qs, u"--default-language"_qs} << true
                                 << u"/g/a.ini"_qs;
    QTest::newRow("after --, a file name")
        << QStringList{u"--"_qs, u"--default-language"_qs} << false
        << QDir::currentPath() + u"/--default-language"_qs;
}

void TestDefaultLanguage::optionIsRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, builtIn);
    QFETCH(QString, file);
    arguments.prepend(u"zantix_ini"_qs);
    QCOMPARE(Startup::startsWithBuiltInTexts(arguments), builtIn);
    QCOMPARE(Startup::fileToOpen(arguments), file);
}

void TestDefaultLanguage::startedProgramLeavesTheFileUnread_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("read");
    QTest::newRow("the active language") << QStringList{} << true;
    QTest::newRow("--default-language") << QStringList{u"--default-language"_qs} << false;
}

void TestDefaultLanguage::startedProgramLeavesTheFileUnread()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, read);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // A copy of the program in a folder of its own keeps its settings there.
    const QString program = home.filePath(u"zantix_ini"_qs);
    QVERIFY(QFile::copy(QStringLiteral(ZANTIX_PROGRAM), program));
    QVERIFY(QDir(home.path()).mkpath(u"LANGUAGE"_qs));
    QVERIFY(QDir(home.path()).mkpath(u"runtime"_qs));
    auto write = [&home](const QString &name, const QByteArray &bytes) {
        QFile file(home.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(u"zantix_ini_Src.INI"_qs,
                  "[Main]\r\nActiveGame=0\r\nVerLangActive=1\r\nLangActive=1\r\n[Language]\r\n"
                  "Language_0=PLK;polski;polish.xml\r\nLanguage_1=XXX;locked;locked.xml\r\n"));
    // Broken off, so that reading it leaves a warning on the standard error.
    QVERIFY(
        write(u"LANGUAGE/locked.xml"_qs, "<a><FOblivionMain Enabled=\"False\"><Zakocz1 Caption="));
    QVERIFY(write(u"Handed.ini"_qs, "[A]\r\n"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"HOME"_qs, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_qs, home.filePath(u"runtime"_qs));
    QFile::setPermissions(home.filePath(u"runtime"_qs),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, arguments);
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath(u"runtime/ZANTIX_INI.socket"_qs)), 20000);
    // The running copy answers a second start from its event loop, which it enters only after
    // the language was applied or left out.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {home.filePath(u"Handed.ini"_qs)});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    first.kill();
    QVERIFY(first.waitForFinished(20000));
    const QByteArray errors = first.readAllStandardError();
    QVERIFY2(errors.contains("locked.xml") == read, errors.constData());
}

QTEST_GUILESS_MAIN(TestDefaultLanguage)
#include "tst_defaultlanguage.moc"
