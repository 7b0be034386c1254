# Editing of the document: text utilities, key kinds, search, structural edits, key editor.
list(APPEND ZANTIX_CORE_SOURCES
    src/document/TextUtilities.h
    src/document/TextUtilities.cpp
    src/document/KeyKind.h
    src/document/KeyKind.cpp
    src/document/TreeSearch.h
    src/document/TreeSearch.cpp
    src/document/TreeEdits.h
    src/document/TreeEdits.cpp
    src/document/GameReading.h
    src/document/GameReading.cpp
    src/document/GameReadingText.h
    src/document/GameReadingText.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/document/FileChangedBar.h
    src/document/FileChangedBar.cpp
    src/document/DocumentFile.h
    src/document/DocumentFile.cpp
    src/document/BackupListDialog.h
    src/document/BackupListDialog.cpp
    src/document/FileWatchController.h
    src/document/FileWatchController.cpp
    src/document/KeyEditorPanel.h
    src/document/KeyEditorPanel.cpp
    src/document/MovePanel.h
    src/document/MovePanel.cpp
    src/document/CurrentLine.h
    src/document/DocumentWidgets.h
    src/document/DocumentController.h
    src/document/DocumentController.cpp
    src/document/TreeCommands.h
    src/document/TreeCommands.cpp
    src/document/TreeHistory.h
    src/document/TreeHistory.cpp
)
