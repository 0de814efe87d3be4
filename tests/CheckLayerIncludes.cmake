# Checks that every source under src/ includes only its own layer and the layers below it,
# and that the platform libraries are included only where they belong: SDL and Xlib in the backends,
# OpenGL in render, FreeType in text, PortAudio and Ogg Vorbis in audio. The linker already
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
set(allowed_game host render text atlas audio frame)
set(allowed_app game host render text atlas audio frame)
set(allowed_backend app host audio frame)
set(allowed_verify game host render text atlas audio frame)
# System headers that only one layer may include.
set(platform_headers "SDL[A-Za-z_]*\\.h:backend" "X11/:backend" "GL/:render" "ft2build\\.h:text"
    "portaudio\\.h:audio" "vorbis/:audio")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(failures "")
foreach(file ${files})
  string(REGEX MATCH "^[^/]+" layer "${file}")
  if(NOT DEFINED allowed_${layer})
    string(APPEND failures "\n  ${file}: the folder ${layer} has no row in the layer table")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    if(line MATCHES "\"")
      string(REGEX MATCH "^[^/]+" target "${header}")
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
      if(header MATCHES "^${pattern}" AND NOT layer STREQUAL owner)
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
