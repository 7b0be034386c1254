#pragma once

#include "common/GameEntry.h"
#include "platform/ProfileFile.h"

#include <QString>
#include <QStringList>

class MessageTable;

// The games list: six parallel lists, one per field of GameEntry, always of the same length,
// and the games list file beside the executable that they are read from and written to.
class GamesList
{
public:
    // The two spellings of the executable's key.
    enum class ExeKey
    {
        Upper, // "EXE": the default entry and the known-games corrections
        Mixed, // "Exe": writing all entries and saving an edited entry
    };

    enum class LoadStatus
    {
        Loaded,         // the file was read (it may hold no entry)
        CreatedDefault, // there was no file: the default entry was made and written
        Unreadable,     // the file exists but cannot be read; the list stays empty
    };
    struct LoadResult
    {
        LoadStatus status = LoadStatus::Loaded;
        // Why the file could not be read, or why the default entry could not be written.
        QString error;
    };

    // GamesListPath: the executable's name with ".INI" in place of its extension, in programDir.
    static QString pathFor(const QString &executablePath, const QString &programDir);
    // The entry made when there is no games list file. programDir ends with its separator.
    static GameEntry defaultEntry(const QString &personalDir, const QString &programDir);

    // The messages name what went wrong; the table outlives the list.
    explicit GamesList(const MessageTable &messages);
    GamesList(const MessageTable &messages, const QString &path, const QString &programDir,
              const QString &personalDir = QString());

    // GamesListPath.
    const QString &path() const { return m_path; }
    void setPath(const QString &path);
    // ProgramDir, ending with its separator.
    const QString &programDir() const { return m_programDir; }
    void setProgramDir(const QString &dir) { m_programDir = dir; }
    // PersonalDir: the user's documents folder as the platform gives it; may be empty.
    const QString &personalDir() const { return m_personalDir; }
    void setPersonalDir(const QString &dir) { m_personalDir = dir; }

    int count() const { return int(m_names.size()); }
    bool isEmpty() const { return m_names.isEmpty(); }
    bool contains(int index) const { return index >= 0 && index < count(); }
    // Entry `index`; an empty entry when there is none at that index.
    GameEntry entry(int index) const;

    const QStringList &names() const { return m_names; }
    const QStringList &exePaths() const { return m_exePaths; }
    const QStringList &producers() const { return m_producers; }
    const QStringList &configPaths() const { return m_configPaths; }
    const QStringList &subDirs() const { return m_subDirs; }
    const QStringList &iconPaths() const { return m_iconPaths; }

    // Changes to the lists; an index outside the list changes nothing and gives false.
    int append(const GameEntry &entry); // the new entry's index
    bool replace(int index, const GameEntry &entry);
    bool setExePath(int index, const QString &path);
    bool setConfigPath(int index, const QString &path);
    bool removeAt(int index);
    void clear();

    // Fills the lists from the file, or makes and writes the default entry when there is no file.
    // The lists are emptied first.
    LoadResult load();
    // Writes entry `index` into the section of its name (keys "nazwa", the executable key,
    // "producent", "sciezka", "SubDir", "ikonka", each with the trimmed field). The caller makes
    // the entry's executable the current one when `form` is Upper or the entry was added.
    bool writeEntry(int index, ExeKey form);
    // Every entry, first to last, with the key "Exe": all of them, or the file as it was.
    bool writeAll();
    // Removes the section of that name when it holds at least one key.
    bool eraseSection(const QString &name);
    // Stores an edited entry and writes it with the key "Exe". A renamed entry's old section is
    // erased first, so the next start does not bring the old entry back, unless another entry
    // still bears the old name.
    bool storeEdited(int index, const GameEntry &edited);
    // The failed write or read: the file name and the system's reason.
    const QString &errorString() const { return m_error; }

    // ProgramDir + "gry.txt".
    QString exportLogPath() const;
    // Appends entry `index` to the export log when the log exists. Returns the warning to show
    // (message 1 or 2 with the error number), or an empty text when all went well.
    QString appendToExportLog(int index, const MessageTable &messages) const;

private:
    void appendRaw(const GameEntry &entry);
    void forgetFile();
    bool writeKeys(int index, ExeKey form);
    void fitLengths();

    const MessageTable *m_messages;
    QString m_path;
    QString m_programDir;
    QString m_personalDir;
    QString m_error;
    ProfileFile m_file{QString()};

    QStringList m_names;
    QStringList m_exePaths;
    QStringList m_producers;
    QStringList m_configPaths;
    QStringList m_subDirs;
    QStringList m_iconPaths;
};
