#pragma once

#include <QMainWindow>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolButton;
class QTreeView;
class DescriptionController;
class DocumentController;
class DragPanel;
class IniDocument;
class IniTreeModel;
class TAboutBox;
class TZAnulujClose;

// The main window: owns the document state of a run and the widgets; the commands of each
// subsystem are wired to it.
class TFOblivionMain final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFOblivionMain(QWidget *parent = nullptr);
    ~TFOblivionMain() override;
    TFOblivionMain(const TFOblivionMain &) = delete;
    TFOblivionMain &operator=(const TFOblivionMain &) = delete;

    // Window state shared by the subsystems.
    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    QString iniFilePath() const { return m_iniFilePath; }
    void setIniFilePath(const QString &path);
    QString gameName() const { return m_gameName; }
    QString gameProducer() const { return m_gameProducer; }
    void setGame(const QString &name, const QString &producer);
    bool runGameAllowed() const { return m_runGameAllowed; }
    void setRunGameAllowed(bool allowed) { m_runGameAllowed = allowed; }
    QString currentExePath() const { return m_currentExePath; }
    void setCurrentExePath(const QString &path) { m_currentExePath = path; }
    int lastStateCode() const { return m_lastStateCode; }

    IniDocument &document() { return *m_document; }
    IniTreeModel &treeModel() { return *m_model; }
    QTreeView *tree() const { return m_tree; }
    DocumentController *documentController() const { return m_documentController; }
    DescriptionController *descriptionController() const { return m_descriptionController; }

    void UpdateState(int code);
    // Whether the hints of the control under the mouse show in the status bar; off unless a
    // command turns it on (code 4 turns it off again).
    void setAutoHint(bool on) { m_autoHint = on; }
    bool autoHint() const { return m_autoHint; }
    // Before the tree is replaced: an edit still in the key editor is settled first; with unsaved
    // changes, asks "Zapisać ?"; Yes goes on only when
    // the file was written, No gives the changes up.
    bool mayReplaceTree();
    // Reopens the active description table and loads IniFilePath into the tree again.
    void ReloadActiveFile();
    // Loads IniFilePath into the tree; a read error is shown as a warning.
    void INIToTreeView();

    // Toolbar and menu commands.
    void CzytajZANTIXIniExecute();
    // Returns whether the file was written (the closing sequence needs to know).
    bool Zapisz_INIExecute();
    void Czcionka1Click();
    void TloTree1Click();
    void OProgramieExecute();
    void Zakocz1Click();

    // The other windows created after the main window.
    void createSecondaryWindows();
    TZAnulujClose *closeDialog() const { return m_closeDialog; }
    TAboutBox *aboutBox() const { return m_aboutBox; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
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
    QAction *action(const char *name, const QString &caption);

    bool m_modified = false;
    QString m_iniFilePath;
    QString m_gameName;
    QString m_gameProducer;
    bool m_runGameAllowed = false;
    QString m_currentExePath;
    int m_lastStateCode = 0;
    bool m_closeConfirmed = false;
    bool m_autoHint = false;

    std::unique_ptr<IniDocument> m_document;
    std::unique_ptr<IniTreeModel> m_model;

    DocumentController *m_documentController = nullptr;
    DescriptionController *m_descriptionController = nullptr;
    QTreeView *m_tree = nullptr;
    QWidget *m_treeArea = nullptr; // RPG21
    QSplitter *m_splitter = nullptr;
    QWidget *m_descriptionArea = nullptr; // RPG22
    QPlainTextEdit *m_memo = nullptr;
    DragPanel *m_keyPanel = nullptr;
    DragPanel *m_movePanel = nullptr;
    DragPanel *m_diffPanel = nullptr;
    QLabel *m_pathPanel = nullptr;
    QToolButton *m_languageButton = nullptr;
    QLineEdit *m_searchText = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusNumber = nullptr;
    QLabel *m_statusKey = nullptr;

    TAboutBox *m_aboutBox = nullptr;
    TZAnulujClose *m_closeDialog = nullptr;
};
