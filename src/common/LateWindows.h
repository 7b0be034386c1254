#pragma once

class LanguageEditor;
class MessageTable;
class QWidget;
class ReportViewer;
class Settings;
class UserPrompts;

// Makes the windows that need the text editor component and printing: the language dialog and
// the report preview. The program builds them in a module it opens when first needed, so that a
// start does not load those libraries; the tests build them straight.
class LateWindows
{
public:
    // Each is a new window of parent's; nullptr, after saying why, when it cannot be made.
    virtual LanguageEditor *newLanguageEditor(UserPrompts &prompts, Settings &settings,
                                              QWidget *parent) = 0;
    virtual ReportViewer *newReportPreview(const MessageTable &messages, UserPrompts &prompts,
                                           QWidget *parent) = 0;

protected:
    LateWindows() = default;
    ~LateWindows() = default;
    LateWindows(const LateWindows &) = default;
    LateWindows &operator=(const LateWindows &) = default;
};
