# Helpers that keep every subsystem's CMakeLists.txt to a few lines.

# tundrelix_add_library(NAME FOLDER): a static library of every .cpp in FOLDER except
# main.cpp (a program's entry point). Headers are included as "subsystem/Header.h".
function(tundrelix_add_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    # A subsystem that holds only headers so far still gives a library to link.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# tundrelix_link_engine(TARGET BACKEND): links a program, test or benchmark with the whole
# engine. The frame calls the game's hooks and the game calls the frame, so the libraries
# are linked as one group that the linker rescans.
function(tundrelix_link_engine target backend)
  target_link_libraries(${target} PRIVATE
    "$<LINK_GROUP:RESCAN,${backend},tundrelix_game,tundrelix_render,tundrelix_text,tundrelix_audio,tundrelix_frame>")
endfunction()
