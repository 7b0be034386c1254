# Sources of this subsystem: logic files go to zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
)
list(APPEND ZANTIX_GUI_SOURCES
)
