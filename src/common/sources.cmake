# What every subsystem shares: logic files go to zantix_core (QtCore only), widget files to
# zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/common/GameEntry.h
    src/common/MessageTable.h
    src/common/MessageTable.cpp
    src/common/Settings.h
    src/common/Settings.cpp
    src/common/HintText.h
    src/common/HintText.cpp
    src/common/ObjectNames.h
    src/common/SessionState.h
    src/common/SessionState.cpp
    src/common/QtTranslations.h
    src/common/QtTranslations.cpp
    src/common/LateWindows.h
)
list(APPEND ZANTIX_GUI_SOURCES
    src/common/WidgetHints.h
    src/common/WidgetHints.cpp
    src/common/DragPanel.h
    src/common/DragPanel.cpp
    src/common/AccessibleTexts.h
    src/common/AccessibleTexts.cpp
    src/common/ElidedLabel.h
    src/common/ElidedLabel.cpp
    src/common/LazyIcon.h
    src/common/LazyIcon.cpp
    src/common/DrawnIcon.h
    src/common/DrawnIcon.cpp
)
# Only the language dialog uses it: in the window module (see CMakeLists.txt).
list(APPEND ZANTIX_WINDOWS_SOURCES
    src/common/FileNameEdit.h
    src/common/FileNameEdit.cpp
)
