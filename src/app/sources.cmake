# The top floor: start-up, the main window and its own dialogs (widgets, zantix_gui).
list(APPEND ZANTIX_GUI_SOURCES
    src/app/TAboutBox.h
    src/app/TAboutBox.cpp
    src/app/TZAnulujClose.h
    src/app/TZAnulujClose.cpp
    src/app/TFOblivionMain.h
    src/app/TFOblivionMain.cpp
    src/app/TFOblivionMainUi.cpp
    src/app/Startup.h
    src/app/Startup.cpp
    src/app/FontWarmUp.h
    src/app/FontWarmUp.cpp
    src/app/ModuleWindows.h
    src/app/ModuleWindows.cpp
)
# The entry of the window module, which builds its windows straight.
list(APPEND ZANTIX_WINDOWS_SOURCES
    src/app/LinkedWindows.h
    src/app/LinkedWindows.cpp
)
