#include "app/TFOblivionMain.h"

#include "app/TAboutBox.h"
#include "app/TZAnulujClose.h"
#include "common/DragPanel.h"
#include "common/Settings.h"
#include "compare/CompareController.h"
#include "descriptions/DescriptionController.h"
#include "document/DocumentController.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/IniTreeModel.h"
#include "document/KeyEditorPanel.h"
#include "platform/Shell.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace {

constexpr int kDescriptionAreaHeight = 144;

QStringList iniFileFilters()
{
    return {QStringLiteral("*.ini (*.ini *.INI)"), QStringLiteral("*.cfg (*.cfg *.CFG)"),
            QStringLiteral("* (*)")};
}

} // namespace

TFOblivionMain::TFOblivionMain(QWidget *parent)
    : QMainWindow(parent), m_document(std::make_unique<IniDocument>()),
      m_model(std::make_unique<IniTreeModel>(m_document.get()))
{
    setObjectName(QStringLiteral("FOblivionMain"));
    setWindowTitle(QStringLiteral("Plik konfiguracyjny gry: "));
    UserPrompts::setParentWindow(this);

    buildActions();
    buildMenus();
    buildToolBar();
    buildCentralArea();
    buildStatusBar();
    m_tree->setModel(m_model.get());
    m_documentController = new DocumentController(*this);
    m_descriptionController = new DescriptionController(this);
    new CompareController(*this);

    Settings &settings = Settings::instance();
    findChild<QMenu *>(QStringLiteral("Wersjejzykowe1"))
        ->menuAction()
        ->setVisible(settings.verLangActive() == 1);
    m_languageButton->setText(settings.languages().languageCodes.value(settings.langActive()));

    resize(907, 660);
    move(177, 112);
    m_splitter->setSizes({660 - kDescriptionAreaHeight, kDescriptionAreaHeight});
    restoreGeometryFromSettings();
    m_modified = false;
}

TFOblivionMain::~TFOblivionMain()
{
    m_tree->setModel(nullptr);
    UserPrompts::setParentWindow(nullptr);
}

void TFOblivionMain::createSecondaryWindows()
{
    m_aboutBox = new TAboutBox(this);
    m_closeDialog = new TZAnulujClose(this);
}

void TFOblivionMain::setIniFilePath(const QString &path)
{
    m_iniFilePath = path;
    m_pathPanel->setText(QDir::toNativeSeparators(path));
}

void TFOblivionMain::setGame(const QString &name, const QString &producer)
{
    m_gameName = name;
    m_gameProducer = producer;
}

void TFOblivionMain::UpdateState(int code)
{
    m_lastStateCode = code;
    switch (code) {
    case 0:
        setWindowTitle(m_gameProducer + QStringLiteral(": ") + m_gameName);
        break;
    case 4:
        m_autoHint = false;
        m_statusNumber->setFixedWidth(32);
        m_statusNumber->clear();
        m_statusKey->clear();
        m_statusBar->clearMessage();
        break;
    case 5:
        m_modified = true;
        break;
    case 7:
        if (QAction *run = findChild<QAction *>(QStringLiteral("RunGame")))
            run->setEnabled(m_runGameAllowed);
        break;
    default:
        break;
    }
}

bool TFOblivionMain::mayReplaceTree()
{
    if (!m_documentController->keyEditor()->settleUnwrittenEdit())
        return false;
    if (!m_modified)
        return true;
    if (UserPrompts::instance().question(Settings::instance().messages().text(20)))
        return Zapisz_INIExecute();
    m_modified = false;
    return true;
}

void TFOblivionMain::INIToTreeView()
{
    const QString error = IniFileIo::load(m_iniFilePath, *m_document);
    if (!error.isEmpty())
        UserPrompts::instance().warning(error);
}

void TFOblivionMain::ReloadActiveFile()
{
    m_descriptionController->TabelaOpisowKluczy();
    INIToTreeView();
    UpdateState(7);
}

void TFOblivionMain::CzytajZANTIXIniExecute()
{
    FileDialogRequest request;
    request.title = Settings::instance().messages().text(10);
    request.directory = QFileInfo(m_iniFilePath).absolutePath();
    if (m_iniFilePath.isEmpty())
        request.directory.clear();
    request.filters = iniFileFilters();
    request.defaultSuffix = QStringLiteral("ini");
    const QString chosen = UserPrompts::instance().openFileName(request);
    // Opening another file never drops unsaved changes without asking.
    if (!chosen.isEmpty() && mayReplaceTree()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_currentExePath.clear();
        setIniFilePath(chosen.trimmed());
        INIToTreeView();
        QApplication::restoreOverrideCursor();
        m_modified = false;
        setGame(QFileInfo(m_iniFilePath).fileName(), QString());
        UpdateState(0);
    }
    UpdateState(7);
}

bool TFOblivionMain::Zapisz_INIExecute()
{
    const QFileInfo current(m_iniFilePath);
    FileDialogRequest request;
    request.title = Settings::instance().messages().text(24);
    request.directory = m_iniFilePath.isEmpty() ? QString() : current.absolutePath();
    request.fileName = current.fileName();
    request.filters = iniFileFilters();
    request.defaultSuffix = QStringLiteral("ini");
    const QString chosen = UserPrompts::instance().saveFileName(request);
    if (chosen.isEmpty())
        return false;

    const QString target = IniFileIo::savePath(chosen);
    if (target != m_iniFilePath) {
        // Later saves write the new file, so the path panel and the caption name it, as after
        // opening it.
        setIniFilePath(target);
        setGame(QFileInfo(target).fileName(), QString());
        UpdateState(0);
    }
    if (QFileInfo::exists(m_iniFilePath) &&
        !UserPrompts::instance().question(Settings::instance().messages().text(6))) {
        m_modified = true;
        return false;
    }
    const QString error = IniFileIo::save(*m_document, m_iniFilePath);
    if (!error.isEmpty()) {
        UserPrompts::instance().warning(error);
        return false;
    }
    m_modified = false;
    return true;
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
        QPalette palette = m_tree->palette();
        palette.setColor(QPalette::Base, *colour);
        m_tree->setPalette(palette);
    }
}

void TFOblivionMain::OProgramieExecute()
{
    if (!m_aboutBox)
        m_aboutBox = new TAboutBox(this);
    UserPrompts::instance().execDialog(*m_aboutBox);
}

void TFOblivionMain::Zakocz1Click()
{
    close();
}

bool TFOblivionMain::confirmClose()
{
    // A key still being edited is a change too; written back, it sets Modified.
    if (!m_documentController->keyEditor()->settleUnwrittenEdit())
        return false;
    if (!m_modified)
        return true;
    if (!m_closeDialog)
        m_closeDialog = new TZAnulujClose(this);
    switch (UserPrompts::instance().execDialog(*m_closeDialog)) {
    case TZAnulujClose::SaveAndQuit:
        if (!UserPrompts::instance().question(Settings::instance().messages().text(20)))
            return true;
        // A cancelled or failed save keeps the window open.
        return Zapisz_INIExecute();
    case TZAnulujClose::Quit:
        return true;
    default:
        return false;
    }
}

bool TFOblivionMain::event(QEvent *event)
{
    // Hints reach the status bar only while they are wanted there; the panels keep their texts.
    if (event->type() == QEvent::StatusTip && !m_autoHint)
        return true;
    return QMainWindow::event(event);
}

void TFOblivionMain::closeEvent(QCloseEvent *event)
{
    if (!m_closeConfirmed && !confirmClose()) {
        event->ignore();
        return;
    }
    m_closeConfirmed = true;
    // A description typed in the memo is written before the tables close with the window.
    m_descriptionController->postPendingEdit();
    Settings &settings = Settings::instance();
    const bool stored =
        storeGeometryInSettings() && settings.writeActiveGame(settings.activeGame());
    if (!stored)
        UserPrompts::instance().warning(QStringLiteral("Nie zapisano ustawień programu: ") +
                                        settings.errorString());
    event->accept();
}

void TFOblivionMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    UpdateState(0);
    m_tree->setFocus();
    m_pathPanel->setText(QDir::toNativeSeparators(m_iniFilePath));
}

void TFOblivionMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeDifferencesPanel();
}

void TFOblivionMain::placeDifferencesPanel()
{
    // The differences panel keeps inside the tree area whatever the window's size.
    m_diffPanel->setGeometry(m_diffPanel->x(), 10, m_diffPanel->width(),
                             qMax(0, m_treeArea->height() - 10));
}

void TFOblivionMain::mouseDoubleClickEvent(QMouseEvent *event)
{
    QMainWindow::mouseDoubleClickEvent(event);
    OProgramieExecute();
}

bool TFOblivionMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_treeArea && event->type() == QEvent::Resize)
        placeDifferencesPanel();
    if (watched->objectName() == QStringLiteral("ImageWWW") &&
        event->type() == QEvent::MouseButtonRelease)
        Shell::openAddress(QUrl(TAboutBox::webPage()));
    return QMainWindow::eventFilter(watched, event);
}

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
        frame.setSize(frame.size().boundedTo(desktop.size().expandedTo(geometry().size())));
        if (!desktop.intersects(frame))
            frame.moveTopLeft(geometry().topLeft());
    }
    setGeometry(frame);
    if (stored.descriptionHeight && *stored.descriptionHeight > 0)
        m_splitter->setSizes({qMax(1, frame.height() - *stored.descriptionHeight),
                              qMin(*stored.descriptionHeight, frame.height())});
}

bool TFOblivionMain::storeGeometryInSettings()
{
    const QRect frame = normalGeometry();
    WindowGeometry geometry;
    geometry.left = frame.x();
    geometry.top = frame.y();
    geometry.width = frame.width();
    geometry.height = frame.height();
    geometry.descriptionHeight = m_descriptionArea->height();
    return Settings::instance().writeWindowGeometry(geometry);
}
