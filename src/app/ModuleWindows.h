#pragma once

#include "common/LateWindows.h"

#include <QString>
#include <QStringList>

// The program's maker of the language dialog and the report preview: opens the window module the
// first time one of them is asked for, from a fixed place relative to the executable, and keeps
// it open for the rest of the run, since its windows' code lives there. A module that is missing
// or cannot be opened is reported through the prompts at each command that needed it.
class ModuleWindows final : public LateWindows
{
public:
    explicit ModuleWindows(const QString &executableDir);

    LanguageEditor *newLanguageEditor(UserPrompts &prompts, Settings &settings,
                                      QWidget *parent) override;
    ReportViewer *newReportPreview(const MessageTable &messages, UserPrompts &prompts,
                                   QWidget *parent) override;

    // Where the module may lie, in the order they are tried: beside the executable (a build
    // tree), then the library folder of an installed program.
    static QStringList places(const QString &executableDir);

private:
    // The module's maker; nullptr, after telling the user why, when it cannot be opened.
    LateWindows *open(UserPrompts &prompts, const MessageTable &messages);

    QString m_executableDir;
    LateWindows *m_module = nullptr;
};
