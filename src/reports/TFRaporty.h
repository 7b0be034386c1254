#pragma once

#include "reports/ReportRows.h"
#include "reports/ReportTemplate.h"

#include <QPointer>
#include <QWidget>

class LateWindows;
class MessageTable;
class ReportViewer;
class UserPrompts;

// The report window: holds the loaded template, its variables, the dialog before the report and
// the preview. It is never shown itself.
class TFRaporty final : public QWidget
{
    Q_OBJECT

public:
    // The messages of the active language; they, the prompts and windows outlive the window.
    TFRaporty(const MessageTable &messages, UserPrompts &prompts, LateWindows &windows,
              QWidget *parent = nullptr);
    ~TFRaporty() override;

    // Replaces the template by the file's. A missing file loads nothing and says nothing; one
    // that cannot be read or taken is shown in a warning with its name and line.
    bool LoadFromFile(const QString &path);
    // Takes a template already read (the designer's text).
    void setTemplate(const ReportTemplate &report);
    const ReportTemplate &reportTemplate() const { return m_template; }

    // The report variables Tekst_Domyslny and NrRaportu.
    void setVariables(const QString &defaultText, const QString &nrRaportu);
    const QString &defaultText() const { return m_defaultText; }
    const QString &nrRaportu() const { return m_nrRaportu; }
    // The text of the title object of that name, found without regard to case; false when the
    // template has no such object and keeps its own title.
    bool setObjectText(const QString &name, const QString &text);

    // The dialog page first; then the rows of the chosen mode laid out and shown in the preview
    // in place of any earlier report. False when the dialog was cancelled.
    bool ShowReport(const QList<ReportRows::SourceRecord> &records);

    // The preview, built when first needed; nullptr, after saying why, when it cannot be.
    ReportViewer *preview();

private:
    const MessageTable &m_messages;
    UserPrompts &m_prompts;
    LateWindows &m_windows;
    ReportTemplate m_template;
    QString m_defaultText;
    QString m_nrRaportu = QStringLiteral("0");
    // The preview as a widget, which may go with its parent, and as the viewer this window uses.
    QPointer<QWidget> m_previewWindow;
    ReportViewer *m_preview = nullptr;
};
