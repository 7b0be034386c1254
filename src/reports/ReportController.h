#pragma once

#include "reports/ReportMessages.h"

#include <QObject>
#include <QString>

class DbfDataset;
class QWidget;
class TFRaporty;

// What a report is made from: the shown description table and the values of the session.
struct ReportSources
{
    // ActiveSet: the table the memo shows, the user's own or a loaded description file.
    DbfDataset *activeSet = nullptr;
    // With its trailing separator.
    QString programDir;
    QString reportBaseName;
    QString languageCode;
    // Tekst_Domyslny: the active language's description text.
    QString defaultText;
    QString iniFilePath;
};

// Printing the shown description table ("Drukuj") and editing the designing template ("Raport").
// Both walk ActiveSet, which moves its cursor: the caller shows the selected line's description
// again afterwards.
class ReportController final : public QObject
{
    Q_OBJECT

public:
    explicit ReportController(QWidget *window);
    ~ReportController() override;
    ReportController(const ReportController &) = delete;
    ReportController &operator=(const ReportController &) = delete;

    TFRaporty &reports() { return *m_reports; }
    void setMessages(const ReportMessages &messages);

    // ProgramDir + "LANGUAGE/" + ReportBaseName + "_" + code + ".zrt"
    static QString printingTemplate(const ReportSources &sources);
    // ProgramDir + ReportBaseName + code + ".zrt"
    static QString designingTemplate(const ReportSources &sources);

    // The table in record order through the printing template, title RT1 := IniFilePath. A
    // missing template does nothing; the table's key order is back afterwards in every case.
    // True when the table was walked (the preview shown or the dialog cancelled).
    bool DrukujIDTClick(const ReportSources &sources);
    // Opens the designing template in an editor with a preview of the table in key order; a
    // missing template does nothing. True when the editor was opened.
    bool Raport1Click(const ReportSources &sources);

private:
    QWidget *m_window;
    TFRaporty *m_reports;
};
