# Compile settings every Ravelbox target links: warnings as errors and,
# in the sanitizer build, ASan + UBSan.

add_library(ravelbox_options INTERFACE)
target_compile_options(ravelbox_options INTERFACE -Wall -Wextra -Werror)
target_include_directories(ravelbox_options INTERFACE ${PROJECT_SOURCE_DIR})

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
