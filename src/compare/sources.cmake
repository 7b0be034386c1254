# Sources of this subsystem: logic files go to zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/compare/ProfileView.h
    src/compare/ProfileView.cpp
    src/compare/IniComparison.h
    src/compare/IniComparison.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/compare/DifferencesPanel.h
    src/compare/DifferencesPanel.cpp
    src/compare/CompareController.h
    src/compare/CompareController.cpp
)
