#include "common/SessionState.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(StateCode)

class TestSessionState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updateState_data();
    void updateState();
    void signalsOnlyOnAChange();
};

void TestSessionState::updateState_data()
{
    QTest::addColumn<StateCode>("code");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("autoHintAfter");
    QTest::newRow("caption") << StateCode::Caption << 0 << true;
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

// A controller that reloads on a change must not reload for a value set again.
void TestSessionState::signalsOnlyOnAChange()
{
    GameEntry oblivion;
    oblivion.name = QStringLiteral("Oblivion");
    GameEntry morrowind = oblivion;
    morrowind.name = QStringLiteral("Morrowind");
    SessionState state;
    QSignalSpy game(&state, &SessionState::activeGameChanged);
    QSignalSpy dir(&state, &SessionState::gameDirChanged);
    QSignalSpy line(&state, &SessionState::currentLineChanged);

    state.setActiveGame(1, oblivion);
    state.setActiveGame(1, oblivion);
    state.setActiveGame(1, morrowind);
    state.setGameDir(QStringLiteral("/p/Oblivion"));
    state.setGameDir(QStringLiteral("/p/Oblivion"));
    state.setCurrentLine(3, "ilanguage");
    state.setCurrentLine(3, "ilanguage");

    QCOMPARE(game.count(), 2);
    QCOMPARE(state.activeEntry().name, QStringLiteral("Morrowind"));
    QCOMPARE(dir.count(), 1);
    QCOMPARE(line.count(), 1);
    QCOMPARE(state.currentLookupKey(), QByteArray("ilanguage"));
}

QTEST_GUILESS_MAIN(TestSessionState)
#include "tst_sessionstate.moc"
