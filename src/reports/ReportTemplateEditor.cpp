/*
 * Lets the user edit a template as plain text, try it out and store it. The constructor builds an
 * empty editor, so load() has to be called to fill it from the file. Preview parses the text in
 * the editor, not the file, and passes the result with the table's records to the shared
 * TFRaporty; save writes the same text back. Each of the three reports its own failure through the
 * prompts and returns false.
 */
#include "reports/ReportTemplateEditor.h"

#include "common/MessageTable.h"
#include "platform/SafeSave.h"
#include "platform/UserPrompts.h"
#include "reports/ReportRows.h"
#include "reports/TFRaporty.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ReportTemplateEditor::ReportTemplateEditor(const QString &path, TFRaporty &reports,
                                           const QString &tablePath, const MessageTable &messages,
                                           UserPrompts &prompts, QWidget *parent)
    : QDialog(parent), m_path(path), m_reports(reports), m_tablePath(tablePath),
      m_messages(messages), m_prompts(prompts)
{
    setObjectName(u"ReportDesigner"_s);
    setWindowTitle(u"Raport - "_s + QDir::toNativeSeparators(path));
    resize(800, 700);
    auto *layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"DesignerText"_s);
    m_text->setAccessibleName(u"Szablon raportu"_s);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_text);
    auto *buttons = new QHBoxLayout;
    auto *show = new QPushButton(u"Podgląd"_s, this);
    show->setObjectName(u"BPodglad"_s);
    auto *store = new QPushButton(u"Zapisz"_s, this);
    store->setObjectName(u"BZapisz"_s);
    auto *close = new QPushButton(u"Zamknij"_s, this);
    close->setObjectName(u"BZamknij"_s);
    buttons->addWidget(show);
    buttons->addStretch();
    buttons->addWidget(store);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The slots drop the bool results, since the methods have already told the user what went
    // wrong.
    connect(show, &QPushButton::clicked, this, [this] { preview(); });
    connect(store, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The bytes are taken as UTF-8, matching what preview() and save() produce. When the file cannot
// be opened, the editor keeps its text and its modified mark.
bool ReportTemplateEditor::load()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompts.warning(QDir::toNativeSeparators(m_path) + u": \r"_s + file.errorString());
        return false;
    }
    m_text->setPlainText(QString::fromUtf8(file.readAll()));
    m_text->document()->setModified(false);
    return true;
}

bool ReportTemplateEditor::preview()
{
    ReportTemplate report;
    QString error;
    // Parsed before the table is read, so a mistake in the template is reported without touching
    // the data, and the report window keeps its earlier template.
    if (!parseReportTemplate(m_text->toPlainText().toUtf8(), report, m_messages, &error)) {
        m_prompts.warning(QDir::toNativeSeparators(m_path) + u": "_s + error + u"\r"_s +
                          m_messages.text(MessageTable::ReportTemplateUnreadable));
        return false;
    }
    QList<ReportRows::SourceRecord> records;
    if (!m_tablePath.isEmpty()) {
        QString error;
        // No counter is passed, so memos that cannot be read print as empty texts without a
        // message here.
        std::optional<QList<ReportRows::SourceRecord>> read =
            ReportRows::readTable(m_tablePath, ReportRows::Order::Key, nullptr, &error);
        if (!read) {
            m_prompts.warning(error);
            return false;
        }
        records = std::move(*read);
    }
    // The edited template stays in the report window afterwards, even when its dialog is cancelled
    // and this returns false. It also replaces any title text set there earlier.
    m_reports.setTemplate(report);
    return m_reports.ShowReport(records);
}

bool ReportTemplateEditor::save()
{
    // The text is written as typed, without being parsed first. An empty reason means success;
    // otherwise the document keeps its modified mark.
    const QString reason = SafeSave::writeFile(m_path, m_text->toPlainText().toUtf8());
    if (!reason.isEmpty()) {
        m_prompts.warning(QDir::toNativeSeparators(m_path) + u": \r"_s +
                          m_messages.text(MessageTable::NotSaved) + u'\r' + reason);
        return false;
    }
    m_text->document()->setModified(false);
    return true;
}
