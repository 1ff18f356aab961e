# What `cmake --install` puts in place: the program, its resources where
# ResourceFolder() looks for them (<prefix>/share/vardeno), the desktop entry,
# the icon, the project file type and the udev rules that open the cutters'
# ports to the user at the computer.
include(GNUInstallDirs)

# udev reads rules only from the system's own folder, so a /usr/local install
# names it explicitly: -DVARDENO_UDEV_RULES_DIR=/etc/udev/rules.d.
set(VARDENO_UDEV_RULES_DIR "${CMAKE_INSTALL_LIBDIR}/udev/rules.d" CACHE STRING
    "Where the udev rules for the cutters' ports are installed")

function(vardeno_add_install_rules)
    install(TARGETS vardeno RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vardeno
            PATTERN "README.md" EXCLUDE)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/vardeno.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/vardeno-mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vardeno.xml)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/128-vardeno.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME vardeno.svg)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/udev/70-vardeno-cutters.rules
            DESTINATION ${VARDENO_UDEV_RULES_DIR})
endfunction()
