/*
 * Splits a hint into its short and long part, then turns one of them into HTML in a single pass
 * from left to right. At each position a formatting code is tried first; whatever is not a code is
 * escaped and copied as text. A count of open spans links the codes to their closing tags, so the
 * spans in the result balance.
 */
#include "common/HintText.h"

#include <QStringList>

HintText HintText::parse(const QString &hint)
{
    HintText result;
    // Only the first bar splits: "Save|a|b" gives "Save" and "a|b". Without a bar the whole text
    // is the short hint.
    const qsizetype bar = hint.indexOf(u'|');
    if (bar < 0) {
        result.shortHint = hint;
        return result;
    }
    result.shortHint = hint.left(bar);
    result.longHint = hint.mid(bar + 1);
    return result;
}

namespace {

struct Code
{
    QStringView tag;
    QStringView open;
};

// Longest tags first, so "[BU]" is not taken for "[B]".
constexpr Code kCodes[] = {
    {u"[BLACK]", u"<span style=\"color:#000000\">"},
    {u"[NAVY]", u"<span style=\"color:#000080\">"},
    {u"[RED]", u"<span style=\"color:#ff0000\">"},
    {u"[BU]", u"<span style=\"font-weight:bold; text-decoration:underline\">"},
    {u"[B]", u"<span style=\"font-weight:bold\">"},
};

} // namespace

QString HintText::whatsThisHtml() const
{
    // "Save" and "Save|" both leave the long hint empty, so both show "Save".
    const QString &source = longHint.isEmpty() ? shortHint : longHint;
    QString html;
    // Spans opened and not yet closed. Codes nest: "[B]x[RED]y[]" counts to 2, and the "[]" writes
    // two closing tags.
    int open = 0;
    qsizetype i = 0;
    html.reserve(source.size() + 64);
    while (i < source.size()) {
        // Only a "[" can start a code; most characters are plain text.
        if (source.at(i) == u'[') {
            const QStringView rest = QStringView(source).mid(i);
            if (rest.startsWith(u"[]")) {
                // End of formatting closes every code still open.
                for (; open > 0; --open)
                    html += QStringLiteral("</span>");
                i += 2;
                continue;
            }
            const Code *matched = nullptr;
            for (const Code &code : kCodes) {
                if (rest.startsWith(code.tag)) {
                    matched = &code;
                    break;
                }
            }
            // An unknown code, or one in lower case such as "[b]", matches nothing and falls
            // through to be shown as plain text.
            if (matched) {
                html += matched->open;
                ++open;
                i += matched->tag.size();
                continue;
            }
        }
        const QChar c = source.at(i);
        if (c == u'\r') {
            // Steps onto the LF of a CR LF pair; the increment at the loop's end then passes it,
            // so the pair gives one break, not two.
            if (i + 1 < source.size() && source.at(i + 1) == u'\n')
                ++i;
            html += QStringLiteral("<br>");
        } else if (c == u'\n') {
            html += QStringLiteral("<br>");
        } else if (c == u'<') {
            html += QStringLiteral("&lt;");
        } else if (c == u'>') {
            html += QStringLiteral("&gt;");
        } else if (c == u'&') {
            html += QStringLiteral("&amp;");
        } else {
            html += c;
        }
        ++i;
    }
    // Closes what the text left open, as in "[B]x" without a "[]".
    for (; open > 0; --open)
        html += QStringLiteral("</span>");
    return html;
}
