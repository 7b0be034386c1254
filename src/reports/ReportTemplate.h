#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class MessageTable;

// A report template: what the dialog before the report asks, the page, the bands and their fonts.
// Lengths of the bands are in units of 1/96 inch; the page is in millimetres.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 9;
    bool bold = false;
};

struct ReportTemplate
{
    static constexpr double UnitsPerInch = 96;

    // The dialog page. Its options give NrRaportu "0", "1", "2" in their order.
    struct DialogPage
    {
        QString title = QStringLiteral("Raport");
        QString group = QStringLiteral("  Wybierz ");
        QStringList options{QStringLiteral("Wszystkie"), QStringLiteral("Z tekstem"),
                            QStringLiteral("Puste pola")};
        int checked = 1;
        // The option that shows the number of lines.
        int linesOption = 2;
        QString linesLabel = QStringLiteral("n linii");
        int lines = 7;
        QString cancel = QStringLiteral("Anuluj");
        QString execute = QStringLiteral("Wykonaj");
    };

    struct TextObject
    {
        QString name;
        QString text;
        ReportFont font;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    struct Column
    {
        QString field;
        double left = 0;
        double width = 0;
        ReportFont font;
        bool frame = false;
    };

    DialogPage dialog;
    QSizeF pageSize{210, 297};
    QMarginsF margins{10, 10, 10, 10};

    double titleHeight = 34;
    TextObject title{QStringLiteral("RT1"), QString(),
                     ReportFont{QStringLiteral("Arial"), 12, true}, Qt::AlignHCenter};

    QString dataset = QStringLiteral("UwagiFr4Set");
    double lineHeight = 17;
    Column key{QStringLiteral("KLUCZ"), 0, 170, ReportFont{QStringLiteral("Arial"), 9, true},
               false};
    Column description{QStringLiteral("TEKST"), 170, 529, ReportFont{}, true};

    double footerHeight = 24;
    // "[Page]" and "[Pages]" stand for the page number and the page count.
    TextObject footer{QStringLiteral("PageNumber"), QStringLiteral("[Page]"),
                      ReportFont{QStringLiteral("Arial"), 8, false}, Qt::AlignRight};

    // The page in units, and the printable area inside the margins.
    QSizeF pageUnits() const;
    QMarginsF marginUnits() const;
};

struct TemplateLoad
{
    enum class Status
    {
        Missing,
        Loaded,
        Failed
    };
    Status status = Status::Missing;
    ReportTemplate report;
    // For Failed: the file, the line and what is wrong there.
    QString error;
};

// Reads a template; a file that does not exist is Missing, not an error. The reasons a template
// cannot be taken come from messages.
TemplateLoad loadReportTemplate(const QString &path, const MessageTable &messages);
// The template in bytes; false with "line N: reason" in *error when it cannot be taken.
bool parseReportTemplate(const QByteArray &bytes, ReportTemplate &report,
                         const MessageTable &messages, QString *error);
