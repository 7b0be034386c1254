# Windows profile (INI) files.
list(APPEND ZANTIX_CORE_SOURCES
    src/platform/ProfileFile.h
    src/platform/ProfileFile.cpp
)
