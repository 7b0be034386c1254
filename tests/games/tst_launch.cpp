/*
 * Checks what a click on the start button does: which executable is taken, how its path is looked
 * up on disk, what plan reaches the starter and what is reported back. Most tests use a launcher
 * whose starter only notes the plan in m_started and answers as told, so no game runs; one uses
 * the real starter with a Windows program that nothing can run. The returned currentExePath is
 * what the caller hands in with the next click.
 */
#include "TestFiles.h"
#include "common/MessageTable.h"
#include "games/GameLauncher.h"
#include "games/GamesList.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets QTest keep the status in a data column. It must stand at global scope, ahead of the first
// use of the type in addColumn and QFETCH.
Q_DECLARE_METATYPE(RunGameResult::Status)

class TestLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void RunGameClick_data();
    void RunGameClick();
    void firstEntryIsTakenAndKept();
    void bareFileNameIsLookedUpInTheWorkingFolder();
    void windowsProgramWithoutWineSaysWhy();
    void starterFailureIsReported();

private:
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }
    void makeProgram(const QString &relative);
    // A launcher that records the plans it is given instead of starting them.
    GameLauncher recordingLauncher(bool succeed = true);

    MessageTable m_messages;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The plans passed to the recording starter, in the order of the clicks.
    QList<LaunchPlan> m_started;
    QString m_workingFolder;
};

void TestLaunch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // One object serves all rows, so plans left from the previous row would spoil the counts.
    m_started.clear();
    m_workingFolder = QDir::currentPath();
}

void TestLaunch::cleanup()
{
    // Only one test moves into the scratch folder, but it has to be left before it is deleted,
    // also when that test stopped halfway.
    QDir::setCurrent(m_workingFolder);
    m_dir.reset();
}

void TestLaunch::makeProgram(const QString &relative)
{
    const QString file = path(relative);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(writeAll(file, "#!/bin/sh\n"));
    // The owner's execute bit makes the script a program that can be started directly.
    QVERIFY(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner));
}

GameLauncher TestLaunch::recordingLauncher(bool succeed)
{
    LaunchContext context;
    // This folder is never created, so no wine or steam of the test machine can be found.
    context.environment.insert(u"PATH"_s, path(u"no-bin"_s));
    return GameLauncher(context, m_messages,
                        [this, succeed](const LaunchPlan &plan, QString *reason) {
                            // The lambda holds this, so the launcher must not outlive the test
                            // object. The plan is noted even when the starter then refuses, and
                            // the reason is filled in only if the caller passed a place for it.
                            m_started.append(plan);
                            if (!succeed && reason)
                                *reason = u"refused"_s;
                            return succeed;
                        });
}

void TestLaunch::RunGameClick_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("exePaths");
    QTest::addColumn<RunGameResult::Status>("status");
    QTest::addColumn<QString>("started"); // relative to the scratch folder

    using S = RunGameResult::Status;
    // With a current executable set, the entries of the list are not consulted.
    QTest::newRow("current executable")
        << u"Game/run.sh"_s << QStringList({u"Other/x"_s}) << S::Started << u"Game/run.sh"_s;
    // The plan must carry the spelling on disk, Game/run.sh, while the returned path stays as it
    // was given.
    QTest::newRow("another letter case")
        << u"GAME/RUN.SH"_s << QStringList() << S::Started << u"Game/run.sh"_s;
    QTest::newRow("empty takes the first entry")
        << QString() << QStringList({u"Game/run.sh"_s, u"Other/x"_s}) << S::Started
        << u"Game/run.sh"_s;
    QTest::newRow("empty and no entries") << QString() << QStringList() << S::NoGame << QString();
    // A current executable that is gone is reported as missing; the click does not fall back to
    // the first entry, although that one could start.
    QTest::newRow("missing file") << u"Game/gone.sh"_s << QStringList({u"Game/run.sh"_s})
                                  << S::Missing << QString();
    QTest::newRow("a folder is no program")
        << u"Game"_s << QStringList() << S::Missing << QString();
    QTest::newRow("first entry missing")
        << QString() << QStringList({u"Game/gone.sh"_s}) << S::Missing << QString();
}

void TestLaunch::RunGameClick()
{
    QFETCH(QString, current);
    QFETCH(QStringList, exePaths);
    QFETCH(RunGameResult::Status, status);
    QFETCH(QString, started);

    makeProgram(u"Game/run.sh"_s);
    GamesList games(m_messages);
    for (const QString &exe : exePaths)
        games.append(GameEntry{u"G"_s, path(exe), {}, {}, {}, {}});
    // path() of an empty text would give the scratch folder, so the empty case is kept empty by
    // hand.
    const QString currentPath = current.isEmpty() ? QString() : path(current);

    const RunGameResult result = recordingLauncher().RunGameClick(currentPath, games);
    QCOMPARE(result.status, status);
    // An empty current path is replaced by the first entry's path, even if that file is missing.
    // Otherwise the path comes back unchanged.
    QCOMPARE(result.currentExePath,
             current.isEmpty() && !exePaths.isEmpty() ? path(exePaths.first()) : currentPath);
    // Rows without an expected program must not reach the starter at all.
    if (started.isEmpty()) {
        QVERIFY(m_started.isEmpty());
        return;
    }
    QCOMPARE(m_started.size(), 1);
    const LaunchPlan &plan = m_started.constFirst();
    QCOMPARE(plan.kind, LaunchPlan::Kind::Program);
    QCOMPARE(plan.program, path(started));
    // The game starts in its own folder; ours stays where it was.
    QCOMPARE(plan.workingDirectory, QFileInfo(path(started)).absolutePath());
    QCOMPARE(QDir::currentPath(), m_workingFolder);
}

void TestLaunch::firstEntryIsTakenAndKept()
{
    makeProgram(u"A/a.sh"_s);
    makeProgram(u"B/b.sh"_s);
    GamesList games(m_messages);
    games.append(GameEntry{u"A"_s, path(u"A/a.sh"_s), {}, {}, {}, {}});
    const GameLauncher launcher = recordingLauncher();
    RunGameResult result = launcher.RunGameClick(QString(), games);
    QCOMPARE(result.currentExePath, path(u"A/a.sh"_s));

    // The next click starts the kept path, even when the list changed meanwhile.
    games.replace(0, GameEntry{u"B"_s, path(u"B/b.sh"_s), {}, {}, {}, {}});
    result = launcher.RunGameClick(result.currentExePath, games);
    QCOMPARE(result.status, RunGameResult::Status::Started);
    QCOMPARE(m_started.size(), 2);
    QCOMPARE(m_started.at(1).program, path(u"A/a.sh"_s));
}

void TestLaunch::bareFileNameIsLookedUpInTheWorkingFolder()
{
    makeProgram(u"Here/game.sh"_s);
    QVERIFY(QDir::setCurrent(path(u"Here"_s)));
    const RunGameResult result =
        recordingLauncher().RunGameClick(u"game.sh"_s, GamesList(m_messages));
    QCOMPARE(result.status, RunGameResult::Status::Started);
    // The bare name comes back as given; only the plan holds the file it was resolved to.
    QCOMPARE(result.currentExePath, u"game.sh"_s);
    // Compared in canonical form, because the temporary folder may be reached through a symbolic
    // link, which the working folder's path shows resolved.
    QCOMPARE(QFileInfo(m_started.constFirst().program).canonicalFilePath(),
             QFileInfo(path(u"Here/game.sh"_s)).canonicalFilePath());
    QCOMPARE(QFileInfo(m_started.constFirst().workingDirectory).canonicalFilePath(),
             QFileInfo(path(u"Here"_s)).canonicalFilePath());
}

void TestLaunch::windowsProgramWithoutWineSaysWhy()
{
#ifdef Q_OS_WIN
    QSKIP("Windows programs run natively here");
#endif
    QVERIFY(QDir().mkpath(path(u"Oblivion"_s)));
    QVERIFY(writeAll(path(u"Oblivion/Oblivion.exe"_s), "MZ"));
    LaunchContext context;
    context.environment.insert(u"PATH"_s, path(u"no-bin"_s)); // neither wine nor steam
    // The real starter: a plan of nothing starts nothing.
    const GameLauncher launcher(context, m_messages);
    // The path is given in the wrong letter case, so the reason can name Oblivion.exe only if the
    // file was first found on disk.
    const RunGameResult result =
        launcher.RunGameClick(path(u"oblivion/OBLIVION.EXE"_s), GamesList(m_messages));
    QCOMPARE(result.status, RunGameResult::Status::Failed);
    QVERIFY2(result.reason.contains(u"wine"_s), qPrintable(result.reason));
    QVERIFY(result.reason.contains(u"Oblivion.exe"_s));
}

void TestLaunch::starterFailureIsReported()
{
    makeProgram(u"Game/run.sh"_s);
    const RunGameResult result =
        recordingLauncher(false).RunGameClick(path(u"Game/run.sh"_s), GamesList(m_messages));
    QCOMPARE(result.status, RunGameResult::Status::Failed);
    // The reason is built of two parts: the general message first, then a carriage return and the
    // starter's own words, here "refused".
    QVERIFY2(result.reason.startsWith(m_messages.text(MessageTable::GameNotStarted)),
             qPrintable(result.reason));
    QVERIFY(result.reason.endsWith(u"\rrefused"_s));
    // A failed start does not lose the path, so the next click can try the same game again.
    QCOMPARE(result.currentExePath, path(u"Game/run.sh"_s));
}

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
