/*
 * Runs a report from template to preview window. A template comes in through LoadFromFile or
 * setTemplate, the title and variables are then adjusted, and ShowReport asks for the mode, builds
 * the rows, lays them out and hands the document to the viewer. Set the title text after the
 * template, because a new template brings its own title.
 */
#include "reports/TFRaporty.h"

#include "common/LateWindows.h"
#include "common/MessageTable.h"
#include "languages/Translator.h"
#include "platform/UserPrompts.h"
#include "reports/ReportDialogPage.h"
#include "reports/ReportDocument.h"
#include "reports/ReportViewer.h"

#include <QDir>

using namespace Qt::StringLiterals;

TFRaporty::TFRaporty(const MessageTable &messages, UserPrompts &prompts, LateWindows &windows,
                     QWidget *parent)
    : QWidget(parent, Qt::Window), m_messages(messages), m_prompts(prompts), m_windows(windows)
{
    setObjectName(u"FRaporty"_s);
    setWindowTitle(u"Raport"_s);
    setWindowState(Qt::WindowMaximized);
    Translator::translateNewWindow(this);
}

TFRaporty::~TFRaporty()
{
    // The preview is not a child of this window, so it is deleted here. If it has already gone
    // with its parent, the QPointer is null and the delete does nothing.
    delete m_previewWindow;
}

bool TFRaporty::LoadFromFile(const QString &path)
{
    const TemplateLoad load = loadReportTemplate(path, m_messages);
    if (load.status == TemplateLoad::Status::Failed)
        m_prompts.warning(load.error + u"\r"_s +
                          m_messages.text(MessageTable::ReportTemplateUnreadable));
    // Printing in a language without a template of its own would otherwise do nothing.
    if (load.status == TemplateLoad::Status::Missing)
        m_prompts.warning(m_messages.text(MessageTable::ReportTemplateMissing) + u' ' +
                          QDir::toNativeSeparators(path));
    if (load.status != TemplateLoad::Status::Loaded)
        return false;
    // Reached after a successful load; on failure the template held before stays in use.
    m_template = load.report;
    return true;
}

void TFRaporty::setTemplate(const ReportTemplate &report)
{
    m_template = report;
}

// The mode given here lasts until a dialog is accepted in ShowReport, which stores the user's
// choice over it.
void TFRaporty::setVariables(const QString &defaultText, const QString &nrRaportu)
{
    m_defaultText = defaultText;
    m_nrRaportu = nrRaportu;
}

// Looks at the title alone: with the default template "rt1" matches RT1, while the footer's name
// gives false.
bool TFRaporty::setObjectText(const QString &name, const QString &text)
{
    if (m_template.title.name.compare(name, Qt::CaseInsensitive) != 0)
        return false;
    m_template.title.text = text;
    return true;
}

ReportViewer *TFRaporty::preview()
{
    // The QPointer is the one to test: it turns null when the preview is destroyed elsewhere,
    // while m_preview would keep its old address. A preview lost that way is built anew on the
    // next call.
    if (!m_previewWindow) {
        // A window of its own beside the main window, not a child of this hidden one. It
        // translates itself from the active language when made.
        m_preview = m_windows.newReportPreview(m_messages, m_prompts, parentWidget());
        m_previewWindow = m_preview ? &m_preview->previewWindow() : nullptr;
    }
    return m_previewWindow ? m_preview : nullptr;
}

bool TFRaporty::ShowReport(const QList<ReportRows::SourceRecord> &records)
{
    // Before the dialog: without a preview the report would go nowhere.
    ReportViewer *viewer = preview();
    if (!viewer)
        return false;
    ReportDialogPage dialog(m_template.dialog, parentWidget());
    if (m_prompts.execDialog(dialog) != QDialog::Accepted)
        return false;
    // Stored after acceptance, so a cancelled dialog leaves the earlier mode in nrRaportu().
    m_nrRaportu = dialog.nrRaportu();
    ReportRows::Options options;
    options.nrRaportu = m_nrRaportu;
    options.defaultText = m_defaultText;
    options.lines = dialog.lines();
    auto document = std::make_shared<const ReportDocument>(ReportDocument::layOut(
        m_template, m_template.title.text, ReportRows::build(records, options)));
    // Set before the window is shown, so that it does not come up with the previous report.
    viewer->setDocument(std::move(document));
    QWidget &window = viewer->previewWindow();
    window.showMaximized();
    window.raise();
    window.activateWindow();
    return true;
}
