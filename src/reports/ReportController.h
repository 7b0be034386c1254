#pragma once

#include <QObject>
#include <QString>
#include <functional>

class LateWindows;
class QAction;
class QWidget;
class Settings;
class TFRaporty;
class UserPrompts;

// What a report is made from: the shown description table and the values of the session.
struct ReportSources
{
    // ActiveSet's table: the one the memo shows, the user's own or a loaded description file;
    // empty when none is open.
    QString tablePath;
    // With its trailing separator.
    QString programDir;
    QString reportBaseName;
    QString languageCode;
    // Tekst_Domyslny: the active language's description text.
    QString defaultText;
    QString iniFilePath;
};

// Where the session's values come from; asked at each command.
struct ReportSession
{
    // The configuration file the window shows: the report's title.
    std::function<QString()> iniFilePath;
    // ReportSources::tablePath.
    std::function<QString()> tablePath;
    // Writes a description typed into the memo to its table, so that the report holds it; false
    // when it could not be written (the reason was shown), which stops the report.
    std::function<bool()> postPendingEdit;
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
    // The settings and the prompts outlive the controller.
    ReportController(const Settings &settings, UserPrompts &prompts, LateWindows &windows,
                     ReportSession session, const ReportWidgets &widgets,
                     QObject *parent = nullptr);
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

    // The table in record order through the printing template, title RT1 := IniFilePath. The
    // table is read through a dataset of the report's own, so the memo stays on its record. A
    // missing template does nothing. True when the table was read (the preview shown or the
    // dialog cancelled).
    bool DrukujIDTClick();
    bool DrukujIDTClick(const ReportSources &sources);
    // Opens the designing template in an editor with a preview of the table in key order; a
    // missing template does nothing. True when the editor was opened.
    bool Raport1Click();
    bool Raport1Click(const ReportSources &sources);

private:
    bool postPendingEdit() const;

    const Settings &m_settings;
    UserPrompts &m_prompts;
    LateWindows &m_windows;
    ReportSession m_session;
    QWidget *m_window;
    TFRaporty *m_reports = nullptr;
};
