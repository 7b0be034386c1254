#pragma once

#include "TestFiles.h"

#include <QStringList>

// Writes the games list file `list` of entries named `names` for a scratch program folder
// `folder` (ending in its separator). Each entry's executable and configuration file lie in
// folder/games/<name>, its producer is "P" and its name, and its sub-folder is its name; with
// `withTables` that folder holds a file by the name of its Polish description table.
inline void writeGamesList(const QString &folder, const QString &list, const QStringList &names,
                           bool withTables = false)
{
    QByteArray text;
    for (const QString &name : names) {
        const QByteArray n = name.toUtf8();
        const QString game = folder + QStringLiteral("games/") + name;
        const QByteArray g = game.toUtf8();
        text += "[" + n + "]\r\nnazwa=" + n + "\r\nExe=" + g + "/game.exe\r\nproducent=P" + n +
                "\r\nsciezka=" + g + "/game.ini\r\nSubDir=" + n + "\r\nikonka=\r\n";
        makeFile(game + QStringLiteral("/game.exe"), "MZ");
        makeFile(game + QStringLiteral("/game.ini"), "[" + n + "]\r\nkey=1\r\n");
        if (withTables)
            makeFile(folder + name + u'/' + name + QStringLiteral("_PLK.dbf"), "table");
    }
    makeFile(list, text);
}
