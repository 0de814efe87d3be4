# Run by cpack once the install tree is staged, before the .deb is made from it: turns the
# desktop install into Debian's layout for a game.
#   - the links to the programs go to /usr/games instead of /usr/bin (the same depth, so
#     their relative targets still reach /usr/lib/tundrelix);
#   - fonts/LeagueGothic.otf becomes a relative link to the font the fonts-bebas-neue
#     package installs (the package depends on it), instead of a copy of it, and the copy of
#     its licence beside it goes: the package's copyright file names it;
#   - the machine-readable copyright file and the compressed changelog join the documents,
#     and the licence file goes (the copyright file holds its text);
#   - the programs, stripped by cpack already, lose the compiler's notes too.
# The values come from CPackConfig.cmake (see cmake/Install.cmake).
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(NOT IS_DIRECTORY ${stage}/usr)
  message(FATAL_ERROR "No staged install tree in ${stage}")
endif()

file(MAKE_DIRECTORY ${stage}/usr/games)
foreach(program tundrelix-sdl1 tundrelix-sdl2 tundrelix-verify tundrelix-board)
  file(READ_SYMLINK ${stage}/usr/bin/${program} target)
  file(REMOVE ${stage}/usr/bin/${program})
  file(CREATE_LINK ${target} ${stage}/usr/games/${program} SYMBOLIC)
endforeach()
file(GLOB left ${stage}/usr/bin/*)
if(NOT left)
  file(REMOVE_RECURSE ${stage}/usr/bin)
endif()

set(fonts ${stage}/${CPACK_TUNDRELIX_PROGRAM_DIR}/fonts)
file(REMOVE ${fonts}/LeagueGothic.otf ${fonts}/LeagueGothic-licence.txt)
file(RELATIVE_PATH font_target /${CPACK_TUNDRELIX_PROGRAM_DIR}/fonts ${CPACK_TUNDRELIX_FONT_SOURCE})
file(CREATE_LINK ${font_target} ${fonts}/LeagueGothic.otf SYMBOLIC)

# The font's copyright, licence name and licence paragraph, taken from its package's own
# machine-readable copyright file.
file(READ ${CPACK_TUNDRELIX_FONT_LICENCE} font_copyright_file)
string(REGEX MATCH "\nCopyright: ([^\n]*)" match "${font_copyright_file}")
set(FONT_COPYRIGHT ${CMAKE_MATCH_1})
string(REGEX MATCH "\nLicense: ([^\n]*)" match "${font_copyright_file}")
set(FONT_LICENSE ${CMAKE_MATCH_1})
if(NOT FONT_COPYRIGHT OR NOT FONT_LICENSE)
  message(FATAL_ERROR "${CPACK_TUNDRELIX_FONT_LICENCE} is no machine-readable copyright file")
endif()
# The stand-alone paragraph "License: NAME" with the licence's text runs to the next blank
# line or the end of the file.
string(FIND "${font_copyright_file}" "\n\nLicense: ${FONT_LICENSE}\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${CPACK_TUNDRELIX_FONT_LICENCE} holds no text of ${FONT_LICENSE}")
endif()
math(EXPR start "${start} + 2")
string(SUBSTRING "${font_copyright_file}" ${start} -1 paragraph)
string(FIND "${paragraph}" "\n\n" end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${paragraph}" 0 ${end} paragraph)
endif()
string(STRIP "${paragraph}" FONT_LICENSE_PARAGRAPH)

set(TUNDRELIX_MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
set(TUNDRELIX_HOMEPAGE "${CPACK_DEBIAN_PACKAGE_HOMEPAGE}")
set(PROJECT_VERSION "${CPACK_PACKAGE_VERSION}")
set(doc ${stage}/usr/share/doc/${CPACK_PACKAGE_NAME})
configure_file(${CPACK_TUNDRELIX_DEBIAN_DIR}/copyright.in ${doc}/copyright @ONLY)
configure_file(${CPACK_TUNDRELIX_DEBIAN_DIR}/changelog.in ${CPACK_TOPLEVEL_DIRECTORY}/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -c ${CPACK_TOPLEVEL_DIRECTORY}/changelog
                OUTPUT_FILE ${doc}/changelog.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on the changelog")
endif()
file(REMOVE ${doc}/LICENSE)
foreach(program tundrelix-sdl1 tundrelix-sdl2 tundrelix-verify tundrelix-board)
  execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note
                          ${stage}/${CPACK_TUNDRELIX_PROGRAM_DIR}/${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${program}")
  endif()
endforeach()
file(CHMOD ${doc}/copyright ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
