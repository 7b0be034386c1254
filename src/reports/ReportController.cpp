#include "reports/ReportController.h"

#include "descriptions/dbase/DbfDataset.h"
#include "platform/UserPrompts.h"
#include "reports/ReportRows.h"
#include "reports/ReportTemplateEditor.h"
#include "reports/TFRaporty.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

ReportController::ReportController(QWidget *window)
    : QObject(window), m_window(window), m_reports(new TFRaporty(window))
{}

ReportController::~ReportController() = default;

void ReportController::setMessages(const ReportMessages &messages)
{
    m_reports->setMessages(messages);
}

QString ReportController::printingTemplate(const ReportSources &sources)
{
    return sources.programDir + u"LANGUAGE/"_s + sources.reportBaseName + u'_' +
           sources.languageCode + u".zrt"_s;
}

QString ReportController::designingTemplate(const ReportSources &sources)
{
    return sources.programDir + sources.reportBaseName + sources.languageCode + u".zrt"_s;
}

bool ReportController::DrukujIDTClick(const ReportSources &sources)
{
    // Checked before the table is touched, so a missing template leaves everything as it was.
    if (!sources.activeSet || !sources.activeSet->isOpen() ||
        !m_reports->LoadFromFile(printingTemplate(sources)))
        return false;
    const QList<ReportRows::SourceRecord> records =
        ReportRows::readInRecordOrder(*sources.activeSet);
    m_reports->setVariables(sources.defaultText, u"0"_s);
    m_reports->setObjectText(u"RT1"_s, sources.iniFilePath);
    m_reports->ShowReport(records);
    return true;
}

bool ReportController::Raport1Click(const ReportSources &sources)
{
    const QString path = designingTemplate(sources);
    if (!QFileInfo(path).isFile())
        return false;
    // The preview marks the same descriptions as printing does; the title stays the template's.
    m_reports->setVariables(sources.defaultText, u"0"_s);
    ReportTemplateEditor editor(path, *m_reports, sources.activeSet, m_window);
    if (!editor.load())
        return false;
    UserPrompts::instance().execDialog(editor);
    return true;
}
