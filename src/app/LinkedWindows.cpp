/*
 * Builds both windows directly, and gives a caller that knows only the C name a way to reach their
 * maker.
 */
#include "app/LinkedWindows.h"

#include "languages/TFVerLanguage.h"
#include "reports/ReportPreview.h"

LanguageEditor *LinkedWindows::newLanguageEditor(UserPrompts &prompts, Settings &settings,
                                                 QWidget *parent)
{
    return new TFVerLanguage(prompts, settings, parent);
}

ReportViewer *LinkedWindows::newReportPreview(const MessageTable &messages, UserPrompts &prompts,
                                              QWidget *parent)
{
    return new ReportPreview(messages, prompts, parent);
}

extern "C" LateWindows *zantix_late_windows()
{
    // Built on the first call and kept, so the returned pointer stays valid.
    static LinkedWindows windows;
    return &windows;
}
