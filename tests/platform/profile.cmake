zantix_add_test(NAME tst_profilefile SOURCES tst_profilefile.cpp TestFiles.h LIBS zantix_core)
