#pragma once

#include "common/GameEntry.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// What UpdateState brings up to date; the numbers are the ones language files and old callers
// know.
enum class StateCode
{
    // The caption shows the active game's producer and name.
    Caption = 0,
    // The status bar's hints stop and its panels are cleared.
    StatusReset = 4,
    // The tree holds unsaved changes; the shown file keeps that.
    Modified = 5,
    // "Uruchom grę" follows the run-game flag.
    RunGameItem = 7,
};

// The state of one run of the main window, in one place: the active game, the caption's game,
// the run-game flag and the current line. The window shows it; controllers read and change it.
// What the window shows announces its own change, once: the caption's game, the run-game flag
// and the default configuration file.
class SessionState final : public QObject
{
    Q_OBJECT

public:
    explicit SessionState(QObject *parent = nullptr);

    // The caption's game; an opened file stands in for a game by its file name.
    QString gameName() const { return m_gameName; }
    QString gameProducer() const { return m_gameProducer; }
    void setGame(const QString &name, const QString &producer);

    bool runGameAllowed() const { return m_runGameAllowed; }
    void setRunGameAllowed(bool allowed);
    QString currentExePath() const { return m_currentExePath; }
    void setCurrentExePath(const QString &path) { m_currentExePath = path; }

    // The active game: its index in the games list and its entry, GameDir (ProgramDir and the
    // entry's folder) and the name of its description table.
    int activeGame() const { return m_activeGame; }
    GameEntry activeEntry() const { return m_activeEntry; }
    void setActiveGame(int index, const GameEntry &entry = {});
    // Only the index: the games list names the entry, or none is active.
    void setActiveGameIndex(int index) { m_activeGame = index; }
    QString gameDir() const { return m_gameDir; }
    void setGameDir(const QString &dir) { m_gameDir = dir; }
    QString descriptionTableName() const { return m_descriptionTableName; }
    void setDescriptionTableName(const QString &name) { m_descriptionTableName = name; }

    // The active game's default configuration file ("Oblivion_default.ini"); empty without one.
    QString defaultConfigFile() const { return m_defaultConfigFile; }
    void setDefaultConfigFile(const QString &path);

    // The line last selected in the tree: its position (-1: none) and lookup key.
    int currentLine() const { return m_currentLine; }
    QByteArray currentLookupKey() const { return m_currentLookupKey; }
    void setCurrentLine(int position, const QByteArray &lookupKey);

    // Whether the hints of the control under the mouse show in the status bar; off unless a
    // command turns it on (StatusReset turns it off again).
    bool autoHint() const { return m_autoHint; }
    void setAutoHint(bool on) { m_autoHint = on; }

    // Brings one part of the window up to date; the window does the showing on stateUpdated.
    void UpdateState(StateCode code);
    StateCode lastStateCode() const { return m_lastStateCode; }

Q_SIGNALS:
    void gameChanged(const QString &name, const QString &producer);
    void runGameAllowedChanged(bool allowed);
    void defaultConfigFileChanged(const QString &path);
    void stateUpdated(StateCode code);

private:
    QString m_gameName;
    QString m_gameProducer;
    bool m_runGameAllowed = false;
    QString m_currentExePath;
    int m_activeGame = 0;
    GameEntry m_activeEntry;
    QString m_gameDir;
    QString m_descriptionTableName;
    QString m_defaultConfigFile;
    int m_currentLine = -1;
    QByteArray m_currentLookupKey;
    bool m_autoHint = false;
    StateCode m_lastStateCode = StateCode::Caption;
};
