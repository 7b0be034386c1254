// A merge killed at any moment: once the own table is opened again, its pair is byte for byte
// the one before the merge or the one a whole merge makes, nothing else lies beside it, and a
// merge given again after a killed one makes what one clean merge makes.
#include "MergerTables.h"
#include "TestFiles.h"
#include "descriptions/DescriptionTable.h"
#include "descriptions/TablePairReplacement.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecords = 6000;
constexpr int kTimedKills = 16;

QString memoOf(const QString &dbf)
{
    return dbf.left(dbf.size() - 3) + u"dbt"_s;
}

QByteArray pairBytes(const QString &dbf)
{
    return readAll(dbf) + "|memo|" + readAll(memoOf(dbf));
}

void writePair(const QString &dbf, const QByteArray &pair)
{
    const qsizetype split = pair.indexOf("|memo|");
    QVERIFY(split > 0);
    QVERIFY(writeAll(dbf, pair.left(split)));
    QVERIFY(writeAll(memoOf(dbf), pair.mid(split + 6)));
}

// Opens the own table as the program does at start and after every reload.
void openAsTheProgramDoes(const QString &dbf)
{
    DescriptionTables tables;
    tables.setDescriptionTableName(QFileInfo(dbf).fileName());
    QString gameDir = QFileInfo(dbf).absolutePath();
    const DescriptionTables::OpenResult opened = tables.TabelaOpisowKluczy(gameDir, {}, "Opis");
    QVERIFY2(opened.problems.isEmpty(), qPrintable(opened.problems.join(u'\n')));
    QVERIFY(tables.activeSet().isOpen());
}

struct Run
{
    bool finished = false;
    int checkpoints = 0;
    qint64 mergeMs = 0;
};

// Starts the merger; kills it after delayMs when that is not negative, at checkpoint cut when
// that is not 0.
Run runMerger(const QString &own, const QString &other, const QString &history, int cut,
              int delayMs)
{
    Run run;
    QProcess merger;
    merger.start(QStringLiteral(ZANTIX_MERGER), {own, other, history, QString::number(cut)});
    if (!merger.waitForStarted() || !merger.waitForReadyRead(30000))
        return run;
    QElapsedTimer timer;
    timer.start();
    if (delayMs >= 0) {
        QThread::msleep(ulong(delayMs));
        merger.kill();
    }
    merger.waitForFinished(60000);
    run.mergeMs = timer.elapsed();
    run.finished = merger.exitStatus() == QProcess::NormalExit && merger.exitCode() == 0;
    const QByteArray output = merger.readAllStandardOutput();
    if (const qsizetype at = output.indexOf("checkpoints "); at >= 0)
        run.checkpoints = output.mid(at + 12).trimmed().toInt();
    if (!run.finished && merger.exitStatus() == QProcess::NormalExit)
        qWarning("merger: %s", merger.readAllStandardError().constData());
    return run;
}

} // namespace

class TestKilledMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedMergeLeavesTheOldOrTheWholeMergedPair();
};

void TestKilledMerge::killedMergeLeavesTheOldOrTheWholeMergedPair()
{
    QTemporaryDir dir;
    const QString own = dir.filePath(u"Oblivion/Oblivion_PLK.dbf"_s);
    const QString other = dir.filePath(u"other/Oblivion_ENU.dbf"_s);
    const QString history = dir.filePath(u"History"_s);
    QVERIFY(makeMergerTables(own, other, kRecords));
    const QByteArray before = pairBytes(own);

    const Run clean = runMerger(own, other, history, 0, -1);
    QVERIFY(clean.finished);
    const QByteArray merged = pairBytes(own);
    QVERIFY(merged != before);
    QVERIFY(clean.checkpoints > 8);

    // Every checkpoint once, then moments spread over the whole merge.
    QList<std::pair<int, int>> kills; // cut, delay
    for (int cut = 1; cut <= clean.checkpoints; ++cut)
        kills.append({cut, -1});
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int i = 0; i < kTimedKills; ++i)
        kills.append({0, int(random.bounded(quint32(clean.mergeMs * 5 / 4 + 1)))});
    qInfo("one merge: %lld ms, %d checkpoints; seed %u", clean.mergeMs, clean.checkpoints, seed);

    int old = 0;
    int whole = 0;
    for (const auto &[cut, delay] : kills) {
        const QString kill = cut ? u"checkpoint %1"_s.arg(cut) : u"after %1 ms"_s.arg(delay);
        writePair(own, before);
        runMerger(own, other, history, cut, delay);
        openAsTheProgramDoes(own);

        const QByteArray after = pairBytes(own);
        QVERIFY2(after == before || after == merged,
                 qPrintable(kill + u": the own pair is neither the old nor the merged one"_s));
        const QStringList names =
            QDir(QFileInfo(own).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(names, QStringList({u"Oblivion_PLK.dbf"_s, u"Oblivion_PLK.dbt"_s}));
        if (after == merged) {
            ++whole;
            continue;
        }
        ++old;
        // The merge given again, as the user would after a failed one.
        QVERIFY(runMerger(own, other, history, 0, -1).finished);
        QVERIFY2(pairBytes(own) == merged,
                 qPrintable(kill + u": the merge again differs from one clean merge"_s));
    }
    qInfo("kills that left the old pair: %d, the merged pair: %d", old, whole);
    QVERIFY(old > 0);
    QVERIFY(whole > 0);
}

QTEST_GUILESS_MAIN(TestKilledMerge)
#include "tst_killedmerge.moc"
