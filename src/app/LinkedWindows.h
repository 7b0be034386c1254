#pragma once

#include "common/LateWindows.h"

// The language dialog and the report preview built straight: the window module's own maker,
// and the tests', which link the windows into their executables.
class LinkedWindows final : public LateWindows
{
public:
    LanguageEditor *newLanguageEditor(UserPrompts &prompts, Settings &settings,
                                      QWidget *parent) override;
    ReportViewer *newReportPreview(const MessageTable &messages, UserPrompts &prompts,
                                   QWidget *parent) override;
};

// The window module's entry, looked up by this name when the program opens the module.
extern "C" LateWindows *zantix_late_windows();
