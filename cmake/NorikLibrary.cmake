# norik_library(<name> [DEPS <targets>...])
# One static library per source folder, made of every .cpp in the folder.
# The folder's own headers are its public interface; the layers above see
# them (and those of the layers below) through DEPS, nothing else: src/ itself
# is on no include path, so no "folder/Header.h" reaches across the layers.
# Headers in the folder's internal/ subfolder are on the library's private
# include path; the folder's own tests and benchmarks reach them through
# <name>_internals.
# A folder that has no sources yet becomes an interface library so that the
# layers above can already name it.
function(norik_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/internal)
    if(_sources)
      target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/internal)
    endif()
    add_library(${name}_internals INTERFACE)
    target_include_directories(${name}_internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/internal)
    target_link_libraries(${name}_internals INTERFACE ${name})
  endif()
endfunction()

# norik_test(<subsystem> [DEPS <targets>...])
# Every .cpp in tests/<subsystem> goes into one GoogleTest program that CTest runs.
function(norik_test sub)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(test_${sub} ${_sources})
  target_include_directories(test_${sub} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(test_${sub} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${sub} PRIVATE NORIK_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${sub} COMMAND test_${sub})
  set_tests_properties(${sub} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC")
endfunction()
