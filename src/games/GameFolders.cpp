/*
 * Creates, empties, deletes and renames what a game keeps under the program folder. Deletion first
 * turns both folders into canonical paths, refuses a target that is not strictly below the program
 * folder or that holds another entry's folder, and only then empties it depth first and removes
 * it. The overload taking a games list merely works out the arguments, so it must run while the
 * entry is still listed.
 */
#include "games/GameFolders.h"

#include "games/GamesList.h"
#include "platform/PathResolver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool isAbsoluteText(const QString &path)
{
    // "/x", "\x" and "C:..." all name something outside the program folder on some platform.
    return path.startsWith(u'/') || path.startsWith(u'\\') ||
           (path.size() >= 2 && path.at(1) == u':') || QDir::isAbsolutePath(path);
}

// The real folder ProgramDir + subDir means, or empty when there is none.
QString realFolder(const QString &programDir, const QString &subDir)
{
    const QString found = PathResolver::resolve(programDir + subDir);
    if (found.isEmpty())
        return {};
    const QFileInfo info(found);
    if (!info.isDir())
        return {};
    // Links and ".." are gone from a canonical path, so the prefix tests made on it compare real
    // places.
    return info.canonicalFilePath();
}

// Strictly below: the character after the prefix must be a slash, so "/g/Foo2" is not inside
// "/g/Foo" (position 6 holds "2").
bool isInside(const QString &path, const QString &folder)
{
    return path.size() > folder.size() && path.startsWith(folder) &&
           (folder.endsWith(u'/') || path.at(folder.size()) == u'/');
}

} // namespace

void GameFolders::ZrobKatalogGry(const QString &path)
{
    if (path.isEmpty() || PathResolver::dirExists(path))
        return;
    QDir().mkdir(path);
}

GameFolders::DeleteResult GameFolders::KasujKatalogGry(const QString &programDir,
                                                       const QString &subDir,
                                                       const QStringList &otherSubDirs)
{
    const QString root = QFileInfo(programDir).canonicalFilePath();
    if (isAbsoluteText(subDir))
        return DeleteResult::Outside;
    const QString folder = realFolder(programDir, subDir);
    if (folder.isEmpty())
        return DeleteResult::Missing;
    // An empty root is a prefix of everything: on Unix isInside() would then accept every absolute
    // path.
    if (root.isEmpty())
        return DeleteResult::Outside;
    if (folder == root)
        return DeleteResult::ProgramDir;
    if (!isInside(folder, root))
        return DeleteResult::Outside;
    // With "Gry/A" to be deleted, an entry using "Gry/A/B" blocks it, while one using "Gry" does
    // not, since its folder survives.
    for (const QString &other : otherSubDirs) {
        if (isAbsoluteText(other))
            continue;
        const QString used = realFolder(programDir, other);
        if (!used.isEmpty() && (used == folder || isInside(used, folder)))
            return DeleteResult::InUse;
    }
    if (!emptyFolder(folder))
        return DeleteResult::NotEmptied;
    return QDir().rmdir(folder) ? DeleteResult::Deleted : DeleteResult::NotRemoved;
}

GameFolders::DeleteResult GameFolders::KasujKatalogGry(const GamesList &games, int index)
{
    if (!games.contains(index))
        return DeleteResult::Missing;
    QStringList others = games.subDirs();
    // Removed by position, so a second entry with the same sub-folder stays among the others and
    // gives InUse.
    others.removeAt(index);
    return KasujKatalogGry(games.programDir(), games.subDirs().at(index), others);
}

void GameFolders::renameDescriptionTables(const QString &folder, const QString &oldName,
                                          const QString &newName, const QStringList &languageCodes)
{
    if (folder.isEmpty() || oldName == newName)
        return;
    const QString found = PathResolver::resolve(folder);
    const QDir dir(found.isEmpty() ? folder : found);
    const QString table = QStringLiteral(".dbf");
    const QString memo = QStringLiteral(".dbt");
    for (const QString &code : languageCodes) {
        // From "Gra" to "Gra2" with code "pl", Gra_pl.dbf becomes Gra2_pl.dbf, and Gra_pl.dbt
        // follows when there is one.
        const QString from = dir.filePath(oldName + u'_' + code);
        const QString to = dir.filePath(newName + u'_' + code);
        if (!QFileInfo::exists(from + table) || QFileInfo::exists(to + table) ||
            QFileInfo::exists(to + memo))
            continue;
        if (!QFile::rename(from + table, to + table))
            continue;
        // A table without its memo file would lose every text: both move or neither does.
        if (QFileInfo::exists(from + memo) && !QFile::rename(from + memo, to + memo))
            QFile::rename(to + table, from + table);
    }
}

bool GameFolders::emptyFolder(const QString &path)
{
    // Hidden and system entries must be listed as well, or one left behind would make rmdir()
    // fail.
    QDirIterator entries(path,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo info = entries.nextFileInfo();
        const QString entry = info.filePath();
        bool removed;
        // isDir() looks through a link, so without the second test the link's target would be
        // emptied.
        if (info.isDir() && !info.isSymLink())
            removed = emptyFolder(entry) && QDir().rmdir(entry);
        else
            removed = QFile::remove(entry);
        if (!removed)
            return false;
    }
    return true;
}
