/*
 * Checks the state object that tells the window what has changed. One test sends state codes
 * through UpdateState and looks at the signal, the remembered code and the auto hint flag. The
 * other sets values, some of them twice, and counts the signals with spies that are connected
 * before the first setter runs.
 */
#include "common/SessionState.h"

#include <QSignalSpy>
#include <QTest>

// Lets a StateCode travel in a QVariant, which the data column, QFETCH and the spy's recorded
// argument all rely on.
Q_DECLARE_METATYPE(StateCode)

class TestSessionState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updateState_data();
    void updateState();
    void changesAreAnnouncedOnce();
};

void TestSessionState::updateState_data()
{
    QTest::addColumn<StateCode>("code");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("autoHintAfter");
    QTest::newRow("caption") << StateCode::Caption << 0 << true;
    // Of these rows this one alone expects the flag to be off afterwards.
    QTest::newRow("status reset stops the hints") << StateCode::StatusReset << 4 << false;
    QTest::newRow("modified") << StateCode::Modified << 5 << true;
    QTest::newRow("run-game item") << StateCode::RunGameItem << 7 << true;
}

void TestSessionState::updateState()
{
    QFETCH(StateCode, code);
    QFETCH(int, number);
    QFETCH(bool, autoHintAfter);
    SessionState state;
    // Switched on first, so that a false value afterwards can come from UpdateState alone.
    state.setAutoHint(true);
    QSignalSpy updated(&state, &SessionState::stateUpdated);

    state.UpdateState(code);

    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.first().first().value<StateCode>(), code);
    QCOMPARE(state.lastStateCode(), code);
    QCOMPARE(state.autoHint(), autoHintAfter);
    // Language files and the window's callers know the codes by these numbers.
    QCOMPARE(int(code), number);
}

// The window redraws its caption, "Uruchom grę" and "Porównaj z domyślnym" on these signals; a
// value set again is no change to redraw. The values without a signal are kept as set.
void TestSessionState::changesAreAnnouncedOnce()
{
    GameEntry oblivion;
    oblivion.name = QStringLiteral("Oblivion");
    SessionState state;
    QSignalSpy game(&state, &SessionState::gameChanged);
    QSignalSpy run(&state, &SessionState::runGameAllowedChanged);
    QSignalSpy defaultFile(&state, &SessionState::defaultConfigFileChanged);

    state.setGame(QStringLiteral("Oblivion"), QStringLiteral("Bethesda"));
    state.setGame(QStringLiteral("Oblivion"), QStringLiteral("Bethesda"));
    // The same name with another second argument is a change, so the three calls give two signals.
    state.setGame(QStringLiteral("Oblivion"), QString());
    state.setRunGameAllowed(true);
    state.setRunGameAllowed(true);
    state.setDefaultConfigFile(QStringLiteral("/g/Oblivion_default.ini"));
    state.setDefaultConfigFile(QStringLiteral("/g/Oblivion_default.ini"));
    // These last three setters have no spy; their values are read back below.
    state.setActiveGame(1, oblivion);
    state.setGameDir(QStringLiteral("/p/Oblivion"));
    state.setCurrentLine(3, "ilanguage");

    QCOMPARE(game.count(), 2);
    // The second signal carries the new, empty second argument, not the earlier one.
    QCOMPARE(game.last().at(1).toString(), QString());
    // One signal for two calls also shows that a fresh object does not start with the game allowed
    // to run.
    QCOMPARE(run.count(), 1);
    QCOMPARE(defaultFile.count(), 1);
    QCOMPARE(state.activeGame(), 1);
    QCOMPARE(state.activeEntry().name, QStringLiteral("Oblivion"));
    QCOMPARE(state.gameDir(), QStringLiteral("/p/Oblivion"));
    QCOMPARE(state.currentLine(), 3);
    QCOMPARE(state.currentLookupKey(), QByteArray("ilanguage"));
}

// Signals and plain values need no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestSessionState)
#include "tst_sessionstate.moc"
