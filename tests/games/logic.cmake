# Tests of the games logic: the games list file, launching, game folders, the known-games check.
zantix_add_test(NAME tst_gameslist SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gameslist.cpp LIBS zantix_core)
zantix_add_test(NAME tst_gamefolders SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gamefolders.cpp LIBS zantix_core)
zantix_add_test(NAME tst_launch SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_launch.cpp LIBS zantix_core)
zantix_add_test(NAME tst_knowngames SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_knowngames.cpp LIBS zantix_core)
