# The desktop layout of an install and the Debian package.
#
#   prefix/lib/tundrelix/       both programs, with their "fonts" and "pitches" folders
#   prefix/bin/                 links to the two programs (exeFolder resolves the link)
#   prefix/share/applications/  the desktop entry (starts the SDL 2 program)
#   prefix/share/icons/hicolor/ the icon at 16, 32, 48 and 256 pixels
#   prefix/share/doc/tundrelix/ README and the font's licence

foreach(program tundrelix-sdl1 tundrelix-sdl2)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${TUNDRELIX_INSTALL_PROGRAM_DIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
  ")
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/data/tundrelix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 256)
  set(icon ${PROJECT_SOURCE_DIR}/src/render/images/Icon${size}.png)
  if(EXISTS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tundrelix.png)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tundrelix)
set(CPACK_PACKAGE_VENDOR "The Tundrelix developers")
set(CPACK_PACKAGE_CONTACT "The Tundrelix developers <tundrelix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2-D arena shooter in which the arena edits itself")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl1.2debian, libsdl-image1.2, libsdl2-2.0-0, libsdl2-image-2.0-0, libglew2.2, libgl1, libglu1-mesa, libfreetype6, libportaudio2, libvorbisfile3, libvorbis0a, libogg0, fonts-bebas-neue")
include(CPack)
