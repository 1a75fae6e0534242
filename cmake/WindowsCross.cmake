# Cross-compiled Windows build (cmake/mingw-w64-x86_64.cmake): the tests run under Wine through
# ctest, and the libraries the client loads when first used (not from its imports) are named here
# for the deployment (scripts/package-windows.sh), which finds everything else by itself.

set(CMAKE_CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/scripts/windows/wine-run.sh)

# QLibrary names on Windows: curlapi.cpp and markdownrender.cpp.
set(TALLYRA_WINDOWS_LOADED_DLLS libcurl.dll libmd4c-html.dll)

# Qt's own texts in Chinese beside the build's programs, where the package puts them beside the
# client (scripts/windows/deploy.sh): the tests under Wine read the texts a user reads.
set(TALLYRA_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "Where Qt's .qm catalogues are")
foreach(catalogue qtbase_zh_CN.qm qtdeclarative_zh_CN.qm)
  if(EXISTS ${TALLYRA_QT_TRANSLATIONS}/${catalogue})
    file(COPY ${TALLYRA_QT_TRANSLATIONS}/${catalogue} DESTINATION ${CMAKE_BINARY_DIR}/translations)
  endif()
endforeach()
