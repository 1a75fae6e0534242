# tallyra_add_module(<target> URI <uri> [SOURCES ...] [QML_FILES ...] [RESOURCES ...] [LIBS ...])
# Declares one subsystem as a static QML module (QML compiled ahead of time) and adds it,
# with its plugin, to tallyra_core. Resources live under qrc:/qt/qml/<uri as path>/.
function(tallyra_add_module target)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;RESOURCES;LIBS;IMPORTS" ${ARGN})
  string(REPLACE "." "/" uri_path "${ARG_URI}")
  qt_add_qml_module(${target}
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
    URI ${ARG_URI}
    VERSION 1.0
    STATIC
    RESOURCE_PREFIX /qt/qml
    SOURCES ${ARG_SOURCES}
    QML_FILES ${ARG_QML_FILES}
    RESOURCES ${ARG_RESOURCES}
    IMPORTS ${ARG_IMPORTS}
  )
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC
    Qt6::Core Qt6::Gui Qt6::Network Qt6::Qml Qt6::Quick Qt6::QuickControls2
    QCoro6::Core QCoro6::Network QCoro6::Qml ${ARG_LIBS})
  target_link_libraries(tallyra_core INTERFACE ${target} ${target}plugin)
  string(REPLACE "." "_" plugin_class "${ARG_URI}")
  set_property(GLOBAL APPEND PROPERTY TALLYRA_QML_PLUGINS "${plugin_class}Plugin")
endfunction()

# Writes the header that imports every static QML plugin; include it once in each executable.
function(tallyra_write_plugin_imports)
  get_property(plugins GLOBAL PROPERTY TALLYRA_QML_PLUGINS)
  set(content "#pragma once\n#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(plugin ${plugins})
    string(APPEND content "Q_IMPORT_QML_PLUGIN(${plugin})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/tallyra_qmlplugins.h CONTENT "${content}")
  target_include_directories(tallyra_core INTERFACE ${CMAKE_BINARY_DIR}/generated)
endfunction()
