#pragma once

#include "games/GameLauncher.h"
#include "games/GamesList.h"
#include "platform/Registry.h"

#include <QObject>
#include <memory>

class GamesMenu;
class KnownGames;
struct KnownGamePrompt;
class QAction;
class QMenu;
class QStatusBar;
class LaunchWatch;
class QWidget;
class SessionState;
class Settings;
class DocumentFile;
class TFNowaGra;
class TFWyborInstalacji;
class UserPrompts;

// The widgets of the main window the games' commands drive.
struct GamesWidgets
{
    // The parent of the game entry dialog.
    QWidget *window = nullptr;
    QMenu *gameMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *deleteMenu = nullptr;
    QAction *add = nullptr;
    QAction *listEdit = nullptr;
    QAction *runGame = nullptr;
    // Says what "Uruchom grę" started.
    QStatusBar *statusBar = nullptr;
};

// The games subsystem in the main window: the games list, the "Gra" menu and its commands,
// the active game, "Uruchom grę" and the games' part of start-up.
class GamesController final : public QObject
{
    Q_OBJECT

public:
    // The registry of the roots given (the system's, the prefix the settings file names, or a
    // test's own folders); the starter starts a game (none: for real).
    GamesController(SessionState &session, UserPrompts &prompts, Settings &settings,
                    DocumentFile &file, const GamesWidgets &widgets, RegistryRoots roots,
                    GameLauncher::Starter starter, QObject *parent);
    // The roots of the system, with the prefix the settings file names ("Main", "WinePrefix").
    static RegistryRoots systemRoots(const Settings &settings);
    ~GamesController() override;
    GamesController(const GamesController &) = delete;
    GamesController &operator=(const GamesController &) = delete;

    // Start-up, before the window is shown: the personal folder, the games list and its menu,
    // the known-games check and the start-up game choice. loadGames() and finishStartUp() are
    // its two halves, for a caller that applies the language in between.
    void runStartUp();
    void loadGames();
    void finishStartUp();

    // The parts of start-up one by one.
    void readPersonalFolder();
    void loadGamesList();
    void checkKnownGames();
    // True when a game was made active, its file and tables reloaded.
    bool chooseStartUpGame();

    // The menu commands.
    void OnClickPobierzGre(int index);
    void Add1Click();
    void OnClickEdytujGre(int index);
    void OnClickKasujGre(int index);
    void EdycjaListyGameClick();
    void RunGameClick();
    // Where the installed game keeps its files: the key editor's music and font pickers open in
    // its Data folders. Read afresh each time, as the registry may change.
    QString installedGameFolder() const;

    // Makes entry `index` the active game (asking first when the tree holds unsaved changes);
    // false when nothing was activated.
    bool activateGame(int index);
    // The known-games check of entry `index` with its questions.
    void checkKnownGame(int index);

    GamesList &games() { return m_games; }
    GamesMenu &menu() { return *m_menu; }
    TFNowaGra &dialog();
    // Which of several installs to start; built when first needed.
    TFWyborInstalacji &installChoice();
    Registry &registry() { return *m_registry; }
    // Watches the programs "Uruchom grę" starts for an error exit right after the start.
    LaunchWatch &launchWatch() { return *m_watch; }
    // The entry ActiveGame names; an empty entry when the list has none there.
    GameEntry activeEntry() const;
    const QString &personalDir() const { return m_personalDir; }
    // DescriptionTableName: the active game's description table, as the last activation set it.
    QString descriptionTableName() const;

Q_SIGNALS:
    // Hook for the description table: an activation chose table `tableName` in folder `gameDir`
    // (ProgramDir + the entry's sub-folder), just before the window reloads the active file.
    void descriptionTableChosen(const QString &gameDir, const QString &tableName);
    // Hook for the description table: a game is being deleted, its tables must be closed first.
    void descriptionTablesClosing();
    // Hook for the description table: the tables closed for a rename or a deletion open again.
    void descriptionTablesReopenRequested();

private:
    void wireMenus(const GamesWidgets &widgets);
    void activate(int index);
    // ActiveGame: the index and the entry the games list holds there.
    void setActiveGame(int index);
    void buildMenuItems();
    void refreshRunGame(const QString &exePath);
    void reportWriteFailure(bool written);
    // The renamed entry `index` keeps the description tables it had under oldName.
    void keepDescriptions(int index, const QString &oldName);
    // The window as a start without any Oblivion entry leaves it: no game, file or table.
    void showNoGame();
    void ask(const KnownGamePrompt &prompt);
    // The executable of the install the user picks; empty when cancelled.
    QString chooseInstall(const QList<GameInstall> &installs, const QString &current);
    void showStatus(const QString &text);
    void reportEndedAtOnce(const QString &command, int exitCode, int signal, const QString &output);
    GameEntry dialogTexts();

    SessionState &m_session;
    UserPrompts &m_prompts;
    Settings &m_settings;
    DocumentFile &m_file;
    std::unique_ptr<Registry> m_registry;
    GameLauncher::Starter m_starter;
    LaunchWatch *m_watch = nullptr;
    QStatusBar *m_statusBar = nullptr;
    GamesList m_games;
    std::unique_ptr<KnownGames> m_known;
    GamesMenu *m_menu = nullptr;
    QWidget *m_dialogParent = nullptr;
    TFNowaGra *m_dialog = nullptr;
    TFWyborInstalacji *m_choice = nullptr;
    QString m_personalDir;
};
