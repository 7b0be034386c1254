# The command line: commands on a configuration file without the window (QtCore only).
list(APPEND ZANTIX_CORE_SOURCES
    src/cli/CommandLineTexts.h
    src/cli/CommandLineTexts.cpp
    src/cli/CommandLine.h
    src/cli/CommandLine.cpp
    src/cli/FileLines.h
    src/cli/FileLines.cpp
)
