#pragma once

#include <QString>

// One game of the games list, its fields in the order the games list file stores them.
struct GameEntry
{
    QString name;
    QString exePath;
    QString producer;
    QString configPath;
    QString subDir;
    QString iconPath;

    bool operator==(const GameEntry &) const = default;
};
