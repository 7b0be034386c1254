#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the program reads its
// settings and starts building the window. The window waits for it before it lays out its first
// text: loading it there too would only do the same work twice.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp() { wait(); }
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    void wait();

private:
    std::thread m_thread;
};
