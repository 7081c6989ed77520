# Installation rules: the binary, the desktop entry, icons, example settings.
# Nothing goes into the catalogue's folder or over the installation's own settings and
# credentials files: they belong to the user and outlive the program.
include(GNUInstallDirs)

install(TARGETS kadrumel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kadrumel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${KADRUMEL_ICON_SIZES})
    install(FILES ${KADRUMEL_ICON_DIR}/${size}x${size}/apps/kadrumel.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(examples_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/Base.ini.example.in ${examples_dir}/Base.ini.example @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/Credenciais.ini.example.in
               ${examples_dir}/Credenciais.ini.example @ONLY)
set(KADRUMEL_EXAMPLES_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kadrumel/examples)
install(FILES ${examples_dir}/Base.ini.example DESTINATION ${KADRUMEL_EXAMPLES_DESTINATION})
# The example holds Firebird's well-known default password, no secret of anyone's: readable by
# all, like the rest of the documentation. The copy a user fills in is kept private.
install(FILES ${examples_dir}/Credenciais.ini.example DESTINATION ${KADRUMEL_EXAMPLES_DESTINATION})
