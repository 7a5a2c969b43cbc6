# The documents beside the executable in the build folder, and the install:
# the two programs, their documents, manual pages and shell completion, an
# applications-menu entry with its icon and its software-centre description.
#
# An installed program finds its documents in bin/../share/doc/quillon and
# counts as installed because bin/ lies beside share/ (core/AppDir.h), so the
# programs and documents go to those fixed places whatever the GNU install
# directories say.
include(GNUInstallDirs)

# Who answers for the package (the Debian Maintainer field, and the contact in
# the copyright file).
set(QUILLON_PACKAGE_MAINTAINER "Lumbrake <quillon@lumbrake.example>" CACHE STRING
    "Maintainer of the Quillon package: name <e-mail address>")

set(QUILLON_INSTALL_BINDIR bin)
set(QUILLON_INSTALL_DOCDIR share/doc/quillon)

# In the build folder the program opens the documents beside itself.
set(QUILLON_DOCUMENTS Changelog.txt Eula.txt)
foreach(document IN LISTS QUILLON_DOCUMENTS)
  configure_file(${PROJECT_SOURCE_DIR}/${document} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${document} COPYONLY)
  install(FILES ${PROJECT_SOURCE_DIR}/${document} DESTINATION ${QUILLON_INSTALL_DOCDIR})
endforeach()

# The licence once more as a Debian copyright file, in its machine-readable
# form: the licence text indented by one blank, blank lines written as " .".
file(READ ${PROJECT_SOURCE_DIR}/Eula.txt QUILLON_EULA_TEXT)
string(STRIP "${QUILLON_EULA_TEXT}" QUILLON_EULA_TEXT)
string(REPLACE "\n\n" "\n.\n" QUILLON_EULA_TEXT "${QUILLON_EULA_TEXT}")
string(REPLACE "\n" "\n " QUILLON_EULA_TEXT "${QUILLON_EULA_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/res/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/res/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/res/copyright DESTINATION ${QUILLON_INSTALL_DOCDIR})

# Both link only the project's static libraries and system libraries, so
# they need no run path of their own (the one qt_standard_project_setup
# proposes cannot be written into executables built without one).
set_target_properties(quillon quillon-cli PROPERTIES INSTALL_RPATH "")
install(TARGETS quillon quillon-cli RUNTIME DESTINATION ${QUILLON_INSTALL_BINDIR})

# Manual pages, compressed as Debian keeps them (-n: no name or time inside,
# so the same page always gives the same bytes).
find_program(QUILLON_GZIP gzip REQUIRED)
set(QUILLON_MAN_PAGES)
foreach(page quillon.1 quillon-cli.1)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/res/man/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
    COMMAND ${QUILLON_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/res/man/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND QUILLON_MAN_PAGES ${compressed})
endforeach()
add_custom_target(quillon-man ALL DEPENDS ${QUILLON_MAN_PAGES})
install(FILES ${QUILLON_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Shell completion for quillon-cli, where bash-completion, Debian's zsh and
# fish look for it.
install(FILES ${PROJECT_SOURCE_DIR}/res/completion/quillon-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quillon-cli)
install(FILES ${PROJECT_SOURCE_DIR}/res/completion/_quillon-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/res/completion/quillon-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The applications-menu entry and the software-centre description share the
# application id as their name; the icon keeps the name quillon.
install(FILES ${PROJECT_SOURCE_DIR}/res/quillon.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${QUILLON_APP_ID}.desktop)
configure_file(${PROJECT_SOURCE_DIR}/res/quillon.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/res/${QUILLON_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/res/${QUILLON_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quillon.png)
endforeach()
