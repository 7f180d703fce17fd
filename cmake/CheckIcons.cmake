# cmake -DROOT=<project folder> -DICONS=<icons folder> -P CheckIcons.cmake
#
# Every picture the program loads by name ("./icons/<name>" in the user
# interface sources, main.cpp and the style sheet) must be one that the build
# draws: a missing file does not fail at run time, it only leaves a button,
# cursor or combo arrow blank, so nothing else would notice.
# Prints one line per missing picture and fails when there is any.

if(NOT ROOT OR NOT ICONS)
  message(FATAL_ERROR "usage: cmake -DROOT=<project folder> -DICONS=<icons folder> -P CheckIcons.cmake")
endif()

file(GLOB _sources ${ROOT}/main.cpp ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/config/*)
set(_missing "")
foreach(_file IN LISTS _sources)
  file(STRINGS ${_file} _lines REGEX "icons/[A-Za-z0-9_.-]+\\.(png|ico|jpg)")
  foreach(_line IN LISTS _lines)
    string(REGEX MATCHALL "icons/[A-Za-z0-9_.-]+\\.(png|ico|jpg)" _names "${_line}")
    foreach(_name IN LISTS _names)
      string(REGEX REPLACE "^icons/" "" _picture "${_name}")
      if(NOT EXISTS ${ICONS}/${_picture})
        file(RELATIVE_PATH _rel ${ROOT} ${_file})
        list(APPEND _missing "${_rel} names icons/${_picture}, which the build does not draw")
      endif()
    endforeach()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES _missing)
list(LENGTH _missing _count)
foreach(_m IN LISTS _missing)
  message("${_m}")
endforeach()
if(_count GREATER 0)
  message(FATAL_ERROR "${_count} missing pictures")
endif()
