#pragma once

#include "games/GameLauncher.h"
#include "platform/Registry.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class FontWarmUp;
class HandOver;
class LateWindows;
class ModuleWindows;
class SingleInstance;
class TFOblivionMain;

// The program's start-up up to a shown main window, shared by main() and the start-up benchmark.
class Startup
{
public:
    // fonts: the warm-up main() started, waited for before the window lays out its first text.
    explicit Startup(FontWarmUp *fonts = nullptr);
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // Needs a QApplication. Returns false, showing nothing, when another copy runs; a file named
    // on the command line is handed to that copy.
    bool run();
    // The second start could not hand its file to the running copy.
    bool handOverFailed() const { return m_handOverFailed; }
    // The file named on a command line, made absolute; empty when none is.
    static QString fileToOpen(const QStringList &arguments);
    // "--default-language": the built-in texts, whatever language is active.
    static bool startsWithBuiltInTexts(const QStringList &arguments);
    // The main window as the program starts it, not yet shown: the active language applied (the
    // built-in texts kept when builtInTexts is set), then the games list, the known-games check
    // and the start-up game choice on roots. The program and its tests build it only so; the
    // program hands it the windows of its module, the tests their own straight-built ones.
    // beforeText runs before the window makes its first widget that lays out text.
    static std::unique_ptr<TFOblivionMain>
    buildMainWindow(LateWindows &windows, const RegistryRoots &roots, GameLauncher::Starter starter,
                    bool builtInTexts = false, const std::function<void()> &beforeText = {});

private:
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<HandOver> m_handOver;
    FontWarmUp *m_fonts;
    bool m_handOverFailed = false;
    // Before the window, which holds windows built by it.
    std::unique_ptr<ModuleWindows> m_windows;
    std::unique_ptr<TFOblivionMain> m_window;
};
