# Compile settings every Ravelbox target links: warnings (as errors in
# developer and CI builds), paths kept out of the binaries, and, in the
# sanitizer build, ASan + UBSan.

add_library(ravelbox_options INTERFACE)
target_compile_options(ravelbox_options INTERFACE -Wall -Wextra)
target_include_directories(ravelbox_options INTERFACE ${PROJECT_SOURCE_DIR})

# A distribution builds with its own flags and a newer compiler may warn
# where ours did not: only our own builds (`make test`, CI) stop on a warning.
if(RAVELBOX_WERROR)
  target_compile_options(ravelbox_options INTERFACE -Werror)
endif()

# Reproducible builds: the source and build folders do not reach file names
# in debug data or __FILE__, so two builds in different folders give the same
# bytes. The build folder comes second so it wins where it lies inside the
# source folder.
target_compile_options(ravelbox_options INTERFACE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=./build)

# With clang the sanitizer runtimes are linked into programs only, so a
# sanitized shared library has undefined symbols until a program loads it.
# RAVELBOX_SANITIZER_RUNTIME_IN_LIBRARIES tells whether a shared library may
# still be linked with -Wl,--no-undefined.
set(RAVELBOX_SANITIZER_RUNTIME_IN_LIBRARIES ON)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (RAVELBOX_SANITIZE OR RAVELBOX_FUZZ))
  set(RAVELBOX_SANITIZER_RUNTIME_IN_LIBRARIES OFF)
endif()

if(RAVELBOX_SANITIZE)
  target_compile_options(ravelbox_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(ravelbox_options INTERFACE -fsanitize=address,undefined)
endif()

# In the fuzz build every target is instrumented for coverage, so a fuzzer
# steers by the code of the libraries it links too.
if(RAVELBOX_FUZZ)
  target_compile_options(ravelbox_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(ravelbox_options INTERFACE -fsanitize=address,undefined)
endif()

# ravelbox_add_fuzzer(name source... LIBS lib...): a libFuzzer target, built
# only with RAVELBOX_FUZZ and clang.
function(ravelbox_add_fuzzer name)
  cmake_parse_arguments(FZ "" "" "LIBS" ${ARGN})
  if(NOT RAVELBOX_FUZZ)
    return()
  endif()
  add_executable(${name} ${FZ_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ravelbox_options ${FZ_LIBS})
endfunction()
