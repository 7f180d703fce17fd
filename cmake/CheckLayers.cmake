# cmake -DROOT=<project folder> -P CheckLayers.cmake
#
# The layer rule, checked on the sources (the build enforces most of it
# through include paths; this also catches a relative path or a Qt header
# that happens to be installed). The engine folders, lowest first:
#   platform, common, hash, number, value, script, cell
# then the user interface (src/*.cpp, src/*.h and main.cpp). A file fails
# the check when it
#   - lies in an engine folder and includes a Qt header;
#   - includes a header of a folder above its own;
#   - includes a header from another folder's internal/ subfolder;
# and two folders may not hold headers of the same name, since every
# include names a header without its folder.
# Prints one line per violation and fails when there is any.

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<project folder> -P CheckLayers.cmake")
endif()

set(_layers platform common hash number value script cell)
set(_ui_index 7)
set(_violations "")

# Owner of every header: layer index, and whether it is internal.
set(_index 0)
foreach(_layer IN LISTS _layers)
  foreach(_kind public internal)
    if(_kind STREQUAL "public")
      file(GLOB _headers ${ROOT}/src/${_layer}/*.h)
    else()
      file(GLOB _headers ${ROOT}/src/${_layer}/internal/*.h)
    endif()
    foreach(_h IN LISTS _headers)
      get_filename_component(_name ${_h} NAME)
      if(DEFINED _owner_${_name})
        list(GET _layers ${_owner_${_name}} _other)
        list(APPEND _violations "src/${_layer}: header ${_name} has the name of one in src/${_other}")
      endif()
      set(_owner_${_name} ${_index})
      if(_kind STREQUAL "internal")
        set(_internal_${_name} TRUE)
      endif()
    endforeach()
  endforeach()
  math(EXPR _index "${_index} + 1")
endforeach()

# check_file(<path> <layer index>)
function(check_file path own)
  file(RELATIVE_PATH _rel ${ROOT} ${path})
  file(STRINGS ${path} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(_open "${CMAKE_MATCH_1}")
    set(_inc "${CMAKE_MATCH_2}")
    if(_open STREQUAL "<")
      set(_shown "<${_inc}>")
    else()
      set(_shown "\"${_inc}\"")
    endif()
    if(own LESS ${_ui_index} AND (_inc MATCHES "^Qt[A-Za-z]*/" OR _inc MATCHES "^Q[A-Z][A-Za-z0-9]*(\\.h)?$"))
      list(APPEND _violations "${_rel} includes the Qt header ${_shown}")
      continue()
    endif()
    get_filename_component(_name "${_inc}" NAME)
    if(NOT DEFINED _owner_${_name})
      continue()  # a system or third-party header
    endif()
    set(_owner ${_owner_${_name}})
    list(GET _layers ${_owner} _owner_layer)
    if(_owner GREATER own)
      list(APPEND _violations "${_rel} includes ${_shown} of the higher layer ${_owner_layer}")
    elseif(_internal_${_name} AND NOT _owner EQUAL own)
      list(APPEND _violations "${_rel} includes ${_shown}, an internal header of ${_owner_layer}")
    endif()
  endforeach()
  set(_violations "${_violations}" PARENT_SCOPE)
endfunction()

set(_index 0)
foreach(_layer IN LISTS _layers)
  file(GLOB _files ${ROOT}/src/${_layer}/*.h ${ROOT}/src/${_layer}/*.cpp
                   ${ROOT}/src/${_layer}/internal/*.h ${ROOT}/src/${_layer}/internal/*.cpp)
  foreach(_f IN LISTS _files)
    check_file(${_f} ${_index})
  endforeach()
  math(EXPR _index "${_index} + 1")
endforeach()
file(GLOB _ui_files ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/main.cpp)
foreach(_f IN LISTS _ui_files)
  check_file(${_f} ${_ui_index})
endforeach()

list(LENGTH _violations _count)
if(_count GREATER 0)
  foreach(_v IN LISTS _violations)
    message("${_v}")
  endforeach()
  message(FATAL_ERROR "${_count} layer violations")
endif()
message("layers: no violations")
