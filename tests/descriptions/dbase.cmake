# Tests of the dBASE table engine.
zantix_add_test(NAME tst_dbase SOURCES tst_dbase.cpp LIBS zantix_core)
