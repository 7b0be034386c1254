#include "document/ConfigSave.h"

#include "common/GameEntry.h"
#include "document/IniFileIo.h"
#include "platform/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ConfigSave::load(const QString &path, IniDocument &document)
{
    const QString error = IniFileIo::load(path, document, m_messages);
    m_guard.remember(path);
    return error;
}

ConfigSave::Checks ConfigSave::checks(const QString &path) const
{
    Checks checks;
    checks.exists = QFileInfo::exists(path);
    checks.readOnly = SaveGuard::isReadOnly(path);
    // A file deleted or moved away is written anew: there is nothing of another program's to lose.
    checks.changedOnDisk = m_guard.changedOnDisk(path) && QFileInfo(path).isFile();
    return checks;
}

ConfigSave::WriteResult ConfigSave::write(const IniDocument &document, const QString &path,
                                          const QString &backupFolder)
{
    return writeWith(path, backupFolder,
                     [&] { return IniFileIo::save(document, path, m_messages); });
}

ConfigSave::WriteResult ConfigSave::write(QByteArrayView bytes, const QString &path,
                                          const QString &backupFolder)
{
    return writeWith(path, backupFolder,
                     [&] { return IniFileIo::saveBytes(bytes, path, m_messages); });
}

ConfigSave::WriteResult ConfigSave::writeWith(const QString &path, const QString &backupFolder,
                                              const std::function<QString()> &save)
{
    WriteResult result;
    // SafeSave never writes the old file: it puts a new one in its place.
    result.backupError = m_guard.backUpOnce(path, backupFolder, QDateTime::currentDateTime(),
                                            SaveGuard::NextSave::ReplacesIt);
    if (!result.backupError.isEmpty())
        return result;
    // The new file takes the old one's permission bits, so a read-only file is made writable
    // for the save and read-only again after it, whether it was written or not.
    const bool readOnly = SaveGuard::isReadOnly(path);
    // The user bits tell what this process may do; setting them would set the owner's.
    const QFile::Permissions permissions =
        QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    if (readOnly)
        QFile::setPermissions(path, permissions | QFile::WriteOwner);
    result.writeError = save();
    if (readOnly)
        QFile::setPermissions(path, permissions);
    m_guard.saveFinished(path, result.writeError.isEmpty());
    if (result.writeError.isEmpty())
        m_guard.rememberWritten(path);
    return result;
}

QString ConfigSave::backupFolder(const QString &programDir, const GameEntry &activeGame,
                                 const QString &file)
{
    const QString root = programDir + QStringLiteral("Backups/");
    const auto same = [](const QString &a, const QString &b) {
        if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
            QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
            return true;
        // The games list may spell it in another letter case, or through a link.
        const QString realA = QFileInfo(PathResolver::resolve(a)).canonicalFilePath();
        return !realA.isEmpty() && realA == QFileInfo(PathResolver::resolve(b)).canonicalFilePath();
    };
    // The games list pads its paths with control characters and blanks.
    QString config = activeGame.configPath;
    while (!config.isEmpty() && config.front().unicode() <= 32)
        config.remove(0, 1);
    while (!config.isEmpty() && config.back().unicode() <= 32)
        config.chop(1);
    if (!config.isEmpty() && same(config, file))
        return QDir::cleanPath(root + activeGame.subDir);
    QString folder = QFileInfo(QDir::cleanPath(QFileInfo(file).absolutePath())).fileName();
    if (folder.isEmpty() || folder == QStringLiteral("..") || folder == QStringLiteral("."))
        return QDir::cleanPath(root);
    return QDir::cleanPath(root + folder);
}
