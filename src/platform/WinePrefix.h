#pragma once

#include "platform/WineRegistryFile.h"

#include <QString>
#include <memory>

// One Wine or Proton prefix: its registry files, read once on first use, and its drives.
class WinePrefix
{
public:
    explicit WinePrefix(const QString &dir);

    // A folder holding system.reg, user.reg or drive_c; registry files that are missing give no
    // values.
    static bool looksLikePrefix(const QString &dir);

    QString dir() const { return m_dir; }

    // The Windows texts as the registry holds them, variables expanded; empty when absent.
    QString personalFolder() const;
    QString installedPath(const QString &gameName) const;

    // "C:\users\x\Documents" -> the real path inside the prefix, letter case fixed where the
    // path exists; a trailing separator is kept. Empty for texts that name no drive.
    QString toUnixPath(const QString &windowsPath) const;
    // The real folder of a drive letter: dosdevices first, then c: is drive_c and z: is "/".
    QString driveRoot(QChar letter) const;
    // Whether a real path lies inside the prefix folder.
    bool contains(const QString &path) const;

    QString expand(const QString &text) const;

private:
    struct Files
    {
        WineRegistryFile user;
        WineRegistryFile system;
    };
    const Files &files() const;
    QString variable(const QString &name, int depth) const;
    QString expand(const QString &text, int depth) const;
    QString profileFolder() const;

    QString m_dir;
    mutable std::shared_ptr<Files> m_files;
};
