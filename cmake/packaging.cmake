# Install rules and packages: a .deb for Linux, a .zip for the Windows cross-build.
# The version is the project's, the one the log's banner shows.
include(GNUInstallDirs)

set(KOLVEX_EXAMPLES fairymax gnuchess hoichess phalanx sjeng fairy-stockfish)

# The manual pages carry the project's version. Each is also made into HTML at build time: the
# help file Kolvex.html that the "Help" button opens, and kolvex-probe.html. Without groff (its
# html device is in Debian's groff package) the packages go without them and kolvex offers no
# "Help".
set(KOLVEX_MANUALS kolvex kolvex-probe)
set(KOLVEX_HTML)
find_program(GROFF groff)
if(GROFF)
  execute_process(COMMAND ${GROFF} -Thtml -man /dev/null RESULT_VARIABLE groff_html
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT groff_html EQUAL 0)
    set(GROFF "")
  endif()
endif()
if(NOT GROFF)
  message(WARNING "groff with its html device not found (apt-get install groff): the packages "
                  "will hold no Kolvex.html, and kolvex will offer no Help")
endif()
foreach(manual IN LISTS KOLVEX_MANUALS)
  configure_file(${CMAKE_SOURCE_DIR}/doc/${manual}.1.in ${CMAKE_BINARY_DIR}/package/${manual}.1 @ONLY)
  if(GROFF)
    set(html ${CMAKE_BINARY_DIR}/package/${manual}.html)
    if(manual STREQUAL "kolvex")
      set(html ${CMAKE_BINARY_DIR}/package/Kolvex.html)
    endif()
    add_custom_command(OUTPUT ${html}
                       COMMAND ${GROFF} -Thtml -man ${CMAKE_BINARY_DIR}/package/${manual}.1 > ${html}
                       DEPENDS ${CMAKE_BINARY_DIR}/package/${manual}.1)
    list(APPEND KOLVEX_HTML ${html})
  endif()
endforeach()
if(KOLVEX_HTML)
  add_custom_target(kolvex_html ALL DEPENDS ${KOLVEX_HTML})
endif()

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
  # Beside the program, where kolvex looks for its help file.
  if(KOLVEX_HTML)
    install(FILES ${KOLVEX_HTML} DESTINATION .)
  endif()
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
  # Beside the README, where kolvex looks for its help file from the program's directory
  # (../share/doc/kolvex/Kolvex.html).
  if(KOLVEX_HTML)
    install(FILES ${KOLVEX_HTML} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kolvex)
  endif()
  # Debian keeps manual pages compressed.
  find_program(GZIP gzip REQUIRED)
  set(pages)
  foreach(manual IN LISTS KOLVEX_MANUALS)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/${manual}.1.gz
                       COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/package/${manual}.1 >
                               ${CMAKE_BINARY_DIR}/package/${manual}.1.gz
                       DEPENDS ${CMAKE_BINARY_DIR}/package/${manual}.1)
    list(APPEND pages ${CMAKE_BINARY_DIR}/package/${manual}.1.gz)
  endforeach()
  add_custom_target(kolvex_manual ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
