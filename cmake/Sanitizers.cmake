# TALLYRA_SANITIZE: everything built with AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/test.sh --sanitize). TALLYRA_FUZZ: the same, plus the coverage that libFuzzer
# steers by, and the fuzz targets (clang only). Any report ends the program that made it.
option(TALLYRA_SANITIZE "Build everything with ASan and UBSan" OFF)
option(TALLYRA_FUZZ "Build the fuzz targets with libFuzzer, ASan and UBSan (clang)" OFF)

if(TALLYRA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TALLYRA_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++-14")
endif()

if(TALLYRA_SANITIZE OR TALLYRA_FUZZ)
  set(tallyra_sanitizers -fsanitize=address,undefined)
  add_compile_options(${tallyra_sanitizers} -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang 14 cannot emit the function-type check in coroutines ("Cannot represent a
    # difference across sections"); every other check of -fsanitize=undefined stays.
    add_compile_options(-fno-sanitize=function)
  endif()
  if(TALLYRA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  add_link_options(${tallyra_sanitizers})
endif()
