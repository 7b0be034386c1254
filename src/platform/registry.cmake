# Registry, shell and case-insensitive paths.
list(APPEND ZANTIX_CORE_SOURCES
    src/platform/PathResolver.h
    src/platform/PathResolver.cpp
)
