# Sources of this subsystem: logic files go to zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/games/GamePaths.h
    src/games/GamePaths.cpp
    src/games/GamesList.h
    src/games/GamesList.cpp
    src/games/GameLauncher.h
    src/games/GameLauncher.cpp
    src/games/GameFolders.h
    src/games/GameFolders.cpp
    src/games/KnownGames.h
    src/games/KnownGames.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
)
