# Tests of the games subsystem's windows.
zantix_add_test(NAME tst_nowagra SOURCES tst_nowagra.cpp LIBS zantix_gui zantix_test_support)
