// The program's first start under the system's language: both language records are made and the
// one of the system is active, from the first box of the start-up on.
#include "ProgramChild.h"
#include "platform/ProfileFile.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFirstStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemLanguageChosen_data();
    void systemLanguageChosen();
};

// langActive is the number of the active record: 0 points to Language_0, the Polish one, and 1 to
// Language_1, the English one. The German row covers a system language that has no record of its
// own and falls to English.
void TestFirstStart::systemLanguageChosen_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QByteArray>("langActive");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("gameMenu");
    QTest::addColumn<QString>("noConfiguration");
    const QString english = u"There is no configuration file in the default folder!"_s;
    QTest::newRow("Polish system") << u"pl_PL.UTF-8"_s << QByteArray("0") << u"PLK"_s << u"&Gra"_s
                                   << u"W domyślnym katalogu brak pliku konfiguracyjnego !"_s;
    QTest::newRow("English system")
        << u"en_US.UTF-8"_s << QByteArray("1") << u"ENU"_s << u"&Game"_s << english;
    QTest::newRow("German system")
        << u"de_DE.UTF-8"_s << QByteArray("1") << u"ENU"_s << u"&Game"_s << english;
}

void TestFirstStart::systemLanguageChosen()
{
    QFETCH(QString, lang);
    QFETCH(QByteArray, langActive);
    QFETCH(QString, button);
    QFETCH(QString, gameMenu);
    QFETCH(QString, noConfiguration);
    // Made anew for each row, so the language picked in one row cannot carry over to the next.
    ProgramChild program(u"texts"_s);
    QVERIFY(program.isReady());
    // The program folder as a player unpacks it, with the shipped language files.
    const QString languages = program.path(u"program/LANGUAGE/"_s);
    QVERIFY(QDir().mkpath(languages));
    const QDir shipped(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE"));
    for (const QString &name : shipped.entryList(QDir::Files))
        QVERIFY(QFile::copy(shipped.filePath(name), languages + name));
    // Nothing of the machine's own language reaches the program.
    QProcessEnvironment env = program.process().processEnvironment();
    // These take precedence over LANG, so one left in from the machine would decide in place of
    // the row's value.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"})
        env.remove(QLatin1String(name));
    env.insert(u"LANG"_s, lang);
    // processEnvironment() returned a copy; the changes count only once it is set back, and that
    // has to be before the run.
    program.process().setProcessEnvironment(env);

    QVERIFY(program.run({}));
    QCOMPARE(program.process().exitCode(), 0);
    const QStringList output = program.output().split(u'\n');
    // contains() on the list wants a whole line equal to the text, here and in the two checks of
    // output below. filter() on the boxes is content with a part of the text.
    QVERIFY2(output.contains(u"done"_s), qPrintable(program.output()));
    QVERIFY2(!program.boxes().filter(noConfiguration).isEmpty(), qPrintable(program.output()));
    QVERIFY2(output.contains(u"language: "_s + button), qPrintable(program.output()));
    QVERIFY2(output.contains(u"menu: "_s + gameMenu), qPrintable(program.output()));

    const ProfileFile written(program.path(u"program/zantix_ini_Src.INI"_s));
    QCOMPARE(written.value("Main", "LangActive"), langActive);
    // Both records must be there, in this order, whichever language is active.
    QCOMPARE(written.keyNames("Language"),
             (QList<QByteArray>{QByteArrayLiteral("Language_0"), QByteArrayLiteral("Language_1")}));
    // Compared byte for byte: the last two letters must be stored as one byte each, not as UTF-8.
    QCOMPARE(written.value("Language", "Language_0"),
             QByteArray("PLK;polski;polish.xml;Opis klucza - popraw lub wyczy\x9C\xE6"));
    QCOMPARE(written.value("Language", "Language_1"),
             QByteArray("ENU;English;english.xml;Key description - edit or clear"));
}

// The window belongs to the child process, so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
