// The games export log on a full disk: the warning is given, the old log stays whole and no
// temporary file is left, whether the log fits the write buffer or not.
#include "DiskLimits.h"
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "games/GamesList.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestExportLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logUnderSizeLimit_data();
    void logUnderSizeLimit();
};

void TestExportLimits::logUnderSizeLimit_data()
{
    QTest::addColumn<int>("logSize");
    // Bytes a file may grow beyond the old log's size before writes fail.
    QTest::addColumn<int>("room");
    QTest::newRow("10 B, no room") << 10 << 0;
    QTest::newRow("10 B, half the new line") << 10 << 12;
    QTest::newRow("20 KB, past the write buffer, no room") << 20000 << 0;
    QTest::newRow("20 KB, half the new line") << 20000 << 12;
}

void TestExportLimits::logUnderSizeLimit()
{
    QFETCH(int, logSize);
    QFETCH(int, room);
    QTemporaryDir dir;
    const QString programDir = dir.path() + u'/';
    QByteArray log;
    while (log.size() < logSize)
        log += "Gra;g.exe;Producent;g.ini;g.bmp;\r\n";
    // The loop adds whole lines of 34 bytes and overshoots: for 10 one line is cut to
    // "Gra;g.exe;", for 20000 the 589 lines, 20026 bytes, lose their last 26.
    log.truncate(logSize);
    makeFile(programDir + u"gry.txt"_s, log);

    const MessageTable messages;
    GamesList games(messages, programDir + u"ZANTIX_INI.INI"_s, programDir);
    games.append(GameEntry{u"Oblivion"_s, u"/g/Oblivion.exe"_s, u"Bethesda"_s, u"/c/Oblivion.ini"_s,
                           u"Oblivion"_s, u"/i/Oblivion.bmp"_s});
    QString warning;
    {
        // The limit counts a file's whole length, so 10 + 12 gives 22 bytes, for the log itself as
        // for a new copy of it. It ends with this block, before the checks.
        const FileSizeLimit limit(rlim_t(logSize + room));
        QVERIFY(limit.isSet());
        warning = games.appendToExportLog(0, messages);
    }
    QVERIFY2(warning.startsWith(messages.text(1)), qPrintable(warning));
    QCOMPARE(readAll(programDir + u"gry.txt"_s), log);
    // Hidden files are listed too, as a temporary file may have a dotted name. The list also rules
    // out ZANTIX_INI.INI, so adding the game must not have written it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"gry.txt"_s});
}

QTEST_GUILESS_MAIN(TestExportLimits)
#include "tst_exportlimits.moc"
