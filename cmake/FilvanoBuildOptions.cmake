# Opt-in builds that hunt memory faults and parser crashes; the ordinary build uses neither.

# -DFILVANO_SANITIZE=address,undefined builds every target with those sanitizers; a finding stops
# the program, so a test that trips one fails.
set(FILVANO_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined")
if(FILVANO_SANITIZE)
  add_compile_options(-fsanitize=${FILVANO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${FILVANO_SANITIZE})
  if(FILVANO_SANITIZE MATCHES "undefined")
    # Qt 6.4's headers compare two empty lists with memcmp(nullptr, nullptr, 0).
    add_compile_options(-fno-sanitize=nonnull-attribute)
  endif()
endif()

# Executables of a sanitizer build carry the run's defaults (leak suppressions of system
# libraries), so discovery and runs alike see them.
function(filvano_sanitizer_defaults target)
  if(FILVANO_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SanitizerDefaults.cpp)
  endif()
endfunction()

# -DFILVANO_FUZZ=ON (clang only) makes the targets of tests/fuzz libFuzzer binaries; the code
# they reach is built with the fuzzer's coverage.
option(FILVANO_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)
if(FILVANO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FILVANO_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
