# One interface target that carries the language level, warnings and Qt defines
# for every target of the project.
add_library(quillon_common INTERFACE)
target_compile_features(quillon_common INTERFACE cxx_std_20)
target_compile_options(quillon_common INTERFACE -Wall -Wextra -pedantic)
target_compile_definitions(quillon_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER
  PCRE2_CODE_UNIT_WIDTH=8
  QUILLON_VERSION="${PROJECT_VERSION}")
# Includes name their layer folder ("core/ExtractIPs.h"); generated headers
# live under the same names in the build folder ("res/BuildSettings.h").
target_include_directories(quillon_common INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)

# compile_commands.json in the build folder, for clangd and clang-tidy.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Off by default: a newer compiler than ours may warn where ours does not, and that
# should not break a user's build. CI turns it on.
option(QUILLON_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(QUILLON_WARNINGS_AS_ERRORS)
  target_compile_options(quillon_common INTERFACE -Werror)
endif()

# -DQUILLON_SANITIZE="address;undefined" builds every target (libraries, programs,
# tests, benchmarks) with those sanitizers. A finding stops the program, so a test
# that triggers one fails.
set(QUILLON_SANITIZE "" CACHE STRING
  "Sanitizers for every target, a list of: address, undefined")
if(QUILLON_SANITIZE)
  foreach(sanitizer IN LISTS QUILLON_SANITIZE)
    if(NOT sanitizer MATCHES "^(address|undefined)$")
      message(FATAL_ERROR
        "QUILLON_SANITIZE: unknown sanitizer '${sanitizer}' (use address and/or undefined)")
    endif()
  endforeach()
  list(JOIN QUILLON_SANITIZE "," quillon_sanitizers)
  add_compile_options(-fsanitize=${quillon_sanitizers} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${quillon_sanitizers})
  # GCC's uninitialized-use analysis misreads sanitizer instrumentation (an
  # empty std::optional compared in a test); the plain build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  # A test that cannot run under ASan (an address-space limit) skips itself on this.
  if("address" IN_LIST QUILLON_SANITIZE)
    target_compile_definitions(quillon_common INTERFACE QUILLON_ASAN)
  endif()
endif()
