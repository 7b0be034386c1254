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
)
