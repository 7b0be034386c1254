zantix_add_test(NAME tst_settings SOURCES tst_settings.cpp ../platform/TestFiles.h LIBS zantix_core)
