zantix_add_test(NAME tst_hinttext SOURCES tst_hinttext.cpp LIBS zantix_core)
