/*
 * Builds and tears down the surroundings of a window test, with prompts and settings ready before
 * any window exists.
 */
#include "WindowFixture.h"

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

TFOblivionMain &WindowFixture::makeWindow(bool secondaryWindows)
{
    // Destroys the old window before the new one is constructed, so the two never coexist.
    window.reset();
    window = std::make_unique<TFOblivionMain>();
    if (secondaryWindows)
        window->createSecondaryWindows();
    return *window;
}

TFOblivionMain &WindowFixture::makeWindowShowing(const QString &path)
{
    TFOblivionMain &shown = makeWindow();
    prompts->answerOpenFile(path);
    shown.CzytajZANTIXIniExecute();
    return shown;
}

QString WindowFixture::finish()
{
    window.reset();
    // Read after the window is gone, so prompts raised while it closes count too.
    const QString problems = prompts ? prompts->problems() : QString();
    prompts.reset();
    Settings::instance().clear();
    dir.reset();
    return problems;
}
