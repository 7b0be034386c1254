#pragma once

#include "document/ConfigSave.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class IniDocument;
class IniTreeModel;
class SessionState;
class Settings;
class TreeHistory;
class UserPrompts;

// The file the window shows and its tree: the one place that opens, loads, saves, backs up and
// reloads it, and that knows its path and whether the tree holds unsaved changes.
class DocumentFile final : public QObject
{
    Q_OBJECT

public:
    DocumentFile(SessionState &session, UserPrompts &prompts, Settings &settings,
                 QObject *parent = nullptr);
    ~DocumentFile() override;
    DocumentFile(const DocumentFile &) = delete;
    DocumentFile &operator=(const DocumentFile &) = delete;

    IniDocument &document() { return *m_document; }
    const IniDocument &document() const { return *m_document; }
    IniTreeModel &model() { return *m_model; }
    TreeHistory &history() { return *m_history; }
    const ConfigSave &saving() const { return m_save; }

    QString path() const { return m_path; }
    // Names the file without reading it: the next load or save uses it.
    void setPath(const QString &path);
    // The file on disk is one this user may not write.
    bool isReadOnly() const { return SaveGuard::isReadOnly(m_path); }
    // Whether the tree differs from what was last loaded or saved, or a save was declined.
    bool modified() const;
    void setModified(bool modified);

    // An edit begun outside the tree (the key editor) is written back or dropped; false when the
    // user chose to stay in it.
    using EditSettler = std::function<bool()>;
    void setEditSettler(EditSettler settler) { m_settleEdit = std::move(settler); }
    bool settleEdit();

    // Before the tree is replaced: an unwritten edit is settled; with unsaved changes, asks
    // "Zapisać ?" (or question); Yes goes on only when the file was written, No gives the changes
    // up, Cancel gives the command up.
    bool mayReplace(const QString &question = {});
    // Reads path into the tree; a read error is shown as a warning. The tree is then unmodified.
    void load(const QString &path);
    // The open command once a file is chosen: asks before dropping changes, then shows the file
    // as the caption's game. False when the user kept the tree.
    bool open(const QString &path, const QString &question = {});
    // The open command: asks for the file first.
    void chooseAndOpen();
    // The description table first (reloading), then the file again.
    void reload();
    // Empties the tree; the path stays.
    void clear();
    // Shows no file.
    void close();
    // Writes the tree over the shown file, asking only about a read-only file or one another
    // program changed; without a path it asks for the name. True when the file was written.
    bool save();
    // Asks for the name and writes the tree; true when the file was written.
    bool saveAs();

    // The history's step of a restore; the commands' own steps are numbered below it.
    static constexpr int RestoreStep = 100;
    // The backups of the shown file, newest first.
    QList<SaveGuard::Backup> backups() const;
    // Reads the backup into the tree as one step that undo takes back; the file on disk stays as
    // it is until a save. False, with a warning, when it cannot be read.
    bool restore(const QString &backupPath);
    // The restore command: lists the shown file's backups and restores the chosen one.
    void chooseAndRestore();

Q_SIGNALS:
    void pathChanged(const QString &path);
    void modifiedChanged(bool modified);
    // The file was read into the tree.
    void loaded();
    // Before a reload reads the file again.
    void reloading();
    // Opened, or saved under a new name: the file now stands for the game in the caption.
    void shownAsGame();

private:
    // Asks before writing over a read-only file or one another program changed.
    bool mayWriteOver(const QString &path);
    bool write();
    // Writes over the path once the user allows it (askToReplace: also a file already there);
    // declined, the tree stays modified.
    bool writeOver(bool askToReplace);
    QString backupFolder() const;
    void showModified();
    // The caption names the file in place of a game.
    void showAsGame();

    SessionState &m_session;
    UserPrompts &m_prompts;
    Settings &m_settings;
    // The model and the history watch the document, so they go before it; the model hears of a
    // change first.
    std::unique_ptr<IniDocument> m_document;
    std::unique_ptr<IniTreeModel> m_model;
    std::unique_ptr<TreeHistory> m_history;
    ConfigSave m_save;
    QString m_path;
    // A declined save keeps the tree modified until the history moves again.
    bool m_keptModified = false;
    bool m_shownModified = false;
    EditSettler m_settleEdit;
};
