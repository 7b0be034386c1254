#include "compare/CompareController.h"

#include "app/TFOblivionMain.h"
#include "common/DragPanel.h"
#include "common/Settings.h"
#include "compare/DifferencesPanel.h"
#include "compare/IniComparison.h"
#include "compare/ProfileView.h"
#include "document/DocumentController.h"
#include "document/KeyEditorPanel.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QTreeView>

namespace {

QString message(int number)
{
    return Settings::instance().messages().text(number);
}

// The hourglass while the files are read; the cursor that was there before comes back.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

CompareController::CompareController(TFOblivionMain &window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("CompareController"));
    auto *frame = window.findChild<DragPanel *>(QStringLiteral("DragPanelDiff"));
    Q_ASSERT(frame);
    m_panel = new DifferencesPanel(frame);
    connect(m_panel->closeButton(), &QToolButton::clicked, this, &CompareController::SBOKDiffClick);
    connect(m_panel, &DifferencesPanel::lineChosen, this, &CompareController::ListBoxDiffDblClick);
    connect(m_panel->copyValueAction(), &QAction::triggered, this,
            &CompareController::Kopiujwarto1Click);

    const std::pair<const char *, void (CompareController::*)()> items[] = {
        {"Nowewyszukiwanie1", &CompareController::CompareINIExecute},
        {"Pokawyniki1", &CompareController::Pokawyniki1Click},
    };
    for (const auto &[name, handler] : items) {
        auto *action = window.findChild<QAction *>(QLatin1String(name));
        Q_ASSERT(action);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
}

bool CompareController::WskazPlikiINI()
{
    FileDialogRequest request;
    request.title = message(10);
    if (!m_window.iniFilePath().isEmpty())
        request.directory = QFileInfo(m_window.iniFilePath()).absolutePath();
    request.filters = QStringList{QStringLiteral("*.ini (*.ini *.INI)")};
    request.defaultSuffix = QStringLiteral("ini");
    const QString chosen = UserPrompts::instance().openFileName(request);
    if (chosen.isEmpty())
        return false;
    m_secondFilePath = chosen;
    return true;
}

void CompareController::CompareINIExecute()
{
    // Without an open configuration file there is nothing to compare the second one with.
    if (m_window.iniFilePath().trimmed().isEmpty())
        return;
    WskazPlikiINI();
    if (m_secondFilePath.trimmed().isEmpty())
        return;

    QStringList lines;
    QString error;
    {
        const WaitCursor wait;
        const ProfileView file1 = ProfileView::fromFile(m_window.iniFilePath(), &error);
        const ProfileView file2 =
            error.isEmpty() ? ProfileView::fromFile(m_secondFilePath, &error) : ProfileView();
        if (error.isEmpty())
            lines = IniComparison::CompareINI(file1, file2);
    }
    // A file that cannot be read is no file without keys: the list would be wrong.
    if (!error.isEmpty()) {
        UserPrompts::instance().warning(error);
        return;
    }
    m_panel->setLines(lines);
    m_panel->show();
    if (!m_panel->frame()->isHidden()) {
        m_panel->list()->setFocus(Qt::OtherFocusReason);
        m_panel->selectRow(1);
    }
}

void CompareController::Pokawyniki1Click()
{
    m_panel->show();
}

void CompareController::SBOKDiffClick()
{
    const bool hadFocus = m_panel->frame()->isAncestorOf(QApplication::focusWidget());
    m_panel->frame()->hide();
    // Otherwise the focus would go to whatever follows the panel in the tab chain.
    if (hadFocus)
        m_window.tree()->setFocus(Qt::OtherFocusReason);
}

QLineEdit *CompareController::searchBox() const
{
    return m_window.findChild<QLineEdit *>(QStringLiteral("SearchText"));
}

bool CompareController::findKeyOfLine(const QString &line)
{
    QLineEdit *box = searchBox();
    DocumentController *document = m_window.documentController();
    if (!box || !document)
        return false;
    box->setText(IniComparison::keyOfLine(line));
    // Entering the box starts the search at the tree's first line (the box's own handling).
    box->setFocus(Qt::OtherFocusReason);
    return document->searchForward();
}

void CompareController::ListBoxDiffDblClick()
{
    const int row = m_panel->selectedRow();
    if (row < 0)
        return;
    findKeyOfLine(m_panel->lines().at(row));
}

void CompareController::Kopiujwarto1Click()
{
    const int row = m_panel->selectedRow();
    if (row < 0) {
        UserPrompts::instance().warning(message(13));
        return;
    }
    const QString line = m_panel->lines().at(row);
    // The line still selected after a failed search is another key: saving the editor would
    // write the value over it.
    if (!findKeyOfLine(line))
        return;

    DocumentController *document = m_window.documentController();
    QTreeView *tree = m_window.tree();
    if (!document || !tree->selectionModel()->hasSelection())
        return;
    tree->setFocus(Qt::OtherFocusReason);
    document->TreeViewINIDblClick();
    QLineEdit *value = document->keyEditor()->valueBox();
    value->setText(IniComparison::valueOfLine(line));
    value->setFocus(Qt::OtherFocusReason);
}
