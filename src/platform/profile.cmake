# Windows profile (INI) files.
list(APPEND ZANTIX_CORE_SOURCES
    src/platform/ProfileNames.h
    src/platform/ProfileNames.cpp
    src/platform/ProfileFile.h
    src/platform/ProfileFile.cpp
)
# Saving a file whole or not at all.
list(APPEND ZANTIX_CORE_SOURCES
    src/platform/SafeSave.h
    src/platform/SafeSave.cpp
)
