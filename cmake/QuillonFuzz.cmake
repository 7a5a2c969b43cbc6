# -DQUILLON_FUZZ=ON (clang only) builds every target with the coverage
# instrumentation libFuzzer steers by, AddressSanitizer and
# UndefinedBehaviorSanitizer, so the project's own libraries are seen and
# checked when a fuzz target (fuzz/) runs them. Use a build folder of its own:
# scripts/fuzz.sh makes build-fuzz.
option(QUILLON_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(QUILLON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUILLON_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
