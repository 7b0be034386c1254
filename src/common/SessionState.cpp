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
    const bool changed = m_activeGame != index || !(m_activeEntry == entry);
    m_activeGame = index;
    m_activeEntry = entry;
    if (changed)
        Q_EMIT activeGameChanged(index);
}

void SessionState::setActiveGameIndex(int index)
{
    if (m_activeGame == index)
        return;
    m_activeGame = index;
    Q_EMIT activeGameChanged(index);
}

void SessionState::setGameDir(const QString &dir)
{
    if (m_gameDir == dir)
        return;
    m_gameDir = dir;
    Q_EMIT gameDirChanged(dir);
}

void SessionState::setDescriptionTableName(const QString &name)
{
    if (m_descriptionTableName == name)
        return;
    m_descriptionTableName = name;
    Q_EMIT descriptionTableNameChanged(name);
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
    const bool changed = m_currentLine != position;
    m_currentLine = position;
    m_currentLookupKey = lookupKey;
    if (changed)
        Q_EMIT currentLineChanged(position);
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
    Q_EMIT stateUpdated(code);
}
