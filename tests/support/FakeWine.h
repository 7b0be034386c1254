#pragma once

#include "TestFiles.h"
#include "platform/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

// Wine prefixes and Steam libraries in a test's scratch folder, written as Wine and Steam write
// them.
namespace FakeWine {

// The first lines of a prefix's user.reg and system.reg.
inline const QByteArray kUserHead = QByteArrayLiteral(
    "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
    "#arch=win64\n\n");
inline const QByteArray kSystemHead =
    QByteArrayLiteral("WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n");
// The keys of user.reg that give the documents folder, before their values.
inline const QByteArray kShellFolders = QByteArrayLiteral(
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] "
    "1700000000\n#time=1da0f0e0c0b0a09\n");
inline const QByteArray kUserShellFolders = QByteArrayLiteral(
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\User Shell Folders] "
    "1700000000\n#time=1da0f0e0c0b0a09\n");

// A text as registry files write it: every backslash doubled.
inline QByteArray escaped(QByteArray text)
{
    return text.replace('\\', "\\\\");
}

// The documents folder as the Shell Folders key gives it.
inline QByteArray personalLine(const QByteArray &windowsPath)
{
    return kShellFolders + "\"Personal\"=\"" + escaped(windowsPath) + "\"\n\n";
}

// A game's key of system.reg with the folder it is installed in; wow64: in the 32-bit view.
inline QByteArray installedLine(const QByteArray &game, const QByteArray &windowsPath,
                                bool wow64 = false)
{
    return "[Software\\\\" + QByteArray(wow64 ? "Wow6432Node\\\\" : "") + "Bethesda Softworks\\\\" +
           game + "] 1700000000\n\"Installed Path\"=\"" + escaped(windowsPath) + "\"\n\n";
}

// Registry roots that see nothing of the real machine: the home folder is root/home, the
// desktop's documents folder root/xdg/Documents, the environment empty.
inline RegistryRoots isolatedRoots(const QString &root)
{
    RegistryRoots r;
    r.home = root + QStringLiteral("/home");
    r.environment = QProcessEnvironment();
    r.documentsFolder = root + QStringLiteral("/xdg/Documents");
    return r;
}

// Oblivion in a Steam library (steamapps ends with "/"): the game in the common folder and the
// manifest of its app id.
inline void writeSteamOblivion(const QString &steamapps)
{
    makeFile(steamapps + QStringLiteral("common/Oblivion/Oblivion.exe"), "MZ");
    makeFile(steamapps + QStringLiteral("appmanifest_22330.acf"),
             "\"AppState\"\n{\n\t\"appid\"\t\t\"22330\"\n\t\"installdir\"\t\t\"Oblivion\"\n}\n");
}

inline QString protonOblivionPrefix(const QString &steamapps)
{
    return steamapps + QStringLiteral("compatdata/22330/pfx");
}

// Oblivion from a Steam library run through Proton: writeSteamOblivion() and the Proton prefix of
// its app id, whose registry gives the documents folder through USERPROFILE and the game's folder
// on Z:, with the drives linked in dosdevices; ini is the game's Oblivion.ini in My Games.
inline void writeProtonOblivion(const QString &steamapps, const QByteArray &ini)
{
    writeSteamOblivion(steamapps);
    const QString prefix = protonOblivionPrefix(steamapps);
    QString game = steamapps + QStringLiteral("common/Oblivion/");
    game.replace(u'/', u'\\');
    makeFile(prefix + QStringLiteral("/user.reg"),
             kUserHead + kUserShellFolders +
                 "\"Personal\"=str(2):\"%USERPROFILE%\\\\Documents\"\n\n"
                 "[Volatile Environment] 1\n"
                 "\"USERPROFILE\"=\"C:\\\\users\\\\steamuser\"\n");
    makeFile(prefix + QStringLiteral("/system.reg"),
             kSystemHead + installedLine("Oblivion", "Z:" + game.toUtf8(), true));
    makeFile(prefix + QStringLiteral(
                          "/drive_c/users/steamuser/Documents/My Games/Oblivion/Oblivion.ini"),
             ini);
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/dosdevices")));
    QVERIFY(QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")));
    QVERIFY(QFile::link(QStringLiteral("/"), prefix + QStringLiteral("/dosdevices/z:")));
}

} // namespace FakeWine
