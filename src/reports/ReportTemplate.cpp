/*
 * Turns the XML text of a report template into a ReportTemplate, starting from the struct's
 * built-in values so that an absent element or attribute keeps its default. loadReportTemplate
 * reads the file and hands its bytes to parseReportTemplate, which runs one forward pass of the
 * parser over a local template and then checks that the page has room for the bands. The XML
 * reader's error state is shared by the whole pass: a bad value raises an error there, the reading
 * loops stop on it, and parse turns it into the message. The caller's template is replaced after
 * both checks succeed.
 */
#include "reports/ReportTemplate.h"

#include "common/MessageTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMillimetresPerInch = 25.4;

class TemplateParser
{
public:
    TemplateParser(const QByteArray &bytes, ReportTemplate &report, const MessageTable &messages)
        : m_xml(bytes), m_report(report), m_messages(messages)
    {
        // The built-in fonts get ids, so a template can write font="key" without declaring it. The
        // entries are copies: a later font element with the id "title" changes what following
        // elements look up, not the font the title already has.
        m_fonts.insert(u"title"_s, report.title.font);
        m_fonts.insert(u"key"_s, report.key.font);
        m_fonts.insert(u"text"_s, report.description.font);
        m_fonts.insert(u"footer"_s, report.footer.font);
    }

    // True when the root element was read without an error. On false the bound template may be
    // half filled, and *error, if given, holds the line the reader had reached and the reason.
    bool parse(QString *error)
    {
        if (m_xml.readNextStartElement()) {
            if (m_xml.name() != "report"_L1)
                fail(m_messages.text(MessageTable::TemplateNotReport));
            else
                readReport();
        } else if (!m_xml.hasError()) {
            fail(m_messages.text(MessageTable::TemplateEmpty));
        }
        if (!m_xml.hasError())
            return true;
        if (error)
            *error = m_messages.text(MessageTable::TemplateLine) + u' ' +
                     QString::number(m_xml.lineNumber()) + u": "_s + m_xml.errorString();
        return false;
    }

private:
    void fail(const QString &reason)
    {
        // The first error wins: a later one raised on the way out must not replace the reason that
        // comes first in the text.
        if (!m_xml.hasError())
            m_xml.raiseError(reason);
    }

    bool ok() const { return !m_xml.hasError(); }

    // An attribute that is present but empty gives an empty string, not the fallback, so title=""
    // clears a default title. Attributes belong to the current start element and must be read
    // before the reader moves to a child or to the end tag.
    QString text(const char *name, const QString &fallback) const
    {
        const QLatin1StringView attribute(name);
        const auto attributes = m_xml.attributes();
        return attributes.hasAttribute(attribute) ? attributes.value(attribute).toString()
                                                  : fallback;
    }

    // "nan" and "inf" convert too, and pass any comparison with a minimum.
    double number(const char *name, double fallback, double minimum,
                  double maximum = std::numeric_limits<double>::max())
    {
        const QLatin1StringView attribute(name);
        const auto attributes = m_xml.attributes();
        if (!attributes.hasAttribute(attribute))
            return fallback;
        bool converted = false;
        const double value = attributes.value(attribute).toDouble(&converted);
        // The bounds themselves are allowed: with a minimum of 20, "20" passes while "19.5", "abc"
        // and an empty value fail.
        if (!converted || !std::isfinite(value) || value < minimum || value > maximum) {
            const QString written = attributes.value(attribute).toString();
            // The largest double means that no upper limit was given. Format 'f' writes the limit
            // of an int in full, as 2147483647 rather than 2.14748e+09.
            if (maximum < std::numeric_limits<double>::max())
                fail(m_messages.text(MessageTable::TemplateNoNumberRange)
                         .arg(written, QString::number(minimum), QString::number(maximum, 'f', 0),
                              attribute));
            else
                fail(m_messages.text(MessageTable::TemplateNoNumberMin)
                         .arg(written, QString::number(minimum), attribute));
            return fallback;
        }
        return value;
    }

    // Case does not matter, so "YES" is accepted. Unlike in number(), an empty value counts as an
    // absent one; any other word, "1" included, is an error.
    bool flag(const char *attribute, bool fallback)
    {
        const QString value = text(attribute, QString()).toLower();
        if (value.isEmpty())
            return fallback;
        if (value == "yes"_L1 || value == "true"_L1)
            return true;
        if (value == "no"_L1 || value == "false"_L1)
            return false;
        fail(
            m_messages.text(MessageTable::TemplateNoFlag).arg(value, QLatin1StringView(attribute)));
        return fallback;
    }

    // Fonts are resolved during the pass, so a font element must stand before the element that
    // names it. The result is a copy: declaring the same id again later leaves earlier users as
    // they were.
    ReportFont font(const ReportFont &fallback)
    {
        const QString id = text("font", QString());
        if (id.isEmpty())
            return fallback;
        const auto found = m_fonts.constFind(id);
        if (found == m_fonts.cend()) {
            fail(m_messages.text(MessageTable::TemplateNoFont).arg(id));
            return fallback;
        }
        return *found;
    }

    Qt::Alignment alignment(Qt::Alignment fallback)
    {
        const QString value = text("align", QString());
        if (value.isEmpty())
            return fallback;
        if (value == "left"_L1)
            return Qt::AlignLeft;
        if (value == "center"_L1)
            return Qt::AlignHCenter;
        if (value == "right"_L1)
            return Qt::AlignRight;
        fail(m_messages.text(MessageTable::TemplateNoAlignment).arg(value));
        return fallback;
    }

    // Raises the error without consuming the element, so the caller must return or test ok()
    // before reading on.
    void unknown()
    {
        fail(m_messages.text(MessageTable::TemplateUnknownElement).arg(m_xml.name().toString()));
    }

    // The element's own text, which must not hold other elements.
    QString content() { return m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement); }

    // readNextStartElement gives false at the end tag of the enclosing element, which ends the
    // loop. This works because each handler that succeeds consumes its own element up to the end
    // tag; one that stopped short would make its children look like children of the report. A
    // repeated section starts from the values the earlier one left.
    void readReport()
    {
        while (ok() && m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == "dialog"_L1)
                readDialog();
            else if (name == "page"_L1)
                readPage();
            else if (name == "font"_L1)
                readFont();
            else if (name == "title"_L1)
                readTitle();
            else if (name == "data"_L1)
                readData();
            else if (name == "footer"_L1)
                readFooter();
            else
                unknown();
        }
    }

    void readDialog()
    {
        ReportTemplate::DialogPage &dialog = m_report.dialog;
        dialog.title = text("title", dialog.title);
        while (ok() && m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == "group"_L1) {
                readGroup();
            } else if (name == "lines"_L1) {
                dialog.linesLabel = text("caption", dialog.linesLabel);
                // The upper limit keeps the conversion to int in range; a fraction is cut, so
                // "7.9" gives 7.
                dialog.lines =
                    int(number("value", dialog.lines, 1, std::numeric_limits<int>::max()));
                m_xml.skipCurrentElement();
            } else if (name == "cancel"_L1) {
                dialog.cancel = text("caption", dialog.cancel);
                m_xml.skipCurrentElement();
            } else if (name == "execute"_L1) {
                dialog.execute = text("caption", dialog.execute);
                m_xml.skipCurrentElement();
            } else {
                unknown();
            }
        }
    }

    // An option's position is its NrRaportu, so exactly three are required: checked="yes" on the
    // third sets checked to 2. When several options carry a flag the last one wins, and when none
    // does the earlier index stays.
    void readGroup()
    {
        ReportTemplate::DialogPage &dialog = m_report.dialog;
        dialog.group = text("caption", dialog.group);
        QStringList options;
        while (ok() && m_xml.readNextStartElement()) {
            if (m_xml.name() != "option"_L1) {
                unknown();
                return;
            }
            // Tested before the flags are read, so neither index can go beyond 2.
            if (options.size() == 3) {
                fail(m_messages.text(MessageTable::TemplateThreeOptions));
                return;
            }
            if (flag("checked", false))
                dialog.checked = int(options.size());
            if (flag("lines", false))
                dialog.linesOption = int(options.size());
            options.append(text("caption", QString()));
            m_xml.skipCurrentElement();
        }
        if (ok() && options.size() != 3)
            fail(m_messages.text(MessageTable::TemplateOptionsCount).arg(options.size()));
        if (ok())
            dialog.options = options;
    }

    // Sizes and margins are in millimetres. Whether the margins leave any room is decided after
    // the pass, when the heights of the bands are known too.
    void readPage()
    {
        m_report.pageSize = QSizeF(number("width", m_report.pageSize.width(), 20),
                                   number("height", m_report.pageSize.height(), 20));
        QMarginsF &margins = m_report.margins;
        margins =
            QMarginsF(number("left", margins.left(), 0), number("top", margins.top(), 0),
                      number("right", margins.right(), 0), number("bottom", margins.bottom(), 0));
        m_xml.skipCurrentElement();
    }

    void readFont()
    {
        const QString id = text("id", QString());
        if (id.isEmpty()) {
            fail(m_messages.text(MessageTable::TemplateFontId));
            return;
        }
        // A fresh font: a family or size left out comes from ReportFont's defaults (Arial, 9
        // points), not from an earlier font of the same id.
        ReportFont font;
        font.family = text("family", font.family);
        font.pointSize = number("size", font.pointSize, 1);
        font.bold = flag("bold", false);
        m_fonts.insert(id, font);
        m_xml.skipCurrentElement();
    }

    // Reads the children of a band, which must all be named element. With no child the object
    // keeps its text; with several, the last text wins.
    void readTextObject(const char *element, ReportTemplate::TextObject &object)
    {
        while (ok() && m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1StringView(element)) {
                unknown();
                return;
            }
            // The attributes go first because content() moves the reader to the end tag. That also
            // finishes the element, so no skipCurrentElement may follow.
            object.name = text("name", object.name);
            object.font = font(object.font);
            object.alignment = alignment(object.alignment);
            if (ok())
                object.text = content();
        }
    }

    void readTitle()
    {
        m_report.titleHeight = number("height", m_report.titleHeight, 0);
        readTextObject("text", m_report.title);
    }

    void readFooter()
    {
        m_report.footerHeight = number("height", m_report.footerHeight, 0);
        readTextObject("pageNumber", m_report.footer);
    }

    // The field attribute can confirm the column's field but not change it: for the key column
    // "klucz" is upper-cased and fits, while "TEKST" is an error. Left out, the default field
    // passes.
    void readColumn(ReportTemplate::Column &column, const char *field)
    {
        column.field = text("field", column.field).toUpper();
        if (column.field != QLatin1StringView(field)) {
            fail(m_messages.text(MessageTable::TemplateWrongField)
                     .arg(column.field, QLatin1StringView(field)));
            return;
        }
        column.left = number("left", column.left, 0);
        column.width = number("width", column.width, 1);
        column.font = font(column.font);
        column.frame = flag("frame", column.frame);
        m_xml.skipCurrentElement();
    }

    void readData()
    {
        m_report.dataset = text("dataset", m_report.dataset);
        m_report.lineHeight = number("line", m_report.lineHeight, 1);
        while (ok() && m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == "key"_L1)
                readColumn(m_report.key, "KLUCZ");
            else if (name == "description"_L1)
                readColumn(m_report.description, "TEKST");
            else
                unknown();
        }
    }

    QXmlStreamReader m_xml;
    ReportTemplate &m_report;
    const MessageTable &m_messages;
    QHash<QString, ReportFont> m_fonts;
};

// For example, a page width of 210 mm gives 210 / 25.4 * 96, about 793.7 units.
double toUnits(double millimetres)
{
    return millimetres / kMillimetresPerInch * ReportTemplate::UnitsPerInch;
}

} // namespace

QSizeF ReportTemplate::pageUnits() const
{
    return QSizeF(toUnits(pageSize.width()), toUnits(pageSize.height()));
}

QMarginsF ReportTemplate::marginUnits() const
{
    return QMarginsF(toUnits(margins.left()), toUnits(margins.top()), toUnits(margins.right()),
                     toUnits(margins.bottom()));
}

bool parseReportTemplate(const QByteArray &bytes, ReportTemplate &report,
                         const MessageTable &messages, QString *error)
{
    ReportTemplate parsed;
    TemplateParser parser(bytes, parsed, messages);
    if (!parser.parse(error))
        return false;
    const QSizeF page = parsed.pageUnits();
    const QMarginsF margins = parsed.marginUnits();
    // The height must hold both bands and at least one line. With the defaults, 297 mm is about
    // 1122.5 units; less two margins of about 37.8 that leaves about 1046.9, against 34 + 24 + 17
    // = 75 needed.
    const double height = page.height() - margins.top() - margins.bottom();
    if (page.width() - margins.left() - margins.right() < 1 ||
        height < parsed.titleHeight + parsed.footerHeight + parsed.lineHeight) {
        if (error)
            *error = messages.text(MessageTable::TemplateNoRoom);
        return false;
    }
    report = parsed;
    return true;
}

TemplateLoad loadReportTemplate(const QString &path, const MessageTable &messages)
{
    TemplateLoad load;
    QFile file(path);
    // Checked before opening, to tell an absent file from one that exists but cannot be read. A
    // directory at this path counts as Missing too.
    if (!QFileInfo(path).isFile())
        return load;
    const QString name = QDir::toNativeSeparators(path);
    if (!file.open(QIODevice::ReadOnly)) {
        load.status = TemplateLoad::Status::Failed;
        load.error = name + u": "_s + file.errorString();
        return load;
    }
    QString error;
    // On failure load.report still has its built-in values, so a caller must go by the status.
    if (!parseReportTemplate(file.readAll(), load.report, messages, &error)) {
        load.status = TemplateLoad::Status::Failed;
        load.error = name + u": "_s + error;
        return load;
    }
    load.status = TemplateLoad::Status::Loaded;
    return load;
}
