# Settings unit: program-wide values, message table, settings file.
list(APPEND ZANTIX_CORE_SOURCES
    src/app/MessageTable.h
    src/app/MessageTable.cpp
    src/app/Settings.h
    src/app/Settings.cpp
)
