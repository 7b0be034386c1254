# Platform stand-ins: logic files go to zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/platform/CodePage.h
    src/platform/CodePage.cpp
    src/platform/PlatformTexts.h
    src/platform/PlatformTexts.cpp
    src/platform/SingleInstance.h
    src/platform/SingleInstance.cpp
    src/platform/HandOver.h
    src/platform/HandOver.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/platform/UserPrompts.h
    src/platform/RealPrompts.h
    src/platform/RealPrompts.cpp
)
