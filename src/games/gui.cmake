# Windows of the games subsystem: the game entry dialog, the "Gra" menu and their controller.
list(APPEND ZANTIX_GUI_SOURCES
    src/games/TFNowaGra.h
    src/games/TFNowaGra.cpp
    src/games/TFWyborInstalacji.h
    src/games/TFWyborInstalacji.cpp
    src/games/GamesMenu.h
    src/games/GamesMenu.cpp
    src/games/GamesController.h
    src/games/GamesController.cpp
)
