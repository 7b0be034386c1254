zantix_add_test(NAME tst_hinttext SOURCES tst_hinttext.cpp LIBS zantix_core)
zantix_add_test(NAME tst_mainwindow SOURCES tst_mainwindow.cpp LIBS zantix_test_support)
