# Each layer is one static library built from every .cpp below its folder, so a
# new source file needs no CMake edit. A layer links only the layer below it
# (engine <- sdk <- framework <- game <- app), so a call up a layer does not
# link. Types are registered by each layer's registration file; the engine's
# subsystems still register from static initialisers, so consumers link the
# layers whole (see arvelle_link_layers).
function(arvelle_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/harness/")
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_link_libraries(${name} PUBLIC arvelle_deps)
  if(ARGN)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARGN}>")
  endif()
  arvelle_warnings(${name})
endfunction()

# Links `target` with `layer` and, through it, every layer below it, whole.
function(arvelle_link_layers target layer)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,arvelle_${layer}>" arvelle_deps)
endfunction()
