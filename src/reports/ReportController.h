#pragma once

#include "reports/ReportMessages.h"

#include <QObject>
#include <QString>
#include <functional>

class DbfDataset;
class QAction;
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

// The widgets the reports drive.
struct ReportWidgets
{
    QWidget *window = nullptr;
    // "Drukuj" of the tree's pop-up menu.
    QAction *print = nullptr;
    // "Raport", hidden and disabled unless a language file shows it.
    QAction *design = nullptr;
};

// Printing the shown description table ("Drukuj") and editing the designing template ("Raport").
class ReportController final : public QObject
{
    Q_OBJECT

public:
    // activeSet is the dataset the memo shows; it outlives the controller.
    // shownPath names the configuration file the window shows.
    ReportController(std::function<QString()> shownPath, DbfDataset &activeSet,
                     const ReportWidgets &widgets, QObject *parent = nullptr);
    ~ReportController() override;
    ReportController(const ReportController &) = delete;
    ReportController &operator=(const ReportController &) = delete;

    TFRaporty &reports();

    // ProgramDir + "LANGUAGE/" + ReportBaseName + "_" + code + ".zrt"
    static QString printingTemplate(const ReportSources &sources);
    // ProgramDir + ReportBaseName + code + ".zrt"
    static QString designingTemplate(const ReportSources &sources);
    // From the settings and the session: the active language's code and description text.
    ReportSources sources() const;

    // The table in record order through the printing template, title RT1 := IniFilePath. A
    // missing template does nothing; the table's key order is back afterwards in every case.
    // True when the table was walked (the preview shown or the dialog cancelled).
    bool DrukujIDTClick();
    bool DrukujIDTClick(const ReportSources &sources);
    // Opens the designing template in an editor with a preview of the table in key order; a
    // missing template does nothing. True when the editor was opened.
    bool Raport1Click();
    bool Raport1Click(const ReportSources &sources);

Q_SIGNALS:
    // Before the table is read: a description typed in the memo is to be posted.
    void tableToBeRead();
    // The walk moved ActiveSet's cursor: the selected line's description is to be shown again.
    void tableRead();

private:
    ReportMessages messages() const;

    std::function<QString()> m_shownPath;
    DbfDataset &m_activeSet;
    QWidget *m_window;
    TFRaporty *m_reports = nullptr;
};
