# Shared helpers for the area libraries, their tests and the benchmarks.

set(VIMSEL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
if(VIMSEL_WERROR)
  list(APPEND VIMSEL_WARNINGS -Werror)
endif()

function(vimsel_warnings target)
  target_compile_options(${target} PRIVATE ${VIMSEL_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
endfunction()

# AUTOMOC does not rerun when a glob brings in a new header. When the
# target's file list changed since the last configure, drop moc's time stamp
# so that the next build runs it again.
function(vimsel_watch_sources target)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL "${ARGN}")
    file(WRITE "${list_file}" "${ARGN}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# vimsel_area(<area> [DEPS <targets>...])
# Builds every .cpp/.h below src/<area>/ into the static library vimsel_<area>.
function(vimsel_area area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(vimsel_${area} STATIC ${sources})
  vimsel_watch_sources(vimsel_${area} ${sources})
  target_include_directories(vimsel_${area} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(vimsel_${area} PUBLIC ${ARG_DEPS})
  vimsel_warnings(vimsel_${area})
endfunction()

# vimsel_tests(<area> [LIBS <targets>...] [XVFB <test names>...] [CPU_HEAVY <test names>...])
# Each tst_<name>.cpp in the current folder becomes one Qt Test executable and
# one CTest test named <area>.<name>. Tests listed under XVFB need a real X
# server and carry the label "xvfb"; every other test runs headless. Tests
# listed under CPU_HEAVY (recognition, OCR, encoding) take one shared lock,
# so that a parallel run never starves them of each other's cores.
function(vimsel_tests area)
  cmake_parse_arguments(ARG "" "" "LIBS;XVFB;CPU_HEAVY" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(source IN LISTS tests)
    get_filename_component(base "${source}" NAME_WE)
    string(REGEX REPLACE "^tst_" "" name "${base}")
    set(target tst_${area}_${name})
    add_executable(${target} "${source}")
    target_link_libraries(${target} PRIVATE Qt6::Test vimsel_testsupport ${ARG_LIBS})
    vimsel_warnings(${target})
    add_test(NAME ${area}.${name} COMMAND ${target})
    if(name IN_LIST ARG_XVFB)
      set_tests_properties(${area}.${name} PROPERTIES LABELS xvfb)
    else()
      set_tests_properties(${area}.${name} PROPERTIES LABELS headless
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
    endif()
    if(name IN_LIST ARG_CPU_HEAVY)
      set_tests_properties(${area}.${name} PROPERTIES RESOURCE_LOCK cpu_heavy)
    endif()
    set_tests_properties(${area}.${name} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
