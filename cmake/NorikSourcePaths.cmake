# norik_relative_source_paths(): the source paths built into the programs
# (__FILE__ in the error reports' locations, the debug information) read
# relative to the source tree, "src/cell/XCellCalc.cpp", so the folders of
# the machine that built them stay out of the program and out of the guide
# that pictures its error window. Called once, after every target exists.
#
# The compiler sees a source by its absolute path or, under a compiler
# launcher with a base folder (ccache's base_dir), by a path relative to the
# folder it runs in: the build folder for Ninja, the target's own folder for
# the Makefiles. Each target maps both forms; a build folder outside the
# tree (generated sources) reads as "build/".
function(norik_relative_source_paths)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    _norik_map_source_paths(${CMAKE_SOURCE_DIR})
  endif()
endfunction()

function(_norik_map_source_paths dir)
  file(RELATIVE_PATH _binary_from_source ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    if(CMAKE_GENERATOR MATCHES "Ninja")
      set(_runs_in ${CMAKE_BINARY_DIR})
    else()
      get_target_property(_runs_in ${_target} BINARY_DIR)
    endif()
    file(RELATIVE_PATH _up ${_runs_in} ${CMAKE_SOURCE_DIR})
    string(REGEX REPLACE "/$" "" _up "${_up}")
    set(_maps -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
    if(_up)
      list(APPEND _maps -ffile-prefix-map=${_up}/=)
    endif()
    if(_binary_from_source MATCHES "^\\.\\./")
      list(APPEND _maps -ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/)
    endif()
    target_compile_options(${_target} PRIVATE ${_maps})
  endforeach()
  get_property(_subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdirectory IN LISTS _subdirectories)
    _norik_map_source_paths(${_subdirectory})
  endforeach()
endfunction()
