#pragma once

#include "app/LinkedWindows.h"
#include "app/TFOblivionMain.h"
#include "languages/LanguageController.h"
#include "languages/TFVerLanguage.h"
#include "reports/ReportPreview.h"
#include "reports/TFRaporty.h"

// The windows of the program's module as their own classes; the tests build them straight
// (LinkedWindows), so the program's interfaces to them point at these.
inline TFVerLanguage &languageDialog(TFOblivionMain &window)
{
    return static_cast<TFVerLanguage &>(*window.languageController()->editor());
}

inline ReportPreview *reportPreview(TFRaporty &reports)
{
    return static_cast<ReportPreview *>(reports.preview());
}
