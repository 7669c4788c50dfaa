# Each layer is one static library built from every .cpp below its folder, so a
# new source file needs no CMake edit. Layers register component types from
# static initialisers; consumers link them whole (see arvelle_link_layers).
function(arvelle_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/harness/")
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_link_libraries(${name} PUBLIC arvelle_deps)
  arvelle_warnings(${name})
endfunction()

function(arvelle_link_layers target)
  target_link_libraries(${target} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,arvelle_game,arvelle_framework,arvelle_sdk,arvelle_engine>" arvelle_deps)
endfunction()
