# Languages: reading language files and applying them to the windows. Logic files go to
# zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/languages/LanguageFile.h
    src/languages/LanguageFile.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/languages/Translator.h
    src/languages/Translator.cpp
    src/languages/LanguageSwitch.h
    src/languages/LanguageSwitch.cpp
)
