/*
 * Turns the comparison menu items and the differences panel into one flow. A command settles on a
 * second path, compareWith reads both files from disk into ProfileView objects, IniComparison
 * makes the lines and the panel shows them. A line picked in the panel leaves as a signal with its
 * key, and for copying also its value; finding and editing are left to the receivers. The dialog's
 * path stays in m_secondFilePath between comparisons, while the default file is passed on without
 * touching it.
 */
#include "compare/CompareController.h"

#include "common/DragPanel.h"
#include "common/MessageTable.h"
#include "common/SessionState.h"
#include "compare/DifferencesPanel.h"
#include "compare/IniComparison.h"
#include "compare/ProfileView.h"
#include "document/DocumentFile.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QToolButton>
#include <QTreeView>

namespace {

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

// The panel object becomes a child of widgets.diffPanel, which therefore owns it and must not be
// null. Of the actions, only compareWithDefault may be null; the other two are used unchecked.
CompareController::CompareController(SessionState &session, const DocumentFile &file,
                                     UserPrompts &prompts, const MessageTable &messages,
                                     const CompareWidgets &widgets, QObject *parent)
    : QObject(parent), m_session(session), m_file(file), m_prompts(prompts), m_messages(messages),
      m_tree(widgets.tree), m_panel(new DifferencesPanel(widgets.diffPanel, messages))
{
    setObjectName(QStringLiteral("CompareController"));
    connect(m_panel->closeButton(), &QToolButton::clicked, this, &CompareController::SBOKDiffClick);
    connect(m_panel, &DifferencesPanel::lineChosen, this, &CompareController::ListBoxDiffDblClick);
    connect(m_panel->copyValueAction(), &QAction::triggered, this,
            &CompareController::Kopiujwarto1Click);

    const std::pair<QAction *, void (CompareController::*)()> items[] = {
        {widgets.newComparison, &CompareController::CompareINIExecute},
        {widgets.showResults, &CompareController::Pokawyniki1Click},
    };
    for (const auto &[action, handler] : items) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
    if (QAction *withDefault = widgets.compareWithDefault) {
        connect(withDefault, &QAction::triggered, this,
                &CompareController::PorownajZDomyslnymClick);
        const auto enable = [withDefault](const QString &path) {
            withDefault->setEnabled(!path.isEmpty());
        };
        // The signal announces later changes only, so the file already set is applied once by
        // hand. With withDefault as context object, the connection ends when the action is
        // destroyed and the captured pointer is not used after that.
        enable(m_session.defaultConfigFile());
        connect(&m_session, &SessionState::defaultConfigFileChanged, withDefault, enable);
    }
}

bool CompareController::WskazPlikiINI()
{
    FileDialogRequest request;
    request.title = m_messages.text(MessageTable::OpenConfigTitle);
    if (!m_file.path().isEmpty())
        request.directory = QFileInfo(m_file.path()).absolutePath();
    request.filters = QStringList{QStringLiteral("*.ini (*.ini *.INI)")};
    request.defaultSuffix = QStringLiteral("ini");
    const QString chosen = m_prompts.openFileName(request);
    if (chosen.isEmpty())
        return false;
    // Assigned only after the cancel check, so a cancelled dialog leaves the earlier choice in
    // place.
    m_secondFilePath = chosen;
    return true;
}

void CompareController::CompareINIExecute()
{
    // Without an open configuration file there is nothing to compare the second one with.
    if (m_file.path().trimmed().isEmpty())
        return;
    // The result is not needed: after a cancel the earlier path is compared again, and only a run
    // in which no file was chosen yet stops at the next check.
    WskazPlikiINI();
    if (m_secondFilePath.trimmed().isEmpty())
        return;
    compareWith(m_secondFilePath);
}

void CompareController::PorownajZDomyslnymClick()
{
    if (m_file.path().trimmed().isEmpty())
        return;
    const QString path = m_session.defaultConfigFile();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_prompts.warning(m_messages.text(MessageTable::NoDefaultFile) + u' ' +
                          QDir::toNativeSeparators(path));
        return;
    }
    compareWith(path);
}

void CompareController::compareWith(const QString &path)
{
    QStringList lines;
    QString error;
    {
        // The inner block ends the wait cursor before a warning opens; otherwise the hourglass
        // would stay over the message box.
        const WaitCursor wait;
        // The error text doubles as the status: once the first file sets it, the second is not
        // read and nothing is compared, so the warning names the first failure.
        const ProfileView file1 = ProfileView::fromFile(m_file.path(), &error);
        const ProfileView file2 =
            error.isEmpty() ? ProfileView::fromFile(path, &error) : ProfileView();
        if (error.isEmpty())
            lines = IniComparison::CompareINI(file1, file2);
    }
    // A file that cannot be read is no file without keys: the list would be wrong.
    if (!error.isEmpty()) {
        // Returning here leaves the panel untouched, with the files and lines of the last
        // successful comparison.
        m_prompts.warning(error);
        return;
    }
    m_panel->setFiles(m_file.path(), path);
    m_panel->setLines(lines);
    m_panel->show();
    if (!m_panel->frame()->isHidden()) {
        m_panel->list()->setFocus(Qt::OtherFocusReason);
        // Rows count from 0, so this selects the second line. A shorter list ends up with no
        // selection, because selectRow ignores a row that does not exist.
        m_panel->selectRow(1);
    }
}

void CompareController::retranslate()
{
    m_panel->retranslate();
}

void CompareController::Pokawyniki1Click()
{
    m_panel->show();
}

void CompareController::SBOKDiffClick()
{
    // Must be read before hide(), which moves the focus out of the panel.
    const bool hadFocus = m_panel->frame()->isAncestorOf(QApplication::focusWidget());
    m_panel->frame()->hide();
    // Otherwise the focus would go to whatever follows the panel in the tab chain.
    if (hadFocus)
        m_tree->setFocus(Qt::OtherFocusReason);
}

void CompareController::ListBoxDiffDblClick()
{
    const int row = m_panel->selectedRow();
    if (row < 0)
        return;
    Q_EMIT keyFindRequested(IniComparison::keyOfLine(m_panel->lines().at(row)));
}

void CompareController::Kopiujwarto1Click()
{
    const int row = m_panel->selectedRow();
    // The context menu can also open while no line is selected, so the command says what is
    // needed.
    if (row < 0) {
        m_prompts.warning(m_messages.text(MessageTable::SelectKey));
        return;
    }
    const QString line = m_panel->lines().at(row);
    Q_EMIT keyEditRequested(IniComparison::keyOfLine(line), IniComparison::valueOfLine(line));
}
