/*
 * Connects the game menus to the games list and keeps the session, the open document and the
 * description tables in step with the chosen entry. Start-up first loads the list and builds the
 * menus, then checks the known games and opens an Oblivion entry if there is one. After that each
 * command arrives with an entry's index, which is a position in the list and in the menus alike,
 * so both must gain and lose entries together. Showing a game ends in activate(), which does not
 * ask about unsaved changes; the menu commands ask mayReplace() before they get there. Table files
 * are closed and reopened by whoever receives the signals sent from here.
 */
#include "games/GamesController.h"

#include "common/SessionState.h"
#include "common/Settings.h"
#include "common/WidgetHints.h"
#include "document/DocumentFile.h"
#include "games/GameFolders.h"
#include "games/GamePaths.h"
#include "games/GamesMenu.h"
#include "games/KnownGames.h"
#include "games/TFNowaGra.h"
#include "games/TFWyborInstalacji.h"
#include "platform/LaunchWatch.h"
#include "platform/PathResolver.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

namespace {

QString withoutQuotes(QString text)
{
    return text.remove(u'"');
}

// GamesListPath: beside the settings file, named after the executable.
QString gamesListPath(const Settings &settings)
{
    // A settings path of "/cfg/Edit_Src.INI" gives "/cfg/Edit" as the executable's name, in any
    // letter case of the suffix. A path without the suffix is passed on whole.
    QString executable = settings.settingsPath();
    const QString suffix = QStringLiteral("_Src.INI");
    if (executable.endsWith(suffix, Qt::CaseInsensitive))
        executable.chop(suffix.size());
    return GamesList::pathFor(executable, settings.programDir());
}

} // namespace

RegistryRoots GamesController::systemRoots(const Settings &settings)
{
    return RegistryRoots::fromSystem(settings.readText("Main", u"WinePrefix", QString()));
}

// The registry is made in the initializer list because the body already dereferences it for
// KnownGames. The list gets its program folder and path here, but its entries are read only when
// loadGames() runs.
GamesController::GamesController(SessionState &session, UserPrompts &prompts, Settings &settings,
                                 DocumentFile &file, const GamesWidgets &widgets,
                                 RegistryRoots roots, GameLauncher::Starter starter,
                                 QObject *parent)
    : QObject(parent), m_session(session), m_prompts(prompts), m_settings(settings), m_file(file),
      m_registry(std::make_unique<Registry>(std::move(roots))), m_starter(std::move(starter)),
      m_games(settings.messages())
{
    m_games.setProgramDir(settings.programDir());
    m_games.setPath(gamesListPath(settings));
    m_known = std::make_unique<KnownGames>(m_games, *m_registry, settings.messages());
    m_dialogParent = widgets.window;
    m_statusBar = widgets.statusBar;
    m_watch = new LaunchWatch(this);
    connect(m_watch, &LaunchWatch::endedAtOnce, this, &GamesController::reportEndedAtOnce);
    // Documents go straight to the platform; programs go through the watch, which reports an early
    // end to reportEndedAtOnce(). From here on m_starter is not empty, so the launcher's own
    // default is not used. The lambda holds this, so no copy of it may be called after the
    // controller is gone.
    if (!m_starter) {
        m_starter = [this](const LaunchPlan &plan, QString *reason) {
            if (plan.kind == LaunchPlan::Kind::Document)
                return Shell::launch(plan, reason);
            return m_watch->start(plan, reason);
        };
    }
    wireMenus(widgets);
}

// Defined here, where KnownGames is a complete type, since a unique_ptr needs that to delete its
// object.
GamesController::~GamesController() = default;

TFNowaGra &GamesController::dialog()
{
    // Built when first needed, so that start-up does not wait for a window most sessions never
    // open.
    if (!m_dialog) {
        m_dialog = new TFNowaGra(m_settings, m_prompts, m_dialogParent);
        m_dialog->setInstalledFolderLookup(
            [this](const QString &name) { return m_registry->installedPath(name); });
        m_dialog->setPersonalFolderLookup(
            [this](const QString &name) { return m_registry->personalFolder(name); });
        m_dialog->setHomeFolder(m_registry->roots().home);
        // For a name that is not a known game's the chooser returns an empty text without opening
        // a window. Blanks are taken out of the known name before the registry is asked for its
        // installs.
        m_dialog->setInstallChooser([this](const QString &name, const QString &current) {
            const QString known = KnownGames::knownNameFor(name);
            return known.isEmpty()
                       ? QString()
                       : chooseInstall(m_registry->installsOf(GamePaths::withoutBlanks(known)),
                                       current);
        });
    }
    return *m_dialog;
}

QString GamesController::installedGameFolder() const
{
    return GamePaths::installedFolder(*m_registry, QStringLiteral("Oblivion"));
}

// The menus report an entry by its index, and the handlers check it against the list before they
// use it. The list must therefore change in the same order as the menu items.
void GamesController::wireMenus(const GamesWidgets &widgets)
{
    m_menu = new GamesMenu(widgets.gameMenu, widgets.editMenu, widgets.deleteMenu, this);
    connect(m_menu, &GamesMenu::gameChosen, this, &GamesController::OnClickPobierzGre);
    connect(m_menu, &GamesMenu::editChosen, this, &GamesController::OnClickEdytujGre);
    connect(m_menu, &GamesMenu::deleteChosen, this, &GamesController::OnClickKasujGre);

    widgets.add->setIcon(GamesMenu::menuImage(GamesMenu::ImageAdd));
    widgets.add->setEnabled(true);
    connect(widgets.add, &QAction::triggered, this, &GamesController::Add1Click);
    widgets.editMenu->menuAction()->setIcon(GamesMenu::menuImage(GamesMenu::ImageEdit));
    widgets.deleteMenu->menuAction()->setIcon(GamesMenu::menuImage(GamesMenu::ImageDelete));
    // Stays hidden and disabled; the command behind it is there all the same.
    widgets.listEdit->setIcon(GamesMenu::menuImage(GamesMenu::ImageEdit));
    applyHint(widgets.listEdit,
              QStringLiteral("Edycja pliku INI zawierającego Twoją listę gier w mwnu Gra "));
    connect(widgets.listEdit, &QAction::triggered, this, &GamesController::EdycjaListyGameClick);
    connect(widgets.runGame, &QAction::triggered, this, &GamesController::RunGameClick);
}

// The order matters: finishStartUp() goes through the entries that loadGames() has read, and
// chooseStartUpGame() also needs the personal folder found there.
void GamesController::runStartUp()
{
    loadGames();
    finishStartUp();
}

void GamesController::loadGames()
{
    readPersonalFolder();
    loadGamesList();
}

void GamesController::finishStartUp()
{
    checkKnownGames();
    chooseStartUpGame();
}

// The folder is kept here as well as in the list, because the game dialog is given it and an empty
// one stops chooseStartUpGame() from opening a game.
void GamesController::readPersonalFolder()
{
    m_personalDir = m_registry->personalFolder();
    m_games.setPersonalDir(m_personalDir);
}

void GamesController::loadGamesList()
{
    const GamesList::LoadResult result = m_games.load();
    switch (result.status) {
    // A list just created has its default entry at index 0. Only the paths are set here; the
    // document is not read until a game is activated.
    case GamesList::LoadStatus::CreatedDefault: {
        const GameEntry entry = m_games.entry(0);
        m_file.setPath(GamePaths::trimmed(entry.configPath));
        m_session.setCurrentExePath(entry.exePath);
        break;
    }
    case GamesList::LoadStatus::Unreadable:
    case GamesList::LoadStatus::Loaded:
        break;
    }
    // Tested apart from the status, so an error text that comes with any outcome is shown. The
    // menus are built afterwards in every case, from whatever entries the list holds.
    if (!result.error.isEmpty())
        m_prompts.warning(result.error);
    buildMenuItems();
}

void GamesController::buildMenuItems()
{
    m_menu->clear();
    for (int i = 0; i < m_games.count(); ++i)
        m_menu->addGameItem(m_games.entry(i));
    for (int i = 0; i < m_games.count(); ++i)
        m_menu->addEditAndDeleteItems(m_games.entry(i));
}

// Shows either the one start-up notice or the checks of the single entries, not both.
void GamesController::checkKnownGames()
{
    if (const auto notice = m_known->startupNotice()) {
        // A notice with nothing to choose: its one answer changes nothing.
        m_prompts.warning(notice->text);
        return;
    }
    for (int i = 0; i < m_games.count(); ++i)
        checkKnownGame(i);
}

// The configuration file is dealt with before the executable, so the user may get two prompts for
// one entry. An entry for which check() returns nothing leaves the session untouched.
void GamesController::checkKnownGame(int index)
{
    const std::optional<KnownGameCheck> check = m_known->check(index);
    if (!check)
        return;
    if (check->config)
        ask(*check->config);
    m_session.setRunGameAllowed(check->runGameAllowed);
    if (check->executable)
        ask(*check->executable);
}

// Made at the first call and kept. If the game dialog is visible at that moment it becomes the
// parent, so the choice opens over it and not over the main window.
TFWyborInstalacji &GamesController::installChoice()
{
    if (!m_choice)
        m_choice =
            new TFWyborInstalacji(m_dialog && m_dialog->isVisible() ? m_dialog : m_dialogParent);
    return *m_choice;
}

// An empty result stands for a cancelled window, and ask() then leaves the entry alone.
QString GamesController::chooseInstall(const QList<GameInstall> &installs, const QString &current)
{
    TFWyborInstalacji &choice = installChoice();
    choice.setInstalls(installs, current);
    if (m_prompts.execDialog(choice) != QDialog::Accepted)
        return {};
    return choice.chosen();
}

void GamesController::ask(const KnownGamePrompt &prompt)
{
    // Works on a copy because a chosen install's path has to be filled in before accept() gets the
    // prompt. A prompt that is neither a choice nor a yes/no question is only shown, and a No ends
    // here with nothing written.
    KnownGamePrompt answered = prompt;
    if (prompt.kind == KnownGamePrompt::Kind::ExeChoice) {
        answered.path = chooseInstall(prompt.choices, m_games.entry(prompt.entry).exePath);
        if (answered.path.isEmpty())
            return;
    } else if (!prompt.asksYesNo()) {
        m_prompts.warning(prompt.text);
        return;
    } else if (!m_prompts.question(prompt.text)) {
        return;
    }
    const KnownGameAnswer answer = m_known->accept(answered);
    // When nothing was written the session keeps its executable; the user is told only if there is
    // an error text.
    if (!answer.written) {
        if (!answer.error.isEmpty())
            m_prompts.warning(answer.error);
        return;
    }
    m_session.setCurrentExePath(answer.currentExePath);
}

// Takes the first entry whose name contains OBLIVION in any case of a to z: of "Alfa", "My
// Oblivion" and "Oblivion" it picks index 1. Without a personal folder the document's path is
// emptied and no game is opened. Returns whether one was.
bool GamesController::chooseStartUpGame()
{
    int chosen = -1;
    for (int i = 0; i < m_games.count() && chosen < 0; ++i) {
        if (GamePaths::upperAZ(m_games.names().at(i)).contains(QStringLiteral("OBLIVION")))
            chosen = i;
    }
    if (chosen >= 0 && m_personalDir.isEmpty()) {
        m_file.setPath(QString());
        chosen = -1;
    } else if (chosen >= 0) {
        activate(chosen);
        // Must follow activate(), which has just set the entry's own executable: at start-up the
        // one in the recorded install folder replaces it, and the run flag is worked out again for
        // that file.
        const QString exe = GamePaths::installedFolder(*m_registry, QStringLiteral("Oblivion")) +
                            QStringLiteral("Oblivion.exe");
        m_session.setCurrentExePath(exe);
        m_session.setRunGameAllowed(GamePaths::fileExists(exe));
    }
    m_session.UpdateState(StateCode::StatusReset);
    // The active index does not go below zero: a chosen of -1 is stored as 0, while the return
    // value still says that no game was opened.
    setActiveGame(qMax(chosen, 0));
    const GameEntry entry = m_games.entry(chosen);
    m_session.setGame(entry.name, entry.producer);
    return chosen >= 0;
}

GameEntry GamesController::activeEntry() const
{
    return m_games.entry(m_session.activeGame());
}

QString GamesController::descriptionTableName() const
{
    return m_session.descriptionTableName();
}

// Hands the session the index together with the entry's data. After an entry has been edited it
// must be called again with the same index, or the session would go on with the old data.
void GamesController::setActiveGame(int index)
{
    m_session.setActiveGame(index, m_games.entry(index));
}

// The asking counterpart of activate(). False means the index is not in the list or the user keeps
// the unsaved changes; in both cases the shown game stays.
bool GamesController::activateGame(int index)
{
    if (!m_games.contains(index) || !m_file.mayReplace())
        return false;
    activate(index);
    return true;
}

// Makes an entry the shown game without asking about unsaved changes. The session's values and the
// document's path must be set before reload(), which reads from that path, and the tables'
// receivers are told of the new folder and name before the document changes.
void GamesController::activate(int index)
{
    if (!m_games.contains(index))
        return;
    const GameEntry entry = m_games.entry(index);
    setActiveGame(index);
    m_session.setCurrentExePath(entry.exePath);
    // Name "Alfa" with language code "PL" gives "Alfa_PL.dbf". value() returns an empty text for a
    // language index out of range, which gives "Alfa_.dbf". keepDescriptions() builds the same
    // name and must stay in line with this.
    m_session.setDescriptionTableName(
        entry.name + u'_' + m_settings.languages().languageCodes.value(m_settings.langActive()) +
        QStringLiteral(".dbf"));
    // The games list may spell the file in another letter case than the disk.
    const QString config = GamePaths::trimmed(entry.configPath);
    const QString onDisk = PathResolver::resolve(config);
    // When nothing on disk matches, the listed path is kept, so the document still has a name.
    m_file.setPath(onDisk.isEmpty() ? config : onDisk);
    m_session.setRunGameAllowed(GamePaths::fileExists(entry.exePath));
    m_session.setGameDir(m_settings.programDir() + entry.subDir);
    m_session.setDefaultConfigFile(m_known->defaultConfigFile(index));
    Q_EMIT descriptionTableChosen(m_session.gameDir(), m_session.descriptionTableName());
    m_file.reload();
    m_session.setGame(entry.name, entry.producer);
}

// An existing configuration file is simply activated. A missing one leads to the known-game check,
// which may create it. For any entry but the first, the shown tree stays until such a file is
// there.
void GamesController::OnClickPobierzGre(int index)
{
    if (!m_games.contains(index))
        return;
    const bool configExists =
        GamePaths::fileExists(GamePaths::trimmed(m_games.entry(index).configPath));
    // Both ways below replace the tree: the new file, or an empty tree for the first entry.
    if ((configExists || index == 0) && !m_file.mayReplace())
        return;
    setActiveGame(index);
    if (configExists) {
        activate(index);
    } else {
        if (index == 0) {
            m_file.clear();
            m_session.setGame(QString(), QString());
        }
        checkKnownGame(index);
        // A Yes made the file from the game's default one: it is shown like any other.
        if (GamePaths::fileExists(GamePaths::trimmed(m_games.entry(index).configPath))) {
            // Entry 0 was asked about above and its tree is already cleared, so a second question
            // would be pointless. The other entries reach this line without having been asked.
            if (index == 0 || m_file.mayReplace())
                activate(index);
        } else {
            m_prompts.warning(
                m_settings.messages().text(MessageTable::GameConfigMissing) + u'\r' +
                QDir::toNativeSeparators(GamePaths::trimmed(m_games.entry(index).configPath)));
        }
    }
}

// Both the add and the edit command read the dialog through here, so a path pasted with quotes
// round it reaches neither the list nor a file check with them.
GameEntry GamesController::dialogTexts()
{
    GameEntry texts = dialog().texts();
    for (QString *field : {&texts.name, &texts.exePath, &texts.producer, &texts.configPath,
                           &texts.subDir, &texts.iconPath})
        *field = withoutQuotes(*field);
    return texts;
}

void GamesController::reportWriteFailure(bool written)
{
    if (!written)
        m_prompts.warning(m_games.errorString());
}

void GamesController::refreshRunGame(const QString &exePath)
{
    m_session.setCurrentExePath(exePath);
    m_session.setRunGameAllowed(GamePaths::fileExists(exePath));
}

void GamesController::Add1Click()
{
    dialog().prepareNew();
    dialog().setPersonalDir(m_personalDir);
    if (m_prompts.execDialog(dialog()) != TFNowaGra::Add)
        return;
    const GameEntry entry = dialogTexts();
    // A name of quotes only would make a section without a name.
    if (GamePaths::trimmed(entry.name).isEmpty())
        return;
    // append() gives the new entry's index, which the undo below and the later steps use.
    const int added = m_games.append(entry);
    // A game the file does not hold would be gone at the next start: it joins the menu, the
    // export log and the active game only once it is written.
    if (!m_games.writeAll()) {
        m_games.removeAt(added);
        reportWriteFailure(false);
        return;
    }
    m_menu->addGameItem(entry);
    const QString logWarning = m_games.appendToExportLog(added, m_settings.messages());
    if (!logWarning.isEmpty())
        m_prompts.warning(logWarning);
    // Made before activateGame(), so that the folder can be there when the tables' receivers are
    // given it.
    GameFolders::ZrobKatalogGry(
        GamePaths::withTrailingSeparator(m_settings.programDir() + entry.subDir));
    // Kept unsaved changes keep the shown game, and with it its tables' folder.
    activateGame(added);
    m_menu->addEditAndDeleteItems(entry);
    refreshRunGame(m_games.entry(added).exePath);
}

void GamesController::OnClickEdytujGre(int index)
{
    if (!m_games.contains(index))
        return;
    dialog().prepareEdit(m_games.entry(index));
    dialog().setPersonalDir(m_personalDir);
    if (m_prompts.execDialog(dialog()) == TFNowaGra::Save) {
        GameEntry edited = dialogTexts();
        // The sub-folder is the entry's own; the dialog does not let it change.
        edited.subDir = m_games.entry(index).subDir;
        if (!GamePaths::trimmed(edited.name).isEmpty()) {
            // Read before storeEdited() replaces the entry, as keepDescriptions() needs it to find
            // the tables' old files.
            const QString oldName = m_games.entry(index).name;
            const bool written = m_games.storeEdited(index, edited);
            // The index is unchanged; the call refreshes the session's data of the active entry.
            if (index == m_session.activeGame())
                setActiveGame(index);
            m_menu->updateItems(index, edited);
            keepDescriptions(index, oldName);
            const QString logWarning = m_games.appendToExportLog(index, m_settings.messages());
            if (!logWarning.isEmpty())
                m_prompts.warning(logWarning);
            // Unlike in Add1Click, a failed write undoes nothing here: the menu already shows the
            // edit, and the warning comes last.
            reportWriteFailure(written);
        }
    }
    // Runs after Cancel as well, so the run command follows the entry the dialog was opened for.
    refreshRunGame(m_games.entry(index).exePath);
}

// Moves the description tables along with a renamed game: from "Alfa" to "Beta", "Alfa_PL.dbf"
// becomes "Beta_PL.dbf", and likewise for the other language codes. The list must already hold the
// new name. Names are compared exactly, so a change of letter case counts as a rename.
void GamesController::keepDescriptions(int index, const QString &oldName)
{
    const GameEntry entry = m_games.entry(index);
    if (entry.name == oldName)
        return;
    // Another entry of the old name and the same folder still reads those tables.
    for (int i = 0; i < m_games.count(); ++i) {
        if (i != index && m_games.names().at(i) == oldName &&
            m_games.subDirs().at(i) == entry.subDir)
            return;
    }
    const QString code = m_settings.languages().languageCodes.value(m_settings.langActive());
    const QString suffix = u'_' + code + QStringLiteral(".dbf");
    // Being the active game is not enough: the session's table must also be the one of the old
    // name. Otherwise nothing is closed, and nothing may be reopened afterwards.
    const bool open =
        m_session.activeGame() == index && m_session.descriptionTableName() == oldName + suffix;
    if (open)
        Q_EMIT descriptionTablesClosing();
    const QString gameDir = m_settings.programDir() + entry.subDir;
    GameFolders::renameDescriptionTables(gameDir, oldName, entry.name,
                                         m_settings.languages().languageCodes);
    if (!open)
        return;
    // The tables were closed only to be renamed; the document itself stays as it is.
    m_session.setDescriptionTableName(entry.name + suffix);
    // The session gets the new name and folder before the signals go out, and the choice is
    // announced before the reopening, so that the receivers open the renamed table.
    m_session.setGameDir(gameDir);
    Q_EMIT descriptionTableChosen(gameDir, m_session.descriptionTableName());
    Q_EMIT descriptionTablesReopenRequested();
}

void GamesController::OnClickKasujGre(int index)
{
    if (!m_games.contains(index))
        return;
    const GameEntry entry = m_games.entry(index);
    // Oblivion entries cannot be deleted; the user only gets a message.
    if (GamesMenu::isOblivion(entry.name)) {
        m_prompts.warning(m_settings.messages().text(MessageTable::GameStays));
        return;
    }
    if (!m_prompts.question(m_settings.messages().text(MessageTable::DeleteGame)))
        return;
    // Compared now, because the indexes shift once the entry is removed.
    const bool shownGameGoes = m_session.activeGame() == index;
    reportWriteFailure(m_games.eraseSection(entry.name));
    Q_EMIT descriptionTablesClosing();
    // Separators are added on both sides so that "/p/Alfa" and "/p/Alfa/" count as the same
    // folder. Worked out before activate() can give the session another folder.
    const bool shownFolderGoes =
        GamePaths::withTrailingSeparator(m_session.gameDir()) ==
        GamePaths::withTrailingSeparator(m_settings.programDir() + entry.subDir);
    // The tables have been told to close, and the entry is still in the list: the index must name
    // it here, and the other entries' folders are kept by comparison with it.
    GameFolders::KasujKatalogGry(m_games, index);
    m_games.removeAt(index);
    m_menu->removeItems(index);
    // Entries of the same name shared the erased section: theirs is written again.
    for (int i = 0; i < m_games.count(); ++i) {
        if (m_games.names().at(i).compare(entry.name, Qt::CaseInsensitive) == 0)
            reportWriteFailure(m_games.writeEntry(i, GamesList::ExeKey::Mixed));
    }

    // ActiveGame keeps naming the same entry, and never one past the end.
    int active = m_session.activeGame();
    // With active 3, deleting entry 1 gives 2. Deleting entry 3 itself, the last of four, leaves
    // 3, which is then bounded to 2. Deleting the only entry gives 0.
    if (index < active)
        --active;
    setActiveGame(qBound(0, active, qMax(0, m_games.count() - 1)));

    QList<int> oblivion;
    for (int i = 0; i < m_games.count(); ++i) {
        const GameEntry other = m_games.entry(i);
        if (GamesMenu::isOblivion(other.name) &&
            GamePaths::fileExists(GamePaths::trimmed(other.configPath)))
            oblivion.append(i);
    }
    // The question is asked once for the whole group. The entries are then activated in turn, so
    // with 0 and 2 collected it is 2 that stays shown.
    if (!oblivion.isEmpty() && m_file.mayReplace()) {
        for (int i : std::as_const(oblivion))
            activate(i);
        return;
    }
    // No reopening in this case, as the tables belonged to the deleted entry's folder.
    if (shownFolderGoes) {
        // With no Oblivion to take over, the window shows what the next start would: no game.
        if (shownGameGoes && m_file.mayReplace())
            showNoGame();
        return;
    }
    // The shown game stays: its tables were closed only for the deletion.
    Q_EMIT descriptionTablesReopenRequested();
}

void GamesController::showNoGame()
{
    m_session.setDescriptionTableName(QString());
    Q_EMIT descriptionTableChosen(m_session.gameDir(), QString());
    m_file.close();
    m_session.setCurrentExePath(QString());
    // The empty path alone would not stop a start: the launcher would take the first entry's
    // executable.
    m_session.setRunGameAllowed(false);
    m_session.UpdateState(StateCode::StatusReset);
    m_session.setGame(QString(), QString());
}

// Opens the games list's own file as the document, in place of the shown one. The active game and
// the session's other values stay as they are.
void GamesController::EdycjaListyGameClick()
{
    if (!m_file.mayReplace())
        return;
    m_file.load(GamePaths::trimmed(m_games.path()));
}

void GamesController::RunGameClick()
{
    // Built anew for each click, so the launch context is taken from the registry as it is then.
    const GameLauncher launcher(Shell::contextFor(*m_registry), m_settings.messages(), m_starter);
    const RunGameResult result = launcher.RunGameClick(m_session.currentExePath(), m_games);
    m_session.setCurrentExePath(result.currentExePath);
    // NoGame and Missing pass without a message, and so does a failure without a reason.
    if (result.status == RunGameResult::Status::Started)
        showStatus(m_settings.messages().text(MessageTable::GameStarted) + u' ' + result.command);
    else if (result.status == RunGameResult::Status::Failed && !result.reason.isEmpty())
        m_prompts.warning(result.reason);
}

void GamesController::showStatus(const QString &text)
{
    // The text goes away after 15 seconds (the time is in milliseconds). Without a status bar
    // nothing is shown.
    if (m_statusBar)
        m_statusBar->showMessage(text, 15000);
}

void GamesController::reportEndedAtOnce(const QString &command, int exitCode, int signal,
                                        const QString &output)
{
    const QString text =
        GameLauncher::endedAtOnceText(command, exitCode, signal, output, m_settings.messages());
    // The status bar gets only the first line, with the command and its code; the warning also
    // holds the program's last output.
    showStatus(text.section(u'\r', 0, 0));
    m_prompts.warning(text);
}
