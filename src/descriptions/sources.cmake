# Sources of this subsystem: logic files go to zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/descriptions/DescriptionTable.h
    src/descriptions/DescriptionTable.cpp
    src/descriptions/DescriptionFileCommands.h
    src/descriptions/DescriptionFileCommands.cpp
    src/descriptions/TablePairReplacement.h
    src/descriptions/TablePairReplacement.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/descriptions/DescriptionController.h
    src/descriptions/DescriptionController.cpp
    src/descriptions/DescriptionFileMenu.h
    src/descriptions/DescriptionFileMenu.cpp
    src/descriptions/TFKopieOpisow.h
    src/descriptions/TFKopieOpisow.cpp
)
