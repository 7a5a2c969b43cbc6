# The new-version window and the main window's handling of update results
# (Qt Widgets). Included from the top-level CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(quillon_update_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Form.UpdateAvailable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateCheckHandlers.cpp
)
target_include_directories(quillon_update_window PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quillon_update_window
  PUBLIC quillon_common quillon_update_check Qt6::Widgets
  PRIVATE quillon_core)
