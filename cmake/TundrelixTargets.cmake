# Helpers that keep every subsystem's CMakeLists.txt to a few lines.

# tundrelix_add_library(NAME FOLDER): a static library of every .cpp in FOLDER except
# main.cpp (a program's entry point). Headers are included as "subsystem/Header.h". Each
# subsystem's CMakeLists.txt then states the libraries it builds on with
# target_link_libraries (PUBLIC where its headers need them), so that the layers link in
# one order and a call against the layering is a link error.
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
