# The Windows program folder (cmake --install, component client) and the installer's script.
# scripts/package-windows.sh adds the libraries, plugins and QML modules the program needs and
# makes the setup program and the portable zip from that folder.

install(TARGETS tallyra RUNTIME DESTINATION . COMPONENT client)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION doc COMPONENT client)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/home/licenses/ DESTINATION doc/licenses COMPONENT client)
# An example only: a file beside the program would be read before the one in ProgramData.
install(FILES ${PROJECT_SOURCE_DIR}/src/app/tallyra-deployment.json DESTINATION doc/examples
        COMPONENT client)

# Libraries loaded by name when first used, which no import table shows.
list(JOIN TALLYRA_WINDOWS_LOADED_DLLS "\n" tallyra_loaded_dlls)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/windows/loaded-dlls.txt CONTENT "${tallyra_loaded_dlls}\n")

set(TALLYRA_INSTALLER_ICON ${CMAKE_CURRENT_LIST_DIR}/tallyra.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/installer.nsi.in ${CMAKE_BINARY_DIR}/windows/installer.nsi @ONLY)
