# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads, needed by std::thread
# and Qt). Used for the Windows toolchain's own libraries (scripts/windows/toolchain.sh) and for the
# client. The libraries live in TALLYRA_WIN64_PREFIX (environment or cache; default
# ~/.cache/tallyra/win64); Qt's host tools (moc, rcc, qmlcachegen, qsb, ...) are the Linux ones.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_SYSTEM_VERSION 10.0)

set(_tallyra_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_tallyra_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_tallyra_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_tallyra_triplet}-windres)
set(CMAKE_AR ${_tallyra_triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_tallyra_triplet}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT TALLYRA_WIN64_PREFIX)
  if(DEFINED ENV{TALLYRA_WIN64_PREFIX})
    set(TALLYRA_WIN64_PREFIX "$ENV{TALLYRA_WIN64_PREFIX}")
  else()
    set(TALLYRA_WIN64_PREFIX "$ENV{HOME}/.cache/tallyra/win64")
  endif()
endif()
# try_compile projects read this file again: hand them the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TALLYRA_WIN64_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_tallyra_triplet} "${TALLYRA_WIN64_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${TALLYRA_WIN64_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's tools run on the build machine: Debian's Qt of the same version.
if(NOT QT_HOST_PATH)
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
