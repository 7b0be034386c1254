zantix_add_test(NAME tst_pathresolver SOURCES tst_pathresolver.cpp LIBS zantix_core)
zantix_add_test(NAME tst_registry SOURCES tst_registry.cpp LIBS zantix_core)
zantix_add_test(NAME tst_shell SOURCES tst_shell.cpp LIBS zantix_core)
