/*
 * Sets up and tears down a widget test's surroundings; start() comes first because path() and
 * makeWindowShowing() dereference what it creates, and finish() releases it all.
 */
#include "WindowFixture.h"

#include "app/Startup.h"
#include "common/Settings.h"

bool WindowFixture::start()
{
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return false;
    prompts = std::make_unique<ScriptedPrompts>();
    Settings::instance().initialize(path(QStringLiteral("zantix_ini")));
    return true;
}

TFOblivionMain &WindowFixture::makeWindow()
{
    // Assignment alone would construct the new window while the old one still lived, both on the
    // same windows.
    window.reset();
    window = std::make_unique<TFOblivionMain>(windows);
    return *window;
}

TFOblivionMain &WindowFixture::startWindow(const RegistryRoots &roots,
                                           GameLauncher::Starter starter)
{
    window.reset();
    window = Startup::buildMainWindow(windows, roots, std::move(starter));
    window->show();
    return *window;
}

TFOblivionMain &WindowFixture::makeWindowShowing(const QString &path)
{
    TFOblivionMain &shown = makeWindow();
    // Scripted before the command runs, or its file prompt would count as unexpected.
    prompts->answerOpenFile(path);
    shown.CzytajZANTIXIniExecute();
    return shown;
}

QString WindowFixture::finish()
{
    window.reset();
    // Read once the window is gone, so prompts raised during its destruction count too; null if
    // start() failed at the folder.
    const QString problems = prompts ? prompts->problems() : QString();
    prompts.reset();
    Settings::instance().clear();
    dir.reset();
    return problems;
}
