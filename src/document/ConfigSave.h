#pragma once

#include "document/SaveGuard.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

class IniDocument;
class MessageTable;
struct GameEntry;

// The part of saving a configuration file that asks nothing: what the questions before a save
// depend on, the backup before the first save of a run and the write itself. It needs no window,
// so every way of saving shares it.
class ConfigSave
{
public:
    explicit ConfigSave(const MessageTable &messages) : m_messages(messages), m_guard(messages) {}

    // What a save over a file has to ask about.
    struct Checks
    {
        bool exists = false;
        bool readOnly = false;
        // Another program changed the file since it was read or written here.
        bool changedOnDisk = false;
    };

    // Why a write failed; both empty on success.
    struct WriteResult
    {
        QString backupError;
        QString writeError;
        bool written() const { return backupError.isEmpty() && writeError.isEmpty(); }
    };

    // Replaces the document with the file's lines and remembers the file as read; empty on
    // success, else the message.
    QString load(const QString &path, IniDocument &document);
    Checks checks(const QString &path) const;
    // Backs path up into backupFolder once per run, then writes the document over it; a
    // read-only file is made writable for the write and read-only again after it.
    WriteResult write(const IniDocument &document, const QString &path,
                      const QString &backupFolder);
    // The same for the whole file's bytes as they are to be: the command line changes a few
    // lines and keeps every other byte.
    WriteResult write(QByteArrayView bytes, const QString &path, const QString &backupFolder);

    const SaveGuard &guard() const { return m_guard; }
    // Where the backups of a saved file go, under programDir + "Backups/": the active game's
    // configuration file in its game's folder, any other file in a folder named after the folder
    // that holds it, so that unrelated files of the same name never mix.
    static QString backupFolder(const QString &programDir, const GameEntry &activeGame,
                                const QString &file);

private:
    WriteResult writeWith(const QString &path, const QString &backupFolder,
                          const std::function<QString()> &save);

    const MessageTable &m_messages;
    SaveGuard m_guard;
};
