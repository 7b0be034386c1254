#pragma once

#include "common/SessionState.h"
#include "document/DocumentFile.h"
#include "games/GameLauncher.h"
#include "platform/Registry.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class ElidedLabel;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolButton;
class QTreeView;
class CompareController;
class DescriptionController;
class DocumentController;
class DragPanel;
class FileChangedBar;
class FileWatchController;
class GamesController;
class IniDocument;
class IniTreeModel;
class LanguageController;
class LanguageSwitch;
class LateWindows;
class ReportController;
class TAboutBox;
class TZAnulujClose;

// The main window: owns the session state of a run, the document and the widgets; it builds
// each subsystem's controller with the widgets it drives and connects the controllers' signals.
class TFOblivionMain final : public QMainWindow
{
    Q_OBJECT

public:
    // The language dialog and the report preview come from windows, which outlives the window.
    // beforeText runs before the first widget that lays out text is made.
    explicit TFOblivionMain(LateWindows &windows, QWidget *parent = nullptr,
                            const std::function<void()> &beforeText = {});
    ~TFOblivionMain() override;
    TFOblivionMain(const TFOblivionMain &) = delete;
    TFOblivionMain &operator=(const TFOblivionMain &) = delete;

    SessionState &session() { return *m_session; }
    const SessionState &session() const { return *m_session; }

    DocumentFile &file() { return *m_file; }
    IniDocument &document();
    IniTreeModel &treeModel();
    QTreeView *tree() const { return m_tree; }
    DocumentController *documentController() const { return m_documentController; }
    DescriptionController *descriptionController() const { return m_descriptionController; }
    CompareController *compareController() const { return m_compareController; }
    GamesController *gamesController() const { return m_gamesController; }
    // Makes a language active: the start-up and the language commands go through it.
    LanguageSwitch &languageSwitch() { return *m_languageSwitch; }
    ReportController *reportController() const { return m_reportController; }
    LanguageController *languageController() const { return m_languageController; }
    FileWatchController *fileWatch() const { return m_fileWatch; }

    // The games controller comes after the window: start-up makes it before the window shows,
    // on the system's registry; tests give roots and a starter of their own.
    GamesController *createGamesController();
    GamesController *createGamesController(RegistryRoots roots, GameLauncher::Starter starter);

    // Shows a part of the session state; the session does the rest.
    void UpdateState(StateCode code);

    void ReloadActiveFile();
    void INIToTreeView();

    // Toolbar and menu commands.
    void CzytajZANTIXIniExecute();
    // Opens path as the open command does once a file is chosen; false when the user kept the
    // unsaved tree.
    bool openFile(const QString &path);
    // A file from the command line of a second start: the window comes to the front first.
    void openHandedFile(const QString &path);
    // Returns whether the file was written (the closing sequence needs to know).
    bool Zapisz_INIExecute();
    void Czcionka1Click();
    void TloTree1Click();
    void OProgramieExecute();
    void Zakocz1Click();

    // The window's own dialogs, each built when first needed and kept; the commands reach them
    // only through these.
    TZAnulujClose &closeDialog();
    TAboutBox &aboutBox();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString droppedFile(const QMimeData *data);
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildCentralArea();
    void buildSearchBar(QWidget *parent);
    void buildStatusBar();
    void restoreGeometryFromSettings();
    bool storeGeometryInSettings();
    void placeDifferencesPanel();
    bool confirmClose();
    // The path panel names the file and says when it is read-only.
    void showPath();
    void showState(StateCode code);
    void showCaption();
    void showRunGameItem();
    void createControllers();
    void createLanguageController();
    QAction *action(QLatin1String name, const QString &caption);
    // A widget of this window by its object name; it was built by this window, so it is there.
    template <typename T> T *named(QLatin1String name) const;

    LateWindows &m_windows;
    SessionState *m_session;
    bool m_closeConfirmed = false;

    std::unique_ptr<DocumentFile> m_file;
    std::unique_ptr<LanguageSwitch> m_languageSwitch;

    DocumentController *m_documentController = nullptr;
    DescriptionController *m_descriptionController = nullptr;
    CompareController *m_compareController = nullptr;
    GamesController *m_gamesController = nullptr;
    ReportController *m_reportController = nullptr;
    LanguageController *m_languageController = nullptr;
    FileWatchController *m_fileWatch = nullptr;
    FileChangedBar *m_fileBar = nullptr;
    QTreeView *m_tree = nullptr;
    QWidget *m_treeArea = nullptr; // RPG21
    QSplitter *m_splitter = nullptr;
    QWidget *m_descriptionArea = nullptr; // RPG22
    QPlainTextEdit *m_memo = nullptr;
    DragPanel *m_keyPanel = nullptr;
    DragPanel *m_movePanel = nullptr;
    DragPanel *m_diffPanel = nullptr;
    ElidedLabel *m_pathPanel = nullptr;
    QToolButton *m_languageButton = nullptr;
    QLineEdit *m_searchText = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusNumber = nullptr;
    QLabel *m_statusKey = nullptr;
    QLabel *m_statusReason = nullptr;

    TAboutBox *m_aboutBox = nullptr;
    TZAnulujClose *m_closeDialog = nullptr;
};
