# Languages: reading language files and applying them to the windows. Logic files go to
# zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/languages/LanguageFile.h
    src/languages/LanguageFile.cpp
    src/languages/LanguageRecords.h
    src/languages/LanguageRecords.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/languages/Translator.h
    src/languages/Translator.cpp
    src/languages/PropertyRules.h
    src/languages/PropertyRules.cpp
    src/languages/LanguageSwitch.h
    src/languages/LanguageSwitch.cpp
    src/languages/LanguageEditor.h
    src/languages/LanguageController.h
    src/languages/LanguageController.cpp
)
# The language dialog and what only it uses, in the window module (see CMakeLists.txt).
list(APPEND ZANTIX_WINDOWS_SOURCES
    src/languages/EditedTextFile.h
    src/languages/EditedTextFile.cpp
    src/languages/Qsci.h
    src/languages/TFVerLanguage.h
    src/languages/TFVerLanguage.cpp
    src/languages/VerFindDialog.h
    src/languages/VerFindDialog.cpp
)

# The language editor's text component.
find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h PATH_SUFFIXES qt6 x86_64-linux-gnu/qt6
          REQUIRED)
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 REQUIRED)
if(NOT TARGET QScintilla::QScintilla)
    add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
    set_target_properties(QScintilla::QScintilla PROPERTIES
                          IMPORTED_LOCATION ${QSCINTILLA_LIBRARY}
                          INTERFACE_INCLUDE_DIRECTORIES ${QSCINTILLA_INCLUDE_DIR})
endif()

# The shipped language files stand beside the program, in the folder it reads them from.
set(zantix_language_outputs)
foreach(language_file polish.xml english.xml)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/LANGUAGE/${language_file}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different
                               ${CMAKE_SOURCE_DIR}/data/LANGUAGE/${language_file}
                               ${CMAKE_BINARY_DIR}/LANGUAGE/${language_file}
                       DEPENDS ${CMAKE_SOURCE_DIR}/data/LANGUAGE/${language_file})
    list(APPEND zantix_language_outputs ${CMAKE_BINARY_DIR}/LANGUAGE/${language_file})
endforeach()
add_custom_target(zantix_language_files ALL DEPENDS ${zantix_language_outputs})
