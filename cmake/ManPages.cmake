# Manual pages: docs/man/tundrelix.6.in made into one page per game program (section 6, the
# games) and docs/man/tundrelix-verify.6.in into the verifier's, compressed the way Debian wants them (gzip -9 without a name or a time stamp, so
# the same source gives the same bytes), and installed in share/man/man6.
find_program(TUNDRELIX_GZIP gzip REQUIRED)
set(TUNDRELIX_RELEASE_DATE 2026-12-21)

# tundrelix_compress_man_page(PROGRAM SOURCE): SOURCE configured into PROGRAM.6, compressed
# and installed.
function(tundrelix_compress_man_page program source)
  set(VERSION ${PROJECT_VERSION})
  set(RELEASE_DATE ${TUNDRELIX_RELEASE_DATE})
  set(page ${PROJECT_BINARY_DIR}/man/${program}.6)
  configure_file(${source} ${page} @ONLY)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${TUNDRELIX_GZIP} -9 -n -c ${page} > ${page}.gz
    DEPENDS ${page}
    COMMENT "Compressing the manual page of ${program}")
  add_custom_target(${program}_man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endfunction()

# tundrelix_add_man_page(PROGRAM SDL_NAME OTHER_PROGRAM OTHER_SDL_NAME GAMEPAD_TEXT)
# GAMEPAD_TEXT says which pads the program plays, as its SDL generation sees them.
function(tundrelix_add_man_page program sdl_name other_program other_sdl_name gamepad_text)
  set(PROGRAM ${program})
  string(TOUPPER ${program} PROGRAM_UPPER)
  set(SDL_NAME ${sdl_name})
  set(OTHER_PROGRAM ${other_program})
  set(OTHER_SDL_NAME ${other_sdl_name})
  set(GAMEPAD_TEXT ${gamepad_text})
  tundrelix_compress_man_page(${program} ${PROJECT_SOURCE_DIR}/docs/man/tundrelix.6.in)
endfunction()

tundrelix_add_man_page(tundrelix-sdl2 "SDL 2" tundrelix-sdl1 "SDL 1.2"
  "plays every pad SDL 2 has a game-controller mapping for (its own database, and SDL_GAMECONTROLLERCONFIG), plugged in before or while the game runs; a joystick without a mapping stays a plain joystick, whose buttons can be bound in keyconfig.txt.")
tundrelix_add_man_page(tundrelix-sdl1 "SDL 1.2" tundrelix-sdl2 "SDL 2"
  "plays every joystick present at start as a gamepad: axes 0 and 1 are the stick, hat 0 the direction pad, and the buttons keep the pad's own numbers, which for the common pads on Linux are the ones below.")
tundrelix_compress_man_page(tundrelix-verify ${PROJECT_SOURCE_DIR}/docs/man/tundrelix-verify.6.in)
tundrelix_compress_man_page(tundrelix-board ${PROJECT_SOURCE_DIR}/docs/man/tundrelix-board.6.in)
