# Cross-compiled Windows build (cmake/mingw-w64-x86_64.cmake): the tests run under Wine through
# ctest, and the libraries the client loads when first used (not from its imports) are named here
# for the deployment (scripts/package-windows.sh), which finds everything else by itself.

set(CMAKE_CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/scripts/windows/wine-run.sh)

# QLibrary names on Windows: curlapi.cpp and markdownrender.cpp.
set(TALLYRA_WINDOWS_LOADED_DLLS libcurl.dll libmd4c-html.dll)
