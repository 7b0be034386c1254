# Tests of the description table, its lookup and the description area.
zantix_add_test(NAME tst_descriptiontable SOURCES tst_descriptiontable.cpp LIBS zantix_core)
zantix_add_test(NAME tst_descriptionfiles SOURCES tst_descriptionfiles.cpp LIBS zantix_core)
zantix_add_test(NAME tst_descriptioncontroller SOURCES tst_descriptioncontroller.cpp
                LIBS zantix_test_support)
zantix_add_test(NAME tst_descriptionfilecommands SOURCES tst_descriptionfilecommands.cpp
                LIBS zantix_test_support)
zantix_add_test(NAME tst_descriptionwithoutwindow SOURCES tst_descriptionwithoutwindow.cpp
                LIBS zantix_test_support)
