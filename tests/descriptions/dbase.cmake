# Tests of the dBASE table engine.
zantix_add_test(NAME tst_dbase SOURCES tst_dbase.cpp LIBS zantix_core)
zantix_add_test(NAME tst_dbase_interop SOURCES tst_dbase_interop.cpp LIBS zantix_core)
zantix_add_test(NAME tst_dbasememo SOURCES tst_dbasememo.cpp LIBS zantix_core)
