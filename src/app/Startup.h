#pragma once

#include <memory>

class SingleInstance;
class TFOblivionMain;

// The program's start-up up to a shown main window, shared by main() and the start-up benchmark.
class Startup
{
public:
    Startup();
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // Needs a QApplication. Returns false, showing nothing, when another copy runs.
    bool run();
    TFOblivionMain *mainWindow() const { return m_window.get(); }

private:
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<TFOblivionMain> m_window;
};
