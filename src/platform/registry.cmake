# Registry, shell and case-insensitive paths; ShellGui is the one piece that needs QtGui.
list(APPEND ZANTIX_CORE_SOURCES
    src/platform/PathResolver.h
    src/platform/PathResolver.cpp
    src/platform/WineRegistryFile.h
    src/platform/WineRegistryFile.cpp
    src/platform/WinePrefix.h
    src/platform/WinePrefix.cpp
    src/platform/SteamLibrary.h
    src/platform/SteamLibrary.cpp
    src/platform/Registry.h
    src/platform/Registry.cpp
    src/platform/LauncherInstalls.h
    src/platform/LauncherInstalls.cpp
    src/platform/Shell.h
    src/platform/Shell.cpp
    src/platform/LaunchWatch.h
    src/platform/LaunchWatch.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/platform/ShellGui.h
    src/platform/ShellGui.cpp
)
