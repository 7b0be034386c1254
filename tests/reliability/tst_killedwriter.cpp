// A save killed at any moment: the file is always the whole old or the whole new content, and
// no temporary file stays beside it once the file is saved again.
#include "SaverContent.h"
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "platform/SafeSave.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Large enough that a kill mostly lands inside a write, small enough for two cores.
constexpr int kMegabytes = 4;
constexpr int kKills = 30;

} // namespace

class TestKilledWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedSaveKeepsAWholeFile();
};

void TestKilledWriter::killedSaveKeepsAWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Oblivion.ini"_s);
    const QByteArray contents[2] = {saverContent('a', kMegabytes), saverContent('b', kMegabytes)};
    makeFile(path, contents[1]);

    // How long one save takes here, so that the kills spread over whole saves.
    qint64 saveMs = 0;
    {
        IniDocument document;
        document.setContent(contents[0]);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(IniFileIo::save(document, path, MessageTable()), QString());
        saveMs = qMax<qint64>(timer.elapsed(), 1);
        QCOMPARE(readAll(path), contents[0]);
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("one save: %lld ms; seed %u", saveMs, seed);
    QRandomGenerator random(seed);
    int leftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess saver;
        saver.start(QStringLiteral(ZANTIX_SAVER), {path, QString::number(kMegabytes)});
        QVERIFY(saver.waitForStarted());
        QVERIFY2(saver.waitForReadyRead(30000), "the saver did not start saving");
        QThread::msleep(random.bounded(quint32(saveMs * 3 + 1)));
        saver.kill();
        QVERIFY(saver.waitForFinished());
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        const QByteArray bytes = readAll(path);
        QVERIFY2(bytes == contents[0] || bytes == contents[1],
                 qPrintable(u"kill %1: the file holds %2 bytes of neither content"_s.arg(kill).arg(
                     bytes.size())));
        // A kill between naming the new file and the rename may leave it, under our own name only.
        const QStringList names =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : names)
            QVERIFY2(name == u"Oblivion.ini"_s || name.startsWith(SafeSave::leftoverPrefix(path)),
                     qPrintable(name));
        if (names.size() > 1) {
            ++leftovers;
            IniDocument next;
            next.setContent(bytes);
            QCOMPARE(IniFileIo::save(next, path, MessageTable()), QString());
            QCOMPARE(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{u"Oblivion.ini"_s});
        }
    }
    qInfo("kills that left the new file under its temporary name: %d", leftovers);
}

QTEST_GUILESS_MAIN(TestKilledWriter)
#include "tst_killedwriter.moc"
