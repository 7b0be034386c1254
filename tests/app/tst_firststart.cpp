// The first start of the program under the system's language: both language records are made and
// the one of the system is active, from the first question of the start-up on.
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFirstStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemLanguageChosen_data();
    void systemLanguageChosen();
};

namespace {

// A program folder of its own with the shipped language files, as a player unpacks it.
bool makeProgramFolder(const QString &folder, const QString &program)
{
    if (!QDir().mkpath(folder + u"/LANGUAGE"_s))
        return false;
    const QDir shipped(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE"));
    for (const QString &name : shipped.entryList(QDir::Files)) {
        if (!QFile::copy(shipped.filePath(name), folder + u"/LANGUAGE/"_s + name))
            return false;
    }
    return QFile::copy(program, folder + u'/' + QFileInfo(program).fileName());
}

// Nothing of the machine's own language, home or running copy reaches the child.
QProcessEnvironment firstStartEnvironment(const QString &root, const QString &lang)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "XDG_DATA_HOME",
                             "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "WINEPREFIX"})
        env.remove(QLatin1String(name));
    env.insert(u"LANG"_s, lang);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, root + u"/home"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, root + u"/run"_s);
    return env;
}

} // namespace

void TestFirstStart::systemLanguageChosen_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QByteArray>("langActive");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("gameMenu");
    QTest::addColumn<QString>("noConfiguration");
    QTest::newRow("Polish system") << u"pl_PL.UTF-8"_s << QByteArray("0") << u"PLK"_s << u"&Gra"_s
                                   << u"W domyślnym katalogu brak pliku konfiguracyjnego !"_s;
    QTest::newRow("English system") << u"en_US.UTF-8"_s << QByteArray("1") << u"ENU"_s << u"&Game"_s
                                    << u"There is no configuration file in the default folder!"_s;
    QTest::newRow("German system") << u"de_DE.UTF-8"_s << QByteArray("1") << u"ENU"_s << u"&Game"_s
                                   << u"There is no configuration file in the default folder!"_s;
}

void TestFirstStart::systemLanguageChosen()
{
    QFETCH(QString, lang);
    QFETCH(QByteArray, langActive);
    QFETCH(QString, button);
    QFETCH(QString, gameMenu);
    QFETCH(QString, noConfiguration);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir().mkpath(root.filePath(u"home"_s)) && QDir().mkpath(root.filePath(u"run"_s)));
    QFile::setPermissions(root.filePath(u"run"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QProcessEnvironment env = firstStartEnvironment(root.path(), lang);
    const QByteArray polish = "PLK;polski;polish.xml;Opis klucza - popraw lub wyczy\x9C\xE6";
    const QByteArray english = "ENU;English;english.xml;Key description - edit or clear";

    // The program itself writes the records while it starts; it is ended once it listens.
    const QString programFolder = root.filePath(u"program"_s);
    QVERIFY(makeProgramFolder(programFolder, QStringLiteral(ZANTIX_PROGRAM)));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(programFolder + u"/zantix_ini"_s, {});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.filePath(u"run/ZANTIX_INI.socket"_s)), 20000);
    program.kill();
    program.waitForFinished();
    const ProfileFile written(programFolder + u"/zantix_ini_Src.INI"_s);
    QCOMPARE(written.value("Main", "LangActive"), langActive);
    QCOMPARE(written.value("Language", "Language_0"), polish);
    QCOMPARE(written.value("Language", "Language_1"), english);
    QCOMPARE(written.keyNames("Language").size(), 2);

    // The same start-up to the shown window, telling what the player reads on the way.
    const QString childFolder = root.filePath(u"child"_s);
    QVERIFY(makeProgramFolder(childFolder, QStringLiteral(ZANTIX_FIRST_START)));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(childFolder + u"/firststart"_s, {});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    const QStringList shown =
        QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(!shown.filter(u"warning\t"_s).filter(noConfiguration).isEmpty(),
             qPrintable(shown.join(u'\n')));
    QVERIFY2(shown.contains(u"language button\t"_s + button), qPrintable(shown.join(u'\n')));
    QVERIFY2(shown.contains(u"menu\t"_s + gameMenu), qPrintable(shown.join(u'\n')));
    QCOMPARE(ProfileFile(childFolder + u"/firststart_Src.INI"_s).value("Main", "LangActive"),
             langActive);
}

QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
