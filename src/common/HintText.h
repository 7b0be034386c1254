#pragma once

#include <QString>

// A control's hint: a short hint, a vertical bar and a long help text. The long text may hold
// the codes [B], [BU], [RED], [NAVY], [BLACK] and [] (end of formatting).
struct HintText
{
    QString shortHint;
    QString longHint;

    static HintText parse(const QString &hint);
    // The long hint as rich text for the what's-this help; the short hint when there is no long
    // one. Line breaks become <br>, everything else is escaped.
    QString whatsThisHtml() const;
};
