/*
 * Builds the main window and joins the controllers that do its work. The controllers receive their
 * widgets in plain structs, share one session state and one document file, and are linked to each
 * other by signals set up here. The session's and the file's signals come back to the show
 * methods, which redraw the caption, the path and the run-game item. The games controller is added
 * by a separate call once the window stands. On closing, the window asks about unsaved work, posts
 * the pending description and stores its settings, and the destructor then takes the controllers
 * down before their widgets.
 */
#include "app/TFOblivionMain.h"

#include "app/TAboutBox.h"
#include "app/TZAnulujClose.h"
#include "common/DragPanel.h"
#include "common/ElidedLabel.h"
#include "common/ObjectNames.h"
#include "common/Settings.h"
#include "compare/CompareController.h"
#include "compare/DifferencesPanel.h"
#include "descriptions/DescriptionController.h"
#include "document/DocumentController.h"
#include "document/DocumentFile.h"
#include "document/FileWatchController.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "games/GamesController.h"
#include "languages/LanguageController.h"
#include "languages/LanguageEditor.h"
#include "languages/LanguageSwitch.h"
#include "languages/Translator.h"
#include "platform/Shell.h"
#include "platform/UserPrompts.h"
#include "reports/ReportController.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <iterator>

namespace {

constexpr int kDescriptionAreaHeight = 144;

} // namespace

// The steps lean on one another: the actions, menus and panels must exist before
// createControllers() looks them up by name, and the language switch must exist before
// createLanguageController() passes a reference to it. The games controller is not made here, so
// code that can run before createGamesController() has to allow for its absence.
TFOblivionMain::TFOblivionMain(LateWindows &windows, QWidget *parent,
                               const std::function<void()> &beforeText)
    : QMainWindow(parent), m_windows(windows), m_session(new SessionState(this)),
      m_file(
          std::make_unique<DocumentFile>(*m_session, UserPrompts::instance(), Settings::instance()))
{
    setObjectName(ObjectNames::FOblivionMain);
    setWindowTitle(QStringLiteral("Plik konfiguracyjny gry: "));
    setAcceptDrops(true);
    UserPrompts::setParentWindow(this);

    buildActions();
    buildMenus();
    buildToolBar();
    // An empty function is a valid argument, and calling one would throw, hence the test. Start-up
    // passes a wait for its font thread, which has to end before the widgets built next lay out
    // text.
    if (beforeText)
        beforeText();
    buildCentralArea();
    buildStatusBar();
    // The model stays the property of m_file; the tree only shows it, which is why the destructor
    // detaches it again.
    m_tree->setModel(&m_file->model());

    Settings &settings = Settings::instance();
    // Set before the connections below, so taking over the stored game runs none of the slots they
    // attach.
    m_session->setActiveGameIndex(settings.activeGame());
    connect(m_session, &SessionState::stateUpdated, this, &TFOblivionMain::showState);
    connect(m_session, &SessionState::gameChanged, this, &TFOblivionMain::showCaption);
    connect(m_session, &SessionState::runGameAllowedChanged, this,
            &TFOblivionMain::showRunGameItem);
    connect(m_file.get(), &DocumentFile::pathChanged, this, &TFOblivionMain::showPath);
    connect(m_file.get(), &DocumentFile::loaded, this, &TFOblivionMain::showPath);
    // Qt shows this flag at the "[*]" that showCaption() puts into the title, so the title needs
    // no rebuilding when the file becomes modified or saved.
    connect(m_file.get(), &DocumentFile::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_file.get(), &DocumentFile::shownAsGame, this, [this] {
        UpdateState(StateCode::Caption);
        UpdateState(StateCode::RunGameItem);
    });
    createControllers();

    LanguageSwitch::Hooks languageHooks;
    languageHooks.setLanguageButton = [this](const QString &code) {
        m_languageButton->setText(code);
    };
    languageHooks.refreshCaption = [this] {
        UpdateState(StateCode::Caption);
    };
    // This hook uses the document and compare controllers without a test, so createControllers()
    // has to run before the switch can call it.
    languageHooks.refillValueKinds = [this] {
        m_documentController->retranslate();
        m_compareController->retranslate();
    };
    auto *activeLanguage = new ActiveLanguage(this);
    m_languageSwitch = std::make_unique<LanguageSwitch>(Settings::instance(), *activeLanguage,
                                                        std::move(languageHooks));
    createLanguageController();

    named<QMenu>(ObjectNames::Wersjejzykowe1)
        ->menuAction()
        ->setVisible(settings.verLangActive() == 1);
    m_languageButton->setText(settings.languages().languageCodes.value(settings.langActive()));

    // These defaults come before the stored values on purpose: restoreGeometryFromSettings()
    // starts from the current geometry and replaces only what the settings hold.
    resize(907, 660);
    move(177, 112);
    // The tree gets 660 - 144 = 516 and the description area 144; the splitter scales the pair to
    // the room it really has.
    m_splitter->setSizes({660 - kDescriptionAreaHeight, kDescriptionAreaHeight});
    restoreGeometryFromSettings();
}

TFOblivionMain::~TFOblivionMain()
{
    // The controllers go first: the widgets they drive, torn down after them, still send signals,
    // and the session state they write to is an earlier child.
    delete m_languageController;
    delete m_fileWatch;
    delete m_gamesController;
    delete m_compareController;
    delete m_descriptionController;
    delete m_documentController;
    // m_file and its model are destroyed as members, before the base class deletes the child
    // widgets. The tree outlives the model for that stretch, so it lets go of it here.
    m_tree->setModel(nullptr);
    // The prompts were given this window as their parent in the constructor; clearing it keeps a
    // later message box from using a destroyed window.
    UserPrompts::setParentWindow(nullptr);
}

// Searches the window's whole object tree by type and name. A missing object stops a debug build;
// in a release build the assertion is gone and nullptr comes back, so a caller that dereferences
// the result at once relies on the object having been built under exactly that name.
template <typename T> T *TFOblivionMain::named(QLatin1String name) const
{
    T *widget = findChild<T *>(name);
    Q_ASSERT_X(widget, "TFOblivionMain", name.data());
    return widget;
}

// Each block fills a struct with widgets, makes one controller from it and connects it to those
// already made. The order follows the connections: the description and compare controllers are
// linked to the document controller, so that one is made first, and the report callbacks reach
// into the description controller.
void TFOblivionMain::createControllers()
{
    UserPrompts &prompts = UserPrompts::instance();
    using namespace ObjectNames;

    DocumentWidgets document;
    document.window = this;
    document.tree = m_tree;
    document.keyPanel = m_keyPanel;
    document.movePanel = m_movePanel;
    document.searchText = m_searchText;
    document.caseSensitive = named<QCheckBox>(CBLiterki);
    document.wholeLine = named<QCheckBox>(CBFragment);
    document.previous = named<QPushButton>(ButtonINIPrev);
    document.next = named<QPushButton>(ButtonININext);
    document.statusNumber = m_statusNumber;
    document.statusKey = m_statusKey;
    document.statusReason = m_statusReason;
    document.expandAll = named<QAction>(RozwinListe);
    document.collapseAll = named<QAction>(ZwinListe);
    document.duplicate = named<QAction>(KopiaRow);
    document.addLine = named<QAction>(DodajSINI);
    document.addSubLine = named<QAction>(DodajKINI);
    document.deleteLine = named<QAction>(KasujLinie);
    document.moveLine = named<QAction>(PrzeniesWiersz);
    document.goToGameLine = named<QAction>(PrzejdzDoWpisuGry);
    document.undo = named<QAction>(Cofnij);
    document.redo = named<QAction>(Ponow);
    m_documentController =
        new DocumentController(*m_session, prompts, Settings::instance(), *m_file, document, this);

    DescriptionWidgets descriptions;
    descriptions.window = this;
    descriptions.memo = m_memo;
    descriptions.save = named<QPushButton>(RPG22Save);
    descriptions.cancel = named<QPushButton>(RPG22Cancel);
    descriptions.menu = named<QMenu>(PopupMenuOpisIni);
    descriptions.back = named<QAction>(MenuItemPowrot);
    descriptions.selectAll = named<QAction>(SelectAll);
    descriptions.copy = named<QAction>(CopyM);
    descriptions.cut = named<QAction>(DeleteM);
    descriptions.paste = named<QAction>(PasteM);
    descriptions.load = named<QAction>(MenuItemLoad);
    descriptions.restore = named<QAction>(MenuItemRestore);
    descriptions.saveCopy = named<QAction>(MenuItemSave);
    descriptions.merge = named<QAction>(UzupelnijOpis1);
    descriptions.restoreBackup = named<QAction>(MenuItemHistory);
    descriptions.repair = named<QAction>(Naprawatabel1);
    descriptions.statusBar = m_statusBar;
    descriptions.statusNumber = m_statusNumber;
    descriptions.statusKey = m_statusKey;
    m_descriptionController = new DescriptionController(*m_session, prompts, Settings::instance(),
                                                        *m_file, descriptions, this);
    connect(m_descriptionController, &DescriptionController::statusBarReleased, this,
            [this] { UpdateState(StateCode::StatusReset); });
    // The two controllers talk only through these links, in both directions: a selected line goes
    // to the descriptions, and the description side can answer with lineKept, which makes the
    // document controller keep the line it had before.
    connect(m_documentController, &DocumentController::lineSelected, m_descriptionController,
            &DescriptionController::describeLine);
    connect(m_descriptionController, &DescriptionController::lineKept, m_documentController,
            &DocumentController::keepPreviousLine);
    connect(m_documentController, &DocumentController::descriptionCommitRequested,
            m_descriptionController, &DescriptionController::commitKeyEditor);
    connect(m_descriptionController, &DescriptionController::activeTableOpened,
            m_documentController, &DocumentController::syncCurrentLine);

    CompareWidgets compare;
    compare.diffPanel = m_diffPanel;
    compare.tree = m_tree;
    compare.newComparison = named<QAction>(Nowewyszukiwanie1);
    compare.showResults = named<QAction>(Pokawyniki1);
    compare.compareWithDefault = named<QAction>(PorownajZDomyslnym);
    m_compareController = new CompareController(*m_session, *m_file, prompts,
                                                Settings::instance().messages(), compare, this);
    connect(m_compareController, &CompareController::keyFindRequested, m_documentController,
            &DocumentController::findKey);
    connect(m_compareController, &CompareController::keyEditRequested, m_documentController,
            &DocumentController::editKeyWithValue);

    ReportWidgets reports;
    reports.window = this;
    reports.print = named<QAction>(DrukujIDT);
    reports.design = named<QAction>(Raport1);
    ReportSession reportSession;
    // The report side receives functions instead of values, so the path and the table are read
    // when they are asked for and follow a change of file or game made after this point.
    reportSession.iniFilePath = [this] {
        return m_file->path();
    };
    reportSession.tablePath = [this] {
        return m_descriptionController->activeTablePath();
    };
    reportSession.postPendingEdit = [this] {
        return m_descriptionController->postPendingEdit();
    };
    m_reportController = new ReportController(Settings::instance(), prompts, m_windows,
                                              std::move(reportSession), reports, this);

    m_fileWatch =
        new FileWatchController(prompts, Settings::instance().messages(), *m_file, m_fileBar, this);
}

// Uses the system's own roots and an empty starter; the other overload lets a caller put its own
// in their place.
GamesController *TFOblivionMain::createGamesController()
{
    return createGamesController(GamesController::systemRoots(Settings::instance()), {});
}

GamesController *TFOblivionMain::createGamesController(RegistryRoots roots,
                                                       GameLauncher::Starter starter)
{
    using namespace ObjectNames;
    GamesWidgets widgets;
    widgets.window = this;
    widgets.gameMenu = named<QMenu>(Gra1);
    widgets.editMenu = named<QMenu>(EditGameMnu);
    widgets.deleteMenu = named<QMenu>(Delete1);
    widgets.add = named<QAction>(Add1);
    widgets.listEdit = named<QAction>(EdycjaListyGame);
    widgets.runGame = named<QAction>(RunGame);
    widgets.statusBar = m_statusBar;
    // A second call replaces the controller. Deleting the old one first also drops its signal
    // connections, so nothing is delivered twice.
    delete m_gamesController;
    m_gamesController =
        new GamesController(*m_session, UserPrompts::instance(), Settings::instance(), *m_file,
                            widgets, std::move(roots), std::move(starter), this);
    connect(m_gamesController, &GamesController::descriptionTableChosen, m_descriptionController,
            &DescriptionController::useTable);
    connect(m_gamesController, &GamesController::descriptionTablesClosing, m_descriptionController,
            &DescriptionController::closeTables);
    connect(m_gamesController, &GamesController::descriptionTablesReopenRequested,
            m_descriptionController, &DescriptionController::TabelaOpisowKluczy);
    // Both callbacks read the member at each call instead of keeping the pointer, so they follow a
    // replacement; while it is null they answer with an empty folder and with false.
    m_documentController->setGameFolderLookup([this] {
        return m_gamesController ? m_gamesController->installedGameFolder() : QString();
    });
    m_descriptionController->setStartUpGameChooser(
        [this] { return m_gamesController && m_gamesController->chooseStartUpGame(); });
    return m_gamesController;
}

// Needs the language switch and the description controller, so the constructor calls it after both
// are made.
void TFOblivionMain::createLanguageController()
{
    using namespace ObjectNames;
    LanguageWidgets widgets;
    widgets.window = this;
    widgets.treeArea = m_treeArea;
    widgets.pathPanel = m_pathPanel;
    widgets.centralArea = centralWidget();
    widgets.statusBar = m_statusBar;
    widgets.languageButton = m_languageButton;
    widgets.languageMenu = named<QMenu>(PopupMenuLng);
    widgets.languagesMenu = named<QMenu>(Wersjejzykowe1);
    widgets.add = named<QAction>(VerAdd);
    widgets.editMenu = named<QMenu>(VerEdit);
    widgets.deleteMenu = named<QMenu>(VerDel);
    m_languageController =
        new LanguageController(*m_session, UserPrompts::instance(), Settings::instance(),
                               *m_languageSwitch, m_windows, widgets, this);
    connect(m_languageController, &LanguageController::pendingEditToPost, m_descriptionController,
            &DescriptionController::postPendingEdit);
    connect(m_languageController, &LanguageController::descriptionLanguageChosen,
            m_descriptionController, &DescriptionController::setLanguage);
    m_languageController->BuildLanguageMenus();
}

// Made at the first request and kept as a child of the window, so later calls return the same
// dialog and the window deletes it. The about box works the same way.
TZAnulujClose &TFOblivionMain::closeDialog()
{
    if (!m_closeDialog)
        m_closeDialog = new TZAnulujClose(this);
    return *m_closeDialog;
}

TAboutBox &TFOblivionMain::aboutBox()
{
    if (!m_aboutBox)
        m_aboutBox = new TAboutBox(this);
    return *m_aboutBox;
}

void TFOblivionMain::UpdateState(StateCode code)
{
    // The file's flag is set before the session is told, so whoever reacts to the state code
    // already finds the document marked as modified.
    if (code == StateCode::Modified)
        m_file->setModified(true);
    m_session->UpdateState(code);
}

void TFOblivionMain::showState(StateCode code)
{
    switch (code) {
    case StateCode::Caption:
        showCaption();
        break;
    case StateCode::StatusReset:
        // A reset also takes the number field back to its normal width, in case a message had
        // changed it. The reason field is left as it is.
        m_statusNumber->setFixedWidth(32);
        m_statusNumber->clear();
        m_statusKey->clear();
        m_statusBar->clearMessage();
        break;
    case StateCode::RunGameItem:
        showRunGameItem();
        break;
    // Nothing to draw here: the unsaved mark follows the file's modifiedChanged signal, connected
    // in the constructor.
    case StateCode::Modified:
        break;
    }
}

// A producer "A" and a game "B" give "A: B[*]", which Qt shows as "A: B" while nothing is unsaved.
void TFOblivionMain::showCaption()
{
    // "[*]" is where Qt shows the unsaved mark.
    setWindowTitle(m_session->gameProducer() + QStringLiteral(": ") + m_session->gameName() +
                   QStringLiteral("[*]"));
}

void TFOblivionMain::showRunGameItem()
{
    named<QAction>(ObjectNames::RunGame)->setEnabled(m_session->runGameAllowed());
}

IniDocument &TFOblivionMain::document()
{
    return m_file->document();
}

IniTreeModel &TFOblivionMain::treeModel()
{
    return m_file->model();
}

void TFOblivionMain::INIToTreeView()
{
    m_file->load(m_file->path());
}

void TFOblivionMain::ReloadActiveFile()
{
    m_file->reload();
    UpdateState(StateCode::RunGameItem);
}

void TFOblivionMain::CzytajZANTIXIniExecute()
{
    m_file->chooseAndOpen();
}

bool TFOblivionMain::openFile(const QString &path)
{
    return m_file->open(path);
}

void TFOblivionMain::openHandedFile(const QString &path)
{
    // Only the minimised bit is dropped and the active one added, so a window that was maximised
    // comes back maximised.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // The user did not open it here: the question says what is coming.
    m_file->open(path, Settings::instance().messages().text(MessageTable::HandedFileUnsaved) +
                           u' ' + QDir::toNativeSeparators(path) + QStringLiteral(" ?"));
}

void TFOblivionMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Uses the same test as dropEvent(), so the pointer promises a drop only for something that
    // would be opened.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFOblivionMain::dropEvent(QDropEvent *event)
{
    // Read at once, because the mime data belongs to the event. The queued call below runs after
    // the event is gone and carries its own copy of the path; with the window as its context, it
    // is discarded if the window goes first.
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The file manager waits for the drop to end; questions come after it.
    QMetaObject::invokeMethod(
        this, [this, path] { openFile(path); }, Qt::QueuedConnection);
}

// An empty result means there is nothing to open: missing data, two files at once, a folder and a
// path that no longer exists all give it.
QString TFOblivionMain::droppedFile(const QMimeData *data)
{
    // One local file; a folder or a web address is nothing to open.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile() ? url.toLocalFile()
                                                                      : QString();
}

bool TFOblivionMain::Zapisz_INIExecute()
{
    return m_file->save();
}

void TFOblivionMain::showPath()
{
    QString text = QDir::toNativeSeparators(m_file->path());
    // The mark goes only into the text on the panel; the file's own path stays free of it.
    if (m_file->isReadOnly())
        text += Settings::instance().messages().text(MessageTable::ReadOnlyMark);
    m_pathPanel->setText(text);
}

void TFOblivionMain::Czcionka1Click()
{
    // Only the look changes; the tree keeps its lines, so nothing unsaved is lost.
    if (const auto font = UserPrompts::instance().font(m_tree->font()))
        m_tree->setFont(*font);
}

void TFOblivionMain::TloTree1Click()
{
    const QColor current = m_tree->palette().color(QPalette::Base);
    if (const auto colour = UserPrompts::instance().colour(current)) {
        // Works on a copy of the tree's palette and changes one role, so the text and selection
        // colours stay. When no colour is chosen, nothing is set.
        QPalette palette = m_tree->palette();
        palette.setColor(QPalette::Base, *colour);
        m_tree->setPalette(palette);
    }
}

void TFOblivionMain::OProgramieExecute()
{
    UserPrompts::instance().execDialog(aboutBox());
}

void TFOblivionMain::Zakocz1Click()
{
    close();
}

// Returns true when the window may close. The order matters: the edit in progress is settled first
// because it can turn an unmodified file into a modified one, and the language editor is asked
// before the modified test, which would otherwise return early and skip it.
bool TFOblivionMain::confirmClose()
{
    // A key still being edited is a change too; written back, it sets Modified.
    if (!m_file->settleEdit())
        return false;
    LanguageEditor *languageEditor = m_languageController->builtEditor();
    // The pointer is null while no language editor has been built; then there are no changes of
    // its own to ask about.
    if (languageEditor && !languageEditor->mayDropEditorChanges())
        return false;
    if (!m_file->modified())
        return true;
    switch (UserPrompts::instance().execDialog(closeDialog())) {
    case TZAnulujClose::SaveAndQuit:
        // This second question can still be answered No, and the window then closes without
        // saving; only Yes leads to the save.
        if (!UserPrompts::instance().question(
                Settings::instance().messages().text(MessageTable::SaveChanges)))
            return true;
        // A cancelled or failed save keeps the window open.
        return Zapisz_INIExecute();
    case TZAnulujClose::Quit:
        return true;
    // Any result other than the two above counts as staying, so the window remains open with its
    // changes.
    default:
        return false;
    }
}

bool TFOblivionMain::event(QEvent *event)
{
    // Hints reach the status bar only while they are wanted there; the panels keep their texts.
    if (event->type() == QEvent::StatusTip && !m_session->autoHint())
        return true;
    return QMainWindow::event(event);
}

void TFOblivionMain::closeEvent(QCloseEvent *event)
{
    // Once the user has agreed, a further close event skips the questions and goes straight to the
    // storing below.
    if (!m_closeConfirmed && !confirmClose()) {
        event->ignore();
        return;
    }
    m_closeConfirmed = true;
    // A description typed in the memo is written before the tables close with the window.
    m_descriptionController->postPendingEdit();
    Settings &settings = Settings::instance();
    // The active game is written only when the geometry could be stored, so one failing settings
    // file leads to one warning, not two.
    const bool stored =
        storeGeometryInSettings() && settings.writeActiveGame(m_session->activeGame());
    if (!stored)
        UserPrompts::instance().warning(settings.messages().text(MessageTable::SettingsNotSaved) +
                                        settings.errorString());
    // Settings that could not be stored do not hold the window open: the user is told, and it
    // closes all the same.
    event->accept();
}

void TFOblivionMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    UpdateState(StateCode::Caption);
    m_tree->setFocus();
    m_pathPanel->setText(QDir::toNativeSeparators(m_file->path()));
}

void TFOblivionMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The panel is placed by hand, not by a layout, so it has to be fitted again after each change
    // of size.
    placeDifferencesPanel();
}

// Keeps the panel's horizontal place and width and sets only top and height. A tree area 516 high
// gives a panel from 10 down with a height of 506; an area lower than 10 gives height 0, not a
// negative one.
void TFOblivionMain::placeDifferencesPanel()
{
    // The differences panel keeps inside the tree area whatever the window's size.
    m_diffPanel->setGeometry(m_diffPanel->x(), 10, m_diffPanel->width(),
                             qMax(0, m_treeArea->height() - 10));
}

void TFOblivionMain::mouseDoubleClickEvent(QMouseEvent *event)
{
    QMainWindow::mouseDoubleClickEvent(event);
    // A double-click no control took comes here from wherever it was made; only the window's own
    // background opens the about box, not a panel floating over the tree.
    using namespace ObjectNames;
    // Qt maps the position to this window as the event travels up, so it can be looked up here
    // directly. Over the bare window childAt() returns nullptr, which counts as background and
    // opens the box too.
    const QWidget *hit = childAt(event->position().toPoint());
    static const QLatin1String background[] = {PG2Host, RPG20, RPG21, RPG22, AutoPanel1, PG3};
    if (hit && std::find(std::begin(background), std::end(background), hit->objectName()) ==
                   std::end(background))
        return;
    OProgramieExecute();
}

bool TFOblivionMain::eventFilter(QObject *watched, QEvent *event)
{
    // The tree area can change height while the window keeps its size, as when the splitter is
    // moved; resizeEvent() does not see that.
    if (watched == m_treeArea && event->type() == QEvent::Resize)
        placeDifferencesPanel();
    if (watched->objectName() == ObjectNames::ImageWWW &&
        event->type() == QEvent::MouseButtonRelease)
        Shell::openAddress(QUrl(TAboutBox::webPage()));
    // The cases above only watch. The event still goes on to the widget it was meant for.
    return QMainWindow::eventFilter(watched, event);
}

// Each value missing from the settings keeps what the constructor set: a stored width of 1200
// alone gives 1200 x 660 at 177, 112 on a desktop large enough. A width or height of zero or less
// is treated as missing, while a negative position is accepted, since a screen may lie left of or
// above the main one.
void TFOblivionMain::restoreGeometryFromSettings()
{
    const WindowGeometry stored = Settings::instance().readWindowGeometry();
    QRect frame = geometry();
    if (stored.left)
        frame.moveLeft(*stored.left);
    if (stored.top)
        frame.moveTop(*stored.top);
    if (stored.width && *stored.width > 0)
        frame.setWidth(*stored.width);
    if (stored.height && *stored.height > 0)
        frame.setHeight(*stored.height);
    // The settings file may hold anything: the window never grows past the desktop nor opens
    // where no screen shows it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->virtualGeometry();
        // Each side is capped at the larger of the desktop and the current size. With 907 x 660
        // set before, a stored 5000 x 700 becomes 1920 x 700 on a 1920 x 1080 desktop; on one of
        // 800 x 600 the cap is 907 x 660.
        frame.setSize(frame.size().boundedTo(desktop.size().expandedTo(geometry().size())));
        // Any overlap is enough to keep the stored place. With none, the window returns to its
        // default corner but keeps the size worked out above.
        if (!desktop.intersects(frame))
            frame.moveTopLeft(geometry().topLeft());
    }
    setGeometry(frame);
    // For a height of 660 a stored 200 gives 460 and 200. A stored 900 gives 1 and 660, so neither
    // part receives a negative size.
    if (stored.descriptionHeight && *stored.descriptionHeight > 0)
        m_splitter->setSizes({qMax(1, frame.height() - *stored.descriptionHeight),
                              qMin(*stored.descriptionHeight, frame.height())});
}

bool TFOblivionMain::storeGeometryInSettings()
{
    // For a maximised window this is the size it returns to, not the size of the screen. Like
    // setGeometry() in the restoring method, it leaves out the window's frame, so the window does
    // not creep by a title bar from run to run.
    const QRect frame = normalGeometry();
    WindowGeometry geometry;
    geometry.left = frame.x();
    geometry.top = frame.y();
    geometry.width = frame.width();
    geometry.height = frame.height();
    geometry.descriptionHeight = m_descriptionArea->height();
    return Settings::instance().writeWindowGeometry(geometry);
}
