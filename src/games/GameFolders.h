#pragma once

#include <QString>
#include <QStringList>

class GamesList;

// A game's description folder: ProgramDir + the entry's sub-folder.
class GameFolders
{
public:
    enum class DeleteResult
    {
        Deleted,    // the folder and everything in it are gone
        Missing,    // there was no such folder: nothing to do
        NotEmptied, // an entry could not be removed; the entries after it and the folder stay
        NotRemoved, // the folder was emptied but could not be removed
        ProgramDir, // refused: the sub-folder means ProgramDir itself
        Outside,    // refused: the sub-folder is absolute or leads out of ProgramDir
        InUse,      // refused: another entry's folder is this one or lies inside it
    };

    // Makes the folder when it does not exist; only its last level is made. Failure is silent.
    static void ZrobKatalogGry(const QString &path);

    // Deletes ProgramDir + subDir with everything in it, unless that is ProgramDir itself,
    // lies outside it, or holds the folder of one of otherSubDirs.
    static DeleteResult KasujKatalogGry(const QString &programDir, const QString &subDir,
                                        const QStringList &otherSubDirs);
    // The same for entry `index` of the list, the other entries' folders kept.
    static DeleteResult KasujKatalogGry(const GamesList &games, int index);

    // Gives a game's description tables in folder (a table and its memo file per language code)
    // the game's new name. A language whose tables of the new name exist already keeps both.
    static void renameDescriptionTables(const QString &folder, const QString &oldName,
                                        const QString &newName, const QStringList &languageCodes);

    // Removes every entry of the folder in listing order, sub-folders emptied first, and stops at
    // the first entry that cannot be removed. Links are removed, never followed. True when every
    // entry was removed.
    static bool emptyFolder(const QString &path);
};
