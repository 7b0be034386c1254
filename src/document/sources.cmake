# Sources of this subsystem: logic files go to zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/document/IniLine.h
    src/document/IniLine.cpp
    src/document/IniNode.h
    src/document/IniDocument.h
    src/document/IniDocument.cpp
    src/document/IniDocumentObserver.h
    src/document/IniTreeModel.h
    src/document/IniTreeModel.cpp
    src/document/IniFileIo.h
    src/document/IniFileIo.cpp
    src/document/SaveGuard.h
    src/document/SaveGuard.cpp
    src/document/ConfigSave.h
    src/document/ConfigSave.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
)
