#include "app/FontWarmUp.h"

#include <dlfcn.h>
#include <system_error>

FontWarmUp::FontWarmUp()
{
    // Only a library Qt already brought in is used: where Qt draws without fontconfig, nothing is
    // done. Calls of the library from two threads are safe; a race only repeats its work.
    void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return;
    using Init = int (*)();
    auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"));
    if (!init) {
        dlclose(library);
        return;
    }
    try {
        m_thread = std::thread([library, init] {
            init();
            dlclose(library);
        });
    } catch (const std::system_error &) {
        dlclose(library); // no thread to be had: the first text loads it as it always did
    }
}

void FontWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
