# Checks that every source under src/ includes only its own layer and the layers below it,
# and that the platform libraries are included only where they belong: SDL and Xlib in the backends,
# OpenGL in render, FreeType in text, PortAudio and Ogg Vorbis in audio, HTTP, JSON, the
# databases and the digests in board. The linker already
# refuses a call that runs against the layers; this also refuses an include that does, even
# one that needs no symbol. Run as: cmake -DSOURCE_DIR=<src folder> -P CheckLayerIncludes.cmake
#
cmake_minimum_required(VERSION 3.25)

# One row per folder: the folders its files may include from (its own is always allowed).
set(allowed_frame "")
set(allowed_atlas "")
set(allowed_text atlas frame)
set(allowed_render text atlas frame)
set(allowed_audio frame)
set(allowed_host render text atlas audio frame)
# The game's parts are layers of their own, each named by its folder below game; the files in
# game itself (the hooks that name every state) stand on all of them.
set(game_below host render text atlas audio frame)
# The shared part reaches the board through the board's client (which stands on the frame).
set(allowed_game/shared board/client ${game_below})
set(allowed_game/entities game/shared ${game_below})
set(allowed_game/play game/entities game/shared ${game_below})
set(allowed_game/replays game/play game/entities game/shared ${game_below})
set(allowed_game/screens game/replays game/play game/entities game/shared ${game_below})
set(allowed_game game/screens game/replays game/play game/entities game/shared ${game_below})
set(allowed_app game game/screens game/replays game/play game/entities game/shared host render text atlas audio
    frame)
set(allowed_backend app host audio frame)
# The scoreboard stands on the game's replays; its client part on the frame alone.
set(allowed_board/client frame)
set(allowed_board board/client game/replays game/play game/entities game/shared ${game_below})
set(allowed_verify game/replays game/play game/entities game/shared ${game_below})
# System headers that only one layer may include.
set(platform_headers "SDL[A-Za-z_]*\\.h:backend" "X11/:backend" "GL/:render" "ft2build\\.h:text"
    "portaudio\\.h:audio" "vorbis/:audio" "httplib\\.h:board" "nlohmann/:board" "sqlite3\\.h:board"
    "libpq-fe\\.h:board" "openssl/:board")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
# The layer a path under src/ belongs to: its first folder, or game/<part> (board/<part>) for
# a file in one of the game's (the board's) part folders.
function(layer_of path out)
  if(path MATCHES "^(game|board)/[^/]+/")
    string(REGEX MATCH "^(game|board)/[^/]+" layer "${path}")
  else()
    string(REGEX MATCH "^[^/]+" layer "${path}")
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(failures "")
foreach(file ${files})
  layer_of("${file}" layer)
  if(NOT DEFINED allowed_${layer})
    string(APPEND failures "\n  ${file}: the folder ${layer} has no row in the layer table")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    if(line MATCHES "\"")
      layer_of("${header}" target)
      if(NOT header MATCHES "/")
        continue()  # a header beside the file, or a generated one without a folder
      endif()
      if(NOT target STREQUAL layer AND NOT target IN_LIST allowed_${layer})
        string(APPEND failures "\n  ${file} includes ${header}: ${layer} may not include ${target}")
      endif()
    endif()
    foreach(rule ${platform_headers})
      string(REGEX REPLACE ":[^:]*$" "" pattern "${rule}")
      string(REGEX REPLACE "^.*:" "" owner "${rule}")
      # A part of a layer (board/client) may include what its layer may.
      string(REGEX REPLACE "/.*$" "" layer_root "${layer}")
      if(header MATCHES "^${pattern}" AND NOT layer_root STREQUAL owner)
        string(APPEND failures "\n  ${file} includes <${header}>, which only ${owner} may include")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Includes against the layers:${failures}")
endif()
list(LENGTH files count)
message(STATUS "${count} files include along the layers")
