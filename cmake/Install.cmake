# The desktop layout of an install and the Debian package.
#
#   prefix/lib/tundrelix/       both game programs, with their "fonts" and "pitches" folders,
#                               the replay verifier tundrelix-verify and the scoreboard
#                               tundrelix-board (which runs the verifier beside it)
#   prefix/bin/                 links to the four programs (exeFolder resolves the link, so
#                               the programs find their folders through it)
#   prefix/share/applications/  the desktop entry (starts the SDL 2 program)
#   prefix/share/icons/hicolor/ the icon at 16, 32, 48 and 256 pixels
#   prefix/share/doc/tundrelix/ README, the licence and the font's licence, and an example
#                               systemd unit for the scoreboard (examples/)
#   prefix/share/man/man6/      the manual pages of the four programs (cmake/ManPages.cmake)
#   prefix/share/metainfo/      the AppStream description for software centres
#
# The Debian package moves the links to /usr/games and links the font to the font package's
# file instead of carrying a copy (cmake/DebianPackage.cmake).
# The programs, fonts and pitches are installed by their own subsystems' CMakeLists.txt.

# Relative links, so that the tree still works when it is moved or packaged under DESTDIR.
foreach(program tundrelix-sdl1 tundrelix-sdl2 tundrelix-verify tundrelix-board)
  install(CODE "
    set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(bin \"\${prefix}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(RELATIVE_PATH target \"\${bin}\" \"\${prefix}/${TUNDRELIX_INSTALL_PROGRAM_DIR}/${program}\")
    message(STATUS \"Linking: \${bin}/${program} -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\${bin}/${program}\" SYMBOLIC)
  ")
endforeach()

# The desktop entry and the AppStream metadata share the application's id.
set(TUNDRELIX_APP_ID org.tundrelix.Tundrelix)
install(FILES ${PROJECT_SOURCE_DIR}/data/${TUNDRELIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${TUNDRELIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon sizes a desktop asks for; each is a picture of the render library's image folder
# (the 32-pixel one is also the window icon).
set(TUNDRELIX_ICON_SIZES 16 32 48 256)
foreach(size ${TUNDRELIX_ICON_SIZES})
  set(icon ${PROJECT_SOURCE_DIR}/src/render/images/Icon${size}.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "The ${size}-pixel icon ${icon} is missing")
  endif()
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tundrelix.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/examples/tundrelix-board.service DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
include(cmake/ManPages.cmake)

# Who answers for the package, and where the project lives; a distributor sets their own.
set(TUNDRELIX_MAINTAINER "The Tundrelix developers <developers@tundrelix.org>"
    CACHE STRING "Maintainer of the Debian package: name <address>")
set(TUNDRELIX_HOMEPAGE "https://tundrelix.org" CACHE STRING "The project's home page")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tundrelix)
set(CPACK_PACKAGE_VENDOR "The Tundrelix developers")
set(CPACK_PACKAGE_CONTACT "${TUNDRELIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TUNDRELIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TUNDRELIX_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2-D arena shooter in which the arena edits itself")
# One line of the extended description a line here, each within 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Steer a cluster of coloured triangles with the mouse and fire by yourself in"
  "the direction you fly. The arena is run like a document in a text editor:"
  "every few seconds an invisible editor copies, cuts, pastes and undoes the"
  "enemies and mines, announcing each edit with a big word and a note. Pickups"
  "give you editing powers of your own. Every sound is synthesised as you play."
  "Two programs: tundrelix-sdl2 on SDL 2 and tundrelix-sdl1 on SDL 1.2;"
  "tundrelix-verify, which proves a recorded game's score without a window;"
  "and tundrelix-board, a scoreboard service that ranks only the games it has"
  "replayed itself.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the programs link are found by dpkg-shlibdeps (with their versions);
# the game's font package is named here, since nothing links it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-bebas-neue")
set(CPACK_STRIP_FILES ON)
# The staged tree is turned into Debian's layout for a game before it is packed.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianPackage.cmake)
set(CPACK_TUNDRELIX_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/cmake/debian)
set(CPACK_TUNDRELIX_PROGRAM_DIR usr/${TUNDRELIX_INSTALL_PROGRAM_DIR})
set(CPACK_TUNDRELIX_FONT_SOURCE ${TUNDRELIX_FONT_SOURCE})
set(CPACK_TUNDRELIX_FONT_LICENCE ${TUNDRELIX_FONT_LICENCE})
include(CPack)
