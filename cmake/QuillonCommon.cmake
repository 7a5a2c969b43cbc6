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
