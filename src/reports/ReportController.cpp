/*
 * Runs the two report commands, printing and template editing, for the description table shown in
 * the session. Each click handler first collects a fresh ReportSources from the settings and the
 * session callbacks, then passes it to the overload that does the work. Both commands check their
 * template and write any pending edit before going further, and both use the one TFRaporty that
 * reports() creates on demand. A false result means the command stopped early.
 */
#include "reports/ReportController.h"

#include "common/MessageTable.h"
#include "common/Settings.h"
#include "platform/UserPrompts.h"
#include "reports/ReportRows.h"
#include "reports/ReportTemplateEditor.h"
#include "reports/TFRaporty.h"

#include <QAction>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ReportController::ReportController(const Settings &settings, UserPrompts &prompts,
                                   LateWindows &windows, ReportSession session,
                                   const ReportWidgets &widgets, QObject *parent)
    : QObject(parent), m_settings(settings), m_prompts(prompts), m_windows(windows),
      m_session(std::move(session)), m_window(widgets.window)
{
    // Printing becomes available as soon as a controller exists to serve it. The design action
    // below is only connected, and its enabled state is left as it was.
    if (widgets.print) {
        widgets.print->setEnabled(true);
        connect(widgets.print, &QAction::triggered, this, [this] { DrukujIDTClick(); });
    }
    if (widgets.design)
        connect(widgets.design, &QAction::triggered, this, [this] { Raport1Click(); });
}

TFRaporty &ReportController::reports()
{
    // Built when first needed, so that start-up does not wait for it.
    if (!m_reports)
        m_reports = new TFRaporty(m_settings.messages(), m_prompts, m_windows, m_window);
    return *m_reports;
}

ReportController::~ReportController()
{
    // The report window belongs to the main window; without a window it is ours.
    if (!m_window)
        delete m_reports;
}

QString ReportController::printingTemplate(const ReportSources &sources)
{
    // With programDir "/opt/app/", reportBaseName "Raport" and languageCode "PL" this gives
    // "/opt/app/LANGUAGE/Raport_PL.zrt". No separator is added after programDir, so it must end
    // with one.
    return sources.programDir + u"LANGUAGE/"_s + sources.reportBaseName + u'_' +
           sources.languageCode + u".zrt"_s;
}

QString ReportController::designingTemplate(const ReportSources &sources)
{
    // The same values give "/opt/app/RaportPL.zrt" here, with no LANGUAGE folder and no
    // underscore.
    return sources.programDir + sources.reportBaseName + sources.languageCode + u".zrt"_s;
}

ReportSources ReportController::sources() const
{
    const LanguageLists &languages = m_settings.languages();
    const int language = m_settings.langActive();
    ReportSources sources;
    // Calling an empty std::function throws, so a callback that was not supplied is read as an
    // empty string. An empty tablePath then makes printing stop at its first check.
    sources.tablePath = m_session.tablePath ? m_session.tablePath() : QString();
    sources.programDir = m_settings.programDir();
    sources.reportBaseName = m_settings.reportBaseName();
    // The index may lie past the end of the loaded lists. The code and the description text then
    // both come from the built-in record, so they still belong to the same language.
    if (language < languages.count()) {
        sources.languageCode = languages.languageCodes.at(language);
        sources.defaultText = languages.languageDescriptionTexts.at(language);
    } else {
        const LanguageFields builtIn =
            Settings::parseLanguageRecord(SettingsTable::FirstLanguage.defaultValue);
        sources.languageCode = builtIn.code;
        sources.defaultText = builtIn.descriptionText;
    }
    sources.iniFilePath = m_session.iniFilePath ? m_session.iniFilePath() : QString();
    return sources;
}

bool ReportController::DrukujIDTClick()
{
    return DrukujIDTClick(sources());
}

bool ReportController::postPendingEdit() const
{
    // Without a callback there is nothing to write, which counts as success.
    return !m_session.postPendingEdit || m_session.postPendingEdit();
}

bool ReportController::DrukujIDTClick(const ReportSources &sources)
{
    // Checked before the table is touched, so a missing template leaves everything as it was.
    if (sources.tablePath.isEmpty() || !reports().LoadFromFile(printingTemplate(sources)) ||
        !postPendingEdit())
        return false;
    // The pending edit has been written by now, so this read includes it.
    int unreadable = 0;
    QString error;
    const std::optional<QList<ReportRows::SourceRecord>> records =
        ReportRows::readTable(sources.tablePath, ReportRows::Order::Record, &unreadable, &error);
    if (!records) {
        m_prompts.warning(error);
        return false;
    }
    // Once, before the preview: a box printed empty would look like a key nobody described.
    if (unreadable > 0)
        m_prompts.warning(m_settings.messages().text(MessageTable::PrintUnreadableMemos) + u' ' +
                          QString::number(unreadable));
    reports().setVariables(sources.defaultText, u"0"_s);
    reports().setObjectText(u"RT1"_s, sources.iniFilePath);
    reports().ShowReport(*records);
    return true;
}

bool ReportController::Raport1Click()
{
    return Raport1Click(sources());
}

bool ReportController::Raport1Click(const ReportSources &sources)
{
    const QString path = designingTemplate(sources);
    // The template is checked first, so that a missing one does not cause the edit to be written.
    if (!QFileInfo(path).isFile() || !postPendingEdit())
        return false;
    // The preview marks the same descriptions as printing does; the title stays the template's.
    reports().setVariables(sources.defaultText, u"0"_s);
    ReportTemplateEditor editor(path, reports(), sources.tablePath, m_settings.messages(),
                                m_prompts, m_window);
    // The result tells whether the template loaded, whatever the user then does in the dialog.
    const bool opened = editor.load();
    if (opened)
        m_prompts.execDialog(editor);
    return opened;
}
