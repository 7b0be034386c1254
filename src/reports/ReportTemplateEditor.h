#pragma once

#include <QDialog>

class MessageTable;
class QPlainTextEdit;
class TFRaporty;
class UserPrompts;

// A report template's text in an editor, with a preview of the table in key order and saving.
// tablePath is the table to preview; empty previews no rows.
class ReportTemplateEditor final : public QDialog
{
    Q_OBJECT

public:
    ReportTemplateEditor(const QString &path, TFRaporty &reports, const QString &tablePath,
                         const MessageTable &messages, UserPrompts &prompts,
                         QWidget *parent = nullptr);

    // Reads the file; a failure is shown.
    bool load();
    QPlainTextEdit *editor() const { return m_text; }

    // Shows the edited template in the preview; a template that cannot be taken is shown in a
    // warning with its line.
    bool preview();
    bool save();

private:
    QString m_path;
    TFRaporty &m_reports;
    QString m_tablePath;
    const MessageTable &m_messages;
    UserPrompts &m_prompts;
    QPlainTextEdit *m_text;
};
