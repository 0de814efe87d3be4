# Link check of the layers: every layer's library is linked whole (each of its objects,
# whether or not anything calls it, with -Wl,--whole-archive) into a small program of its
# own, beside the archives of the layers below it and its platform libraries only, by file,
# so that no dependency a CMakeLists.txt states can bring a higher layer in. A call from a
# layer into one above it (or into audio from render, or back) is then an undefined symbol,
# and the build fails. The programs are built with the tests and do nothing when run.
#
# One row per layer: the layers below it, the whole stack down to the frame (atlas is
# headers only), and the platform libraries it wraps.
set(link_below_frame "")
set(link_below_text frame)
set(link_below_render text frame)
set(link_below_audio frame)
set(link_below_host render text audio frame)
# The game's parts each have a row of their own, in the order they stand on one another;
# game itself holds the hooks that name every state.
set(link_below_game_shared board_client host render text audio frame)
set(link_below_game_entities game_shared board_client host render text audio frame)
set(link_below_game_play game_entities game_shared board_client host render text audio frame)
set(link_below_game_replays game_play game_entities game_shared board_client host render text audio frame)
set(link_below_game_screens game_replays game_play game_entities game_shared board_client host render text audio frame)
set(game_parts game_screens game_replays game_play game_entities game_shared)
set(link_below_game ${game_parts} board_client host render text audio frame)
set(link_below_app game ${game_parts} board_client host render text audio frame)
set(link_below_backend_sdl1 image_decoder_sdl1 app game ${game_parts} board_client host render text audio frame)
set(link_below_backend_sdl2 image_decoder_sdl2 app game ${game_parts} board_client host render text audio frame)
# The scoreboard's client stands on the frame; the board on its client and the game's replays.
set(link_below_board_client frame)
set(link_below_board board_client game_replays game_play game_entities game_shared host render text audio frame)
set(link_platform_frame Threads::Threads)
set(link_platform_text PkgConfig::FREETYPE)
set(link_platform_render PkgConfig::GLEW OpenGL::GL PkgConfig::GLU)
set(link_platform_audio PkgConfig::PORTAUDIO PkgConfig::VORBIS)
set(link_platform_backend_sdl1 PkgConfig::SDL1 X11::X11)
set(link_platform_backend_sdl2 PkgConfig::SDL2 X11::X11)
set(link_platform_board_client PkgConfig::HTTPLIB)
set(link_platform_board PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::LIBPQ PkgConfig::LIBCRYPTO)

set(layer_link_main ${CMAKE_CURRENT_BINARY_DIR}/layer-links/LayerLinkMain.cpp)
file(CONFIGURE OUTPUT ${layer_link_main} CONTENT "int main() { return 0; }\n")
foreach(layer frame text render audio host game_shared game_entities game_play game_replays game_screens game app
              board_client board
              backend_sdl1 backend_sdl2)
  set(program layer_link_${layer})
  add_executable(${program} ${layer_link_main})
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/layer-links)
  set(below_files "")
  set(platform ${link_platform_${layer}})
  foreach(lower ${link_below_${layer}})
    list(APPEND below_files $<TARGET_FILE:tundrelix_${lower}>)
    list(APPEND platform ${link_platform_${lower}})
    add_dependencies(${program} tundrelix_${lower})
  endforeach()
  add_dependencies(${program} tundrelix_${layer})
  list(REMOVE_DUPLICATES platform)
  # The layers below in a group: among themselves they may call in any order of the list.
  target_link_libraries(${program} PRIVATE
    -Wl,--whole-archive $<TARGET_FILE:tundrelix_${layer}> -Wl,--no-whole-archive
    -Wl,--start-group ${below_files} -Wl,--end-group ${platform})
endforeach()
