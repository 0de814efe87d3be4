# The desktop layout of an install and the Debian package.
#
#   prefix/lib/tundrelix/       both programs, with their "fonts" and "pitches" folders
#   prefix/bin/                 links to the two programs (exeFolder resolves the link, so
#                               the programs find their folders through it)
#   prefix/share/applications/  the desktop entry (starts the SDL 2 program)
#   prefix/share/icons/hicolor/ the icon at 16, 32, 48 and 256 pixels
#   prefix/share/doc/tundrelix/ README and the font's licence
#
# The programs, fonts and pitches are installed by their own subsystems' CMakeLists.txt.

# Relative links, so that the tree still works when it is moved or packaged under DESTDIR.
foreach(program tundrelix-sdl1 tundrelix-sdl2)
  install(CODE "
    set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(bin \"\${prefix}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(RELATIVE_PATH target \"\${bin}\" \"\${prefix}/${TUNDRELIX_INSTALL_PROGRAM_DIR}/${program}\")
    message(STATUS \"Linking: \${bin}/${program} -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\${bin}/${program}\" SYMBOLIC)
  ")
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/data/tundrelix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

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
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tundrelix)
set(CPACK_PACKAGE_VENDOR "The Tundrelix developers")
set(CPACK_PACKAGE_CONTACT "The Tundrelix developers <tundrelix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2-D arena shooter in which the arena edits itself")
set(CPACK_PACKAGE_DESCRIPTION
    "Steer a cluster of coloured triangles with the mouse through an arena that an invisible editor copies, cuts, pastes and undoes. Two programs: tundrelix-sdl2 and tundrelix-sdl1.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the programs link are found by dpkg-shlibdeps (with their versions);
# the game's font package is named here, since nothing links it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-bebas-neue")
include(CPack)
