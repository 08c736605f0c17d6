# Install rules and packages: a .deb for Linux, a .zip for the Windows cross-build.
# The version is the project's, the one the log's banner shows.
include(GNUInstallDirs)

set(KOLVEX_EXAMPLES fairymax gnuchess hoichess phalanx sjeng)

if(WIN32)
  # A flat folder: the programs, the examples written for Windows (each names its engine beside
  # it) and the README for Windows users, as text with Windows line ends.
  install(TARGETS kolvex RUNTIME DESTINATION .)
  if(TARGET kolvex-probe)
    install(TARGETS kolvex-probe RUNTIME DESTINATION .)
  endif()
  foreach(example IN LISTS KOLVEX_EXAMPLES)
    file(READ ${CMAKE_SOURCE_DIR}/examples/windows/${example}.eng text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/package/examples/${example}.eng "${text}")
    install(FILES ${CMAKE_BINARY_DIR}/package/examples/${example}.eng DESTINATION examples)
  endforeach()
  file(READ ${CMAKE_SOURCE_DIR}/doc/README-windows.txt text)
  # Read here, at configure time: an edit of one of them configures anew.
  list(TRANSFORM KOLVEX_EXAMPLES PREPEND ${CMAKE_SOURCE_DIR}/examples/windows/ OUTPUT_VARIABLE sources)
  list(TRANSFORM sources APPEND .eng)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources}
               ${CMAKE_SOURCE_DIR}/doc/README-windows.txt)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/package/README.txt "${text}")
  install(FILES ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kolvex-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS kolvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(TARGET kolvex-probe)
    install(TARGETS kolvex-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  list(TRANSFORM KOLVEX_EXAMPLES PREPEND ${CMAKE_SOURCE_DIR}/examples/ OUTPUT_VARIABLE files)
  list(TRANSFORM files APPEND .eng)
  install(FILES ${files} DESTINATION ${CMAKE_INSTALL_DATADIR}/kolvex/examples)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kolvex)
  # The manual page carries the project's version; Debian keeps manual pages compressed.
  configure_file(${CMAKE_SOURCE_DIR}/doc/kolvex.1.in ${CMAKE_BINARY_DIR}/package/kolvex.1 @ONLY)
  find_program(GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/kolvex.1.gz
                     COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/package/kolvex.1 >
                             ${CMAKE_BINARY_DIR}/package/kolvex.1.gz
                     DEPENDS ${CMAKE_BINARY_DIR}/package/kolvex.1)
  add_custom_target(kolvex_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/package/kolvex.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/package/kolvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME kolvex)
set(CPACK_PACKAGE_VENDOR "Kolvex developers")
set(CPACK_PACKAGE_CONTACT "Kolvex developers <kolvex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UCI adapter for chess engines that speak the WinBoard protocol")
set(CPACK_PACKAGE_DESCRIPTION
    "Kolvex lets a chess GUI that only speaks UCI use an engine that speaks the WinBoard
(xboard, CECP) protocol: the GUI starts Kolvex as a UCI engine, and Kolvex starts the
WinBoard engine behind it and translates both ways.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fairymax, gnuchess, hoichess, phalanx, sjeng")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
