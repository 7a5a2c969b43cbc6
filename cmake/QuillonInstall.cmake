# The documents beside the executable, in the build folder and when
# installed (the program opens them from its own folder), and the install:
# the two programs, a desktop entry for the applications menu and its icon.
include(GNUInstallDirs)

set(QUILLON_DOCUMENTS Changelog.txt Eula.txt)
foreach(document IN LISTS QUILLON_DOCUMENTS)
  configure_file(${PROJECT_SOURCE_DIR}/${document} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${document} COPYONLY)
  install(FILES ${PROJECT_SOURCE_DIR}/${document} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Both link only the project's static libraries and system libraries, so
# they need no run path of their own (the one qt_standard_project_setup
# proposes cannot be written into executables built without one).
set_target_properties(quillon quillon-cli PROPERTIES INSTALL_RPATH "")
install(TARGETS quillon quillon-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/res/quillon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quillon.png)
endforeach()
