#pragma once

#include "descriptions/DescriptionFileMenu.h"
#include "descriptions/DescriptionTable.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <optional>

class DocumentFile;
class MessageTable;
class QAction;
class QColor;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QWidget;
class SessionState;
class Settings;
class TFKopieOpisow;
class UserPrompts;

// The widgets of the main window the description commands drive.
struct DescriptionWidgets
{
    // "Zapisz" follows the table open when this window first shows.
    QWidget *window = nullptr;
    QPlainTextEdit *memo = nullptr;
    QPushButton *save = nullptr;
    QPushButton *cancel = nullptr;
    // The memo's pop-up menu and its items.
    QMenu *menu = nullptr;
    QAction *back = nullptr;
    QAction *selectAll = nullptr;
    QAction *copy = nullptr;
    QAction *cut = nullptr;
    QAction *paste = nullptr;
    // The commands on whole description files: four of the pop-up menu, the hidden repair.
    QAction *load = nullptr;
    QAction *restore = nullptr;
    QAction *saveCopy = nullptr;
    QAction *merge = nullptr;
    // Restores the own table from a backup the user picks.
    QAction *restoreBackup = nullptr;
    QAction *repair = nullptr;
    QStatusBar *statusBar = nullptr;
    QLabel *statusNumber = nullptr;
    QLabel *statusKey = nullptr;
};

// The description area of the main window: the memo DBMText bound to the field "tekst" of
// ActiveSet's current record, its buttons "Zapisz" and "Wycofaj", its pop-up menu (the commands
// on whole description files are the file menu's), the lookup of the selected line's description
// and the opening of the active game's table. The window's ReloadActiveFile calls
// TabelaOpisowKluczy before it loads the tree.
class DescriptionController final : public QObject
{
    Q_OBJECT

public:
    DescriptionController(SessionState &session, UserPrompts &prompts, const Settings &settings,
                          DocumentFile &file, const DescriptionWidgets &widgets, QObject *parent);
    DescriptionController(const DescriptionController &) = delete;
    DescriptionController &operator=(const DescriptionController &) = delete;

    // Restoring and merging make the start-up game active again; the chooser answers whether
    // it did, which reloads the file and the tables.
    void setStartUpGameChooser(DescriptionFileMenu::StartUpGameChooser chooser)
    {
        m_fileMenu.setStartUpGameChooser(std::move(chooser));
    }
    DescriptionTables &tables() { return m_tables; }
    // The choice of a backup to restore, built when first needed.
    TFKopieOpisow &backupDialog() { return m_fileMenu.backupDialog(); }
    QPlainTextEdit *memo() const { return m_memo; }

    // Naming when a game becomes active: DescriptionTableName from the game's name and the active
    // language, GameDir from ProgramDir and the game's folder. The table opens at the next
    // TabelaOpisowKluczy (ReloadActiveFile).
    void setActiveGame(const QString &gameName, const QString &subDir);
    // The games' activation chose table tableName in folder gameDir.
    void useTable(const QString &gameDir, const QString &tableName);
    // The language switch: the active game's table in language index, opened at once.
    void setLanguage(int languageIndex);
    // Opens the active game's table (creating it when missing), binds the memo to it and shows
    // the selected line's description.
    void TabelaOpisowKluczy();
    // Closes the active tables, so the game's folder can be deleted.
    void closeTables();

    // Looks the key of the selected line up in ActiveSet after posting a pending edit: true when
    // it has a record, false when the placeholder is shown; nothing when no table is open.
    std::optional<bool> ShowLineDescription(const QByteArray &lookupKey);
    // A line was selected: its description is shown, and the status bar is black when it has a
    // record, red when not; it keeps its colour when no table is open.
    void describeLine(const QByteArray &lookupKey);

    // The current record's description as a list: empty, or one entry with the whole text. A memo
    // that cannot be read is reported (MemoUnreadable) and counts as empty.
    QByteArrayList ReadDescriptionText(DbfDataset &dataset);

    // The memo and ActiveSet, for the commands that replace the shown table.
    void detachMemo();
    void attachMemo();
    // Writes the memo's change into ActiveSet and posts it; a failure is shown. True when
    // nothing is pending any more. A text with characters the code page lacks is not written:
    // the message names them and the text stays in the memo.
    bool postPendingEdit();
    // Where ActiveSet's table is, for a reader with a dataset of its own, which leaves the memo's
    // record as it is; empty while no table is open.
    QString activeTablePath() const;
    // The memo's text as typed, no-break spaces kept.
    QString memoText() const;
    // A description nobody wrote yet, in the active language and the table's code page.
    QByteArray descriptionText() const;

    // Handlers.
    void RPG22SaveClick();
    void RPG22CancelClick();
    void DBMTextEnter();
    void DBMTextExit();
    void PopupMenuOpisIniPopup();
    void MenuItemPowrotClick();
    void SelectAllClick();
    void CopyMClick();
    void DeleteMClick();
    void PasteMClick();
    // The key editor's "Zapisz": posts the current record, or appends one for the key when the
    // table has none.
    void commitKeyEditor(const QByteArray &keyBoxText);

Q_SIGNALS:
    // The active table opened: the selected line's description is due again.
    void activeTableOpened();
    // A described line could not be left: the memo holds a text its record cannot take.
    void lineKept();
    // Done with the status bar: the memo was left, its menu closed, or loading or saving a copy
    // ended (also when cancelled). The window stops the hints and clears the panels.
    void statusBarReleased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The opening as the file is read again: begun before, shown after.
    void startOpeningTable();
    void finishOpeningTable();
    // What both openings do first: a pending opening shown, the memo let go, the game folder
    // resolved; nothing when there is no table to open.
    std::optional<QString> prepareOpening();
    // Its problems shown, the memo bound to ActiveSet when it opened.
    void showOpenedTable(const DescriptionTables::OpenResult &result);
    void showCurrentRecord();
    void memoTextChanged();
    // False, after naming them, when the changed text holds characters the code page lacks.
    bool memoTextFits() const;
    void setStatusColour(const QColor &colour);
    QString languageCode(int index) const;
    void warn(const QString &text) const;

    SessionState &m_session;
    UserPrompts &m_prompts;
    const Settings &m_settings;
    const MessageTable &m_messages;
    DocumentFile &m_file;
    QWidget *m_window;
    DescriptionTables m_tables;
    DescriptionFileMenu m_fileMenu;
    QString m_gameName;

    QPlainTextEdit *m_memo;
    QPushButton *m_save;
    QPushButton *m_cancel;
    QStatusBar *m_statusBar;
    QLabel *m_statusNumber;
    QLabel *m_statusKey;

    bool m_attached = false;
    // The memo's text differs from the record's: the user typed, cut or pasted.
    bool m_memoChanged = false;
    bool m_showing = false;
    bool m_startupDone = false;
};
