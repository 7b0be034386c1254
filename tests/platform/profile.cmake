zantix_add_test(NAME tst_profilefile SOURCES tst_profilefile.cpp ReadOnlyFolder.h LIBS zantix_core)
