// The language dialog and the report preview come from the program's window module, opened the
// first time one of them is needed: the built program runs as a child, started without the
// editor and printing libraries, and a missing or broken module is a warning, not a crash.
#include "ProgramChild.h"
#include "common/MessageTable.h"

#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWindowModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowComesFromTheModule_data();
    void windowComesFromTheModule();
};

namespace {

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(name), to + u'/' + name))
            return false;
    return true;
}

// The program folder as a player has it: shipped files, a games list whose game has a
// configuration file (so the tree shows a line and its description table is open) and the
// "Wersje językowe" menu shown.
bool prepare(ProgramChild &program, const QString &module)
{
    const QString built = QFileInfo(QStringLiteral(ZANTIX_PROGRAM)).absolutePath();
    const QString folder = program.path(u"program"_s);
    const QString ini = program.path(u"Oblivion.ini"_s);
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly) || file.write("[General]\r\nuGridsToLoad=5\r\n") <= 0)
        return false;
    file.close();
    QFile games(folder + u"/zantix_ini.INI"_s);
    QFile settings(folder + u"/zantix_ini_Src.INI"_s);
    return copyFolder(built + u"/LANGUAGE"_s, folder + u"/LANGUAGE"_s) &&
           copyFolder(built + u"/DESCRIPTIONS"_s, folder + u"/DESCRIPTIONS"_s) &&
           games.open(QIODevice::WriteOnly) &&
           games.write("[Oblivion]\r\nNAZWA=Oblivion\r\nPRODUCENT=Bethesda SoftWorks\r\nSCIEZKA=" +
                       QFile::encodeName(ini) + "\r\nSUBDIR=Oblivion\r\nIKONKA=\r\n") > 0 &&
           settings.open(QIODevice::WriteOnly) &&
           settings.write("[Main]\r\nVerLangActive=1\r\n") > 0 &&
           (module.isEmpty() || QFile::copy(module, folder + u"/zantix_ini_windows.so"_s));
}

QString lineStarting(const QString &output, const QString &start)
{
    for (const QString &line : output.split(u'\n'))
        if (line.startsWith(start))
            return line.mid(start.size());
    return u"(none)"_s;
}

} // namespace

void TestWindowModule::windowComesFromTheModule_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("window");
    // The module also in the working folder and in a folder LD_LIBRARY_PATH names.
    QTest::addColumn<bool>("planted");
    const QString built = QStringLiteral(ZANTIX_WINDOWS_MODULE);
    // A file of that name that is no library: what the loader says is shown.
    const QString broken = QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/polish.xml");
    QTest::newRow("language editor") << u"choose:VerAdd"_s << built << u"FVerLanguage"_s << false;
    QTest::newRow("report preview") << u"print:DrukujIDT"_s << built << u"ReportPreview"_s << false;
    QTest::newRow("language editor, no module")
        << u"choose:VerAdd"_s << QString() << QString() << false;
    QTest::newRow("report preview, no module")
        << u"print:DrukujIDT"_s << QString() << QString() << false;
    QTest::newRow("language editor, broken module")
        << u"choose:VerAdd"_s << broken << QString() << false;
    QTest::newRow("language editor, module only where it is never looked for")
        << u"choose:VerAdd"_s << QString() << QString() << true;
}

void TestWindowModule::windowComesFromTheModule()
{
    QFETCH(QString, command);
    QFETCH(QString, module);
    QFETCH(QString, window);
    QFETCH(bool, planted);
    ProgramChild program(command);
    QVERIFY(program.isReady());
    QVERIFY(prepare(program, module));
    if (planted) {
        QVERIFY(QFile::copy(QStringLiteral(ZANTIX_WINDOWS_MODULE),
                            program.home() + u"/zantix_ini_windows.so"_s));
        QProcessEnvironment env = program.process().processEnvironment();
        env.insert(u"LD_LIBRARY_PATH"_s, program.home());
        program.process().setProcessEnvironment(env);
    }

    QVERIFY2(program.run({}), qPrintable(program.transcript()));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    const QString output = program.output();
    QVERIFY2(output.split(u'\n').contains(u"done"_s), qPrintable(program.transcript()));
    // Started without them; loaded by the command, with the module, only when it loads.
    QCOMPARE(lineStarting(output, u"loaded before: "_s), QString());
    const QString warning = MessageTable().text(MessageTable::WindowModuleUnreadable);
    const QStringList warnings = program.boxes().filter(warning);
    if (!window.isEmpty()) {
        QVERIFY2(output.contains(u"shown: "_s + window + u'\n'), qPrintable(output));
        const QString after = lineStarting(output, u"loaded after: "_s);
        for (const QString &name :
             {u"libQt6PrintSupport.so"_s, u"libqscintilla2_qt6.so"_s, u"zantix_ini_windows.so"_s})
            QVERIFY2(after.contains(name), qPrintable(after));
        QVERIFY2(warnings.isEmpty(), qPrintable(output));
        return;
    }
    QVERIFY2(!output.contains(u"shown: FVerLanguage"_s) && !output.contains(u"shown: Report"_s),
             qPrintable(output));
    // Said once, naming the place looked at or the loader's reason.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.constFirst().contains(u"zantix_ini_windows.so"_s), qPrintable(output));
    if (!module.isEmpty())
        QVERIFY2(warnings.constFirst().contains(u"invalid ELF header"_s), qPrintable(output));
    QCOMPARE(lineStarting(output, u"loaded after: "_s), QString());
}

QTEST_GUILESS_MAIN(TestWindowModule)
#include "tst_windowmodule.moc"
