/*
 * Forwards each prompt to the script member, running an optional callback on a dialog first.
 */
#pragma once

#include "ScriptedPrompts.h"

#include <QDialog>
#include <functional>

// The scripted prompts, with a chance to type into a dialog, or click in it, before its scripted
// answer.
class DialogPrompts final : public UserPrompts
{
public:
    // The script member's constructor has already installed itself by now, so this call must come
    // after it to put the wrapper in its place.
    DialogPrompts() { UserPrompts::install(this); }
    ~DialogPrompts() override { UserPrompts::install(nullptr); }

    ScriptedPrompts script;
    std::function<void(QDialog &)> fill;

    void warning(const QString &text) override { script.warning(text); }
    bool question(const QString &text) override { return script.question(text); }
    QString openFileName(const FileDialogRequest &r) override { return script.openFileName(r); }
    QString saveFileName(const FileDialogRequest &r) override { return script.saveFileName(r); }
    std::optional<QFont> font(const QFont &initial) override { return script.font(initial); }
    std::optional<QColor> colour(const QColor &initial) override { return script.colour(initial); }
    int execDialog(QDialog &dialog) override
    {
        // Runs before the script checks the dialog, so an unexpected dialog is filled too.
        if (fill)
            fill(dialog);
        return script.execDialog(dialog);
    }
};
