# Tests of the editing of the document.
zantix_add_test(NAME tst_textutilities SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_textutilities.cpp
                LIBS zantix_core)
zantix_add_test(NAME tst_keykind SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keykind.cpp
                LIBS zantix_core)
zantix_add_test(NAME tst_treesearch SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_treesearch.cpp
                LIBS zantix_core)
zantix_add_test(NAME tst_treeedits SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_treeedits.cpp
                LIBS zantix_core)
zantix_add_test(NAME tst_documentcontroller
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_documentcontroller.cpp
                LIBS zantix_test_support)
zantix_add_test(NAME tst_keyeditorlonglines
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyeditorlonglines.cpp
                LIBS zantix_test_support)
zantix_add_test(NAME tst_keyboard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyboard.cpp
                LIBS zantix_test_support)
zantix_add_test(NAME tst_gamereading SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gamereading.cpp
                LIBS zantix_core)
zantix_add_test(NAME tst_gamereadingview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gamereadingview.cpp
                LIBS zantix_test_support)
zantix_add_test(NAME tst_treehistory SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_treehistory.cpp
                LIBS zantix_test_support)
zantix_add_test(NAME tst_documentfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_documentfile.cpp
                LIBS zantix_test_support)
zantix_add_test(NAME tst_keyeditoralone SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyeditoralone.cpp
                LIBS zantix_test_support)
