#pragma once

#include "ScriptedPrompts.h"
#include "app/LinkedWindows.h"
#include "app/TFOblivionMain.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// The scratch home of a widget test: a temporary folder, scripted answers to the prompts, the
// settings unit started in that folder as if the program lay there, and the main window once
// the test makes it. A test calls start() in init() and finish() in cleanup().
class WindowFixture
{
public:
    // False when the scratch folder cannot be made.
    bool start();
    // A new main window in place of the one there was, before any language or game is applied;
    // its dialogs are built when first needed, as in the program.
    TFOblivionMain &makeWindow();
    // A new main window started as the program starts it, on roots with starter, and shown.
    TFOblivionMain &startWindow(const RegistryRoots &roots, GameLauncher::Starter starter);
    // A new main window with the file at path opened by the open command.
    TFOblivionMain &makeWindowShowing(const QString &path);
    // Closes the window, then the prompts, the settings and the folder. Returns what the prompts
    // found wrong; empty when every prompt came as scripted.
    QString finish();

    QString path(const QString &name) const { return dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedPrompts> prompts;
    // The language dialog and the report preview, built straight; before the window they go in.
    LinkedWindows windows;
    std::unique_ptr<TFOblivionMain> window;
};
