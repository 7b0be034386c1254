#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the program reads its
// settings and builds the window: the first text the window lays out waits for it, and on a
// machine with more than one core most of that wait goes. Ended, at the latest, by wait().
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
