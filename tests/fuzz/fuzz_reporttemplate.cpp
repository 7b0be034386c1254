// A report template: reading the file and parsing its bytes agree, and a template that is taken
// holds only finite lengths and sizes with room for a line of data.
#include "FuzzSupport.h"
#include "common/MessageTable.h"
#include "reports/ReportTemplate.h"

#include <cmath>

namespace {

// Feeds the same bytes to the parser and, through a scratch file, to the loader, and requires the
// same verdict from both. Only a taken template goes on to the checks of its lengths, fonts and
// dialog. The helpers reject NaN and infinity, which could otherwise slip through the sums and
// comparisons.
bool isFinite(double value)
{
    return std::isfinite(value);
}

// Infinity is greater than zero, so the comparison alone would let it through.
bool sane(const ReportFont &font)
{
    return isFinite(font.pointSize) && font.pointSize > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    static const MessageTable messages;
    ReportTemplate parsed;
    QString error;
    const bool taken = parseReportTemplate(bytes, parsed, messages, &error);
    Fuzz::check(taken || !error.isEmpty(), "a refused template gives no reason");

    const QString path = Fuzz::path(QStringLiteral("DescriptionKey_ENU.zrt"));
    Fuzz::writeFile(path, bytes);
    const TemplateLoad load = loadReportTemplate(path, messages);
    Fuzz::check((load.status == TemplateLoad::Status::Loaded) == taken,
                "reading the file and parsing its bytes disagree", load.error.toUtf8());
    // The fields mean something only for a taken template, so a refused one ends here.
    if (!taken)
        return 0;

    const ReportTemplate &r = parsed;
    const QSizeF page = r.pageUnits();
    const QMarginsF margins = r.marginUnits();
    for (double length :
         {page.width(), page.height(), margins.left(), margins.top(), margins.right(),
          margins.bottom(), r.titleHeight, r.lineHeight, r.footerHeight, r.key.left, r.key.width,
          r.description.left, r.description.width})
        Fuzz::check(isFinite(length) && length >= 0, "a template holds a length that is no length",
                    QByteArray::number(length));
    // Stricter than the loop above, which lets a height of zero pass.
    Fuzz::check(r.lineHeight > 0, "a template with lines of no height");
    // A page 1000 high with margins of 100 leaves 800 for title, footer and one line together.
    Fuzz::check(page.height() - margins.top() - margins.bottom() >=
                    r.titleHeight + r.footerHeight + r.lineHeight,
                "a template whose page leaves no room for a line");
    for (const ReportFont &font : {r.title.font, r.footer.font, r.key.font, r.description.font})
        Fuzz::check(sane(font), "a template with a font of no size",
                    QByteArray::number(font.pointSize));
    // With two options 0 and 1 are valid; -1 is the one value allowed that is not an index.
    Fuzz::check(r.dialog.checked >= -1 && r.dialog.checked < r.dialog.options.size(),
                "a template checks an option it does not have");
    return 0;
}
