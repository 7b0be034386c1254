# An FHS tree: the program in bin, its shipped files in share/zantix_ini, and what the desktop
# reads (entry, icons, file type, AppStream metadata); cpack makes the Debian package of it.
include(GNUInstallDirs)
set(zantix_data ${CMAKE_SOURCE_DIR}/data)
# Debian names the documentation folder after the package, which cannot hold "_".
set(zantix_package zantix-ini)
set(zantix_docdir ${CMAKE_INSTALL_DATADIR}/doc/${zantix_package})

install(TARGETS zantix_ini RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module, where the installed program looks for it (see CMakeLists.txt).
install(TARGETS zantix_windows LIBRARY DESTINATION ${ZANTIX_WINDOWS_INSTALL_DIR})
install(DIRECTORY ${zantix_data}/LANGUAGE/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zantix_ini/LANGUAGE)
install(DIRECTORY ${zantix_data}/DESCRIPTIONS/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zantix_ini/DESCRIPTIONS)
install(FILES ${zantix_data}/desktop/zantix_ini.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${zantix_data}/desktop/zantix_ini.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${zantix_data}/desktop/icons/${size}x${size}/zantix_ini.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${zantix_data}/desktop/zantix_ini.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zantix_ini.xml)
install(FILES ${zantix_data}/desktop/org.example.zantix_ini.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${zantix_data}/debian/copyright DESTINATION ${zantix_docdir})

# The manual page and the changelog are read compressed; gzip -n leaves out the time, so the same
# sources give the same package.
configure_file(${zantix_data}/man/zantix_ini.1.in ${CMAKE_BINARY_DIR}/packaging/zantix_ini.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/zantix_ini.1.gz
                   COMMAND gzip -9nkf zantix_ini.1
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/zantix_ini.1
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E copy ${zantix_data}/debian/changelog changelog
                   COMMAND gzip -9nkf changelog
                   DEPENDS ${zantix_data}/debian/changelog
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging VERBATIM)
add_custom_target(zantix_compressed_docs ALL
                  DEPENDS ${CMAKE_BINARY_DIR}/packaging/zantix_ini.1.gz
                          ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/zantix_ini.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${zantix_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${zantix_package})
set(CPACK_PACKAGE_VENDOR "ZANTIX_INI team")
set(CPACK_PACKAGE_CONTACT "ZANTIX_INI team <zantix-ini@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of the INI and CFG configuration files of games")
# Debian shows the long description as it is: lines kept under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "ZANTIX_INI shows a game's configuration file as a tree of sections and their
lines, edits keys with a check of the value, keeps a description for every key
per game and language, compares two files key by key and starts the active
game through Steam, Proton or Wine. It is tuned to Oblivion; Morrowind and
Fallout 3 are known by name. The interface is Polish or English, following the
system's language at the first start, and the well-known keys of Oblivion.ini
come with descriptions in both.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zantix-ini.example.org/")
# The libraries the program links decide the dependencies, with the versions they need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time, so no library shows it: Qt's own texts (buttons, file dialogs) in Polish.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# No maintainer scripts: the file triggers of the MIME, desktop and icon databases pick up the
# files on install and removal.
include(CPack)
