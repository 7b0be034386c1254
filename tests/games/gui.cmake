# Tests of the games subsystem's windows.
zantix_add_test(NAME tst_nowagra SOURCES tst_nowagra.cpp LIBS zantix_gui zantix_test_support)
zantix_add_test(NAME tst_gamesmenu SOURCES tst_gamesmenu.cpp LIBS zantix_gui)
zantix_add_test(NAME tst_gamescontroller SOURCES tst_gamescontroller.cpp LIBS zantix_test_support)
zantix_add_test(NAME tst_gamesstartup SOURCES tst_gamesstartup.cpp LIBS zantix_test_support)
zantix_add_test(NAME tst_gamespickers SOURCES tst_gamespickers.cpp LIBS zantix_test_support)
zantix_add_test(NAME tst_rungame SOURCES tst_rungame.cpp LIBS zantix_test_support)
zantix_add_test(NAME tst_gamesalone SOURCES tst_gamesalone.cpp LIBS zantix_test_support)
