# Sources of this subsystem: logic files go to zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/descriptions/DescriptionTable.h
    src/descriptions/DescriptionTable.cpp
    src/descriptions/DescriptionFileCommands.h
    src/descriptions/DescriptionFileCommands.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/descriptions/DescriptionController.h
    src/descriptions/DescriptionController.cpp
)
