# Sources of the application shell: logic files go to zantix_core, widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/app/HintText.h
    src/app/HintText.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/app/WidgetHints.h
    src/app/WidgetHints.cpp
    src/app/TAboutBox.h
    src/app/TAboutBox.cpp
    src/app/TZAnulujClose.h
    src/app/TZAnulujClose.cpp
    src/app/TFOblivionMain.h
    src/app/TFOblivionMain.cpp
    src/app/TFOblivionMainUi.cpp
    src/app/Startup.h
    src/app/Startup.cpp
)
