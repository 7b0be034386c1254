/*
 * Keeps the session's current values and announces changes by signal. The setters that signal a
 * new value return early on an equal one, so a slot that sets the same value again causes no
 * endless loop.
 */
#include "common/SessionState.h"

SessionState::SessionState(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SessionState"));
}

void SessionState::setGame(const QString &name, const QString &producer)
{
    if (m_gameName == name && m_gameProducer == producer)
        return;
    m_gameName = name;
    m_gameProducer = producer;
    Q_EMIT gameChanged(name, producer);
}

void SessionState::setRunGameAllowed(bool allowed)
{
    if (m_runGameAllowed == allowed)
        return;
    m_runGameAllowed = allowed;
    Q_EMIT runGameAllowedChanged(allowed);
}

void SessionState::setActiveGame(int index, const GameEntry &entry)
{
    // Stored without a comparison or a signal, as in setCurrentLine, so listeners learn nothing
    // from this call.
    m_activeGame = index;
    m_activeEntry = entry;
}

void SessionState::setDefaultConfigFile(const QString &path)
{
    if (m_defaultConfigFile == path)
        return;
    m_defaultConfigFile = path;
    Q_EMIT defaultConfigFileChanged(path);
}

void SessionState::setCurrentLine(int position, const QByteArray &lookupKey)
{
    m_currentLine = position;
    m_currentLookupKey = lookupKey;
}

void SessionState::UpdateState(StateCode code)
{
    m_lastStateCode = code;
    switch (code) {
    case StateCode::StatusReset:
        m_autoHint = false;
        break;
    case StateCode::Caption:
    case StateCode::Modified:
    case StateCode::RunGameItem:
        break;
    }
    // Sent even when the code repeats; for StatusReset the hint flag is already cleared when
    // directly connected slots run.
    Q_EMIT stateUpdated(code);
}
