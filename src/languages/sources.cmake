# Languages: reading language files and applying them to the windows. Logic files go to
# zantix_core (QtCore only), widget files to zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/languages/LanguageFile.h
    src/languages/LanguageFile.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/languages/Translator.h
    src/languages/Translator.cpp
    src/languages/LanguageSwitch.h
    src/languages/LanguageSwitch.cpp
)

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
