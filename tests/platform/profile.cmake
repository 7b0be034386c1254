zantix_add_test(NAME tst_profilefile SOURCES tst_profilefile.cpp LIBS zantix_core)
zantix_add_test(NAME tst_safesave SOURCES tst_safesave.cpp LIBS zantix_core)
