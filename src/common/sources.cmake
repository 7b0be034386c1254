# What every subsystem shares: logic files go to zantix_core (QtCore only), widget files to
# zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/common/GameEntry.h
    src/common/ObjectNames.h
    src/common/SessionState.h
    src/common/SessionState.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
)
