#pragma once

#include "common/Settings.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

class LanguageEditor;
class LanguageSwitch;
class LateWindows;
class QAction;
class QMenu;
class QToolButton;
class QWidget;
class SessionState;
class UserPrompts;

// The main window's widgets the language commands drive or place the language dialog over.
struct LanguageWidgets
{
    QWidget *window = nullptr;
    QWidget *treeArea = nullptr;  // RPG21
    QWidget *pathPanel = nullptr; // LZANTIXINI
    QWidget *centralArea = nullptr;
    QWidget *statusBar = nullptr;
    QToolButton *languageButton = nullptr; // ABLng
    QMenu *languageMenu = nullptr;         // PopupMenuLng
    QMenu *languagesMenu = nullptr;        // "Wersje językowe"
    QAction *add = nullptr;                // VerAdd
    QMenu *editMenu = nullptr;             // VerEdit
    QMenu *deleteMenu = nullptr;           // VerDel
};

// The language commands: the language button's list, and "Wersje językowe" with adding,
// showing and removing a language record.
class LanguageController final : public QObject
{
    Q_OBJECT

public:
    LanguageController(SessionState &session, UserPrompts &prompts, Settings &settings,
                       LanguageSwitch &languageSwitch, LateWindows &windows,
                       const LanguageWidgets &widgets, QObject *parent);

    // Built over the main window when first needed; the commands reach it only through this.
    // nullptr, after saying why, when it cannot be built.
    LanguageEditor *editor();
    // The dialog when it has been built, else nullptr.
    LanguageEditor *builtEditor() const { return m_dialog ? m_editor : nullptr; }

    void BuildLanguageMenus();
    void OnClikMenuLang(QAction *entry);
    void VerAddClick();
    // Writes a new record and its menu entries; false, after saying why, when it was not written.
    bool StoreLanguageRecord(const LanguageFields &fields);
    void OnClikMenuLangEdit(QAction *entry);
    void OnClikMenuLangDel(QAction *entry);

    // The area of the main window the dialog covers.
    QRect dialogArea() const;

Q_SIGNALS:
    // A description typed in the memo is to be written before the windows are translated.
    void pendingEditToPost();
    // The active game's description table in language index is to be opened anew.
    void descriptionLanguageChosen(int index);

private:
    void appendEntries(int index);
    void retakeGameNames();

    SessionState &m_session;
    UserPrompts &m_prompts;
    Settings &m_settings;
    LanguageSwitch &m_switch;
    LateWindows &m_windows;
    LanguageWidgets m_widgets;
    // The dialog as a widget, which may go with its parent, and as the editor the commands use.
    QPointer<QDialog> m_dialog;
    LanguageEditor *m_editor = nullptr;
    // Entries added later are named with numbers no entry has had.
    int m_nextEntryNumber = 0;
};
