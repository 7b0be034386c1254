zantix_add_test(NAME tst_pathresolver SOURCES tst_pathresolver.cpp LIBS zantix_core)
