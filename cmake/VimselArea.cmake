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
# Builds every .cpp/.h below src/<area>/, except its api/ folder and any
# folder with a CMakeLists.txt of its own (a library of its own), into the
# static library vimsel_<area>. An area with an api/ folder implements it and
# links vimsel_<area>_api.
function(vimsel_area area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/api/")
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(own_list IN LISTS own_lists)
    get_filename_component(own_folder "${own_list}" DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${own_folder}/")
  endforeach()
  add_library(vimsel_${area} STATIC ${sources})
  set_property(GLOBAL APPEND PROPERTY VIMSEL_BOUNDARY_TARGETS vimsel_${area})
  if(TARGET vimsel_${area}_api)
    target_link_libraries(vimsel_${area} PUBLIC vimsel_${area}_api)
  endif()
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
# so that a parallel run never starves them of each other's cores. A test
# that includes a header of a Linux backend links vimsel_platform_linux.
function(vimsel_tests area)
  cmake_parse_arguments(ARG "" "" "LIBS;XVFB;CPU_HEAVY" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(source IN LISTS tests)
    get_filename_component(base "${source}" NAME_WE)
    string(REGEX REPLACE "^tst_" "" name "${base}")
    set(target tst_${area}_${name})
    add_executable(${target} "${source}")
    target_link_libraries(${target} PRIVATE Qt6::Test vimsel_testsupport ${ARG_LIBS})
    # Only a test that reaches a Linux backend itself links the backends;
    # the others see the platform through its interfaces and the fakes.
    file(STRINGS "${source}" backend_includes REGEX "#include \"platform/[a-z]+/")
    if(backend_includes)
      target_link_libraries(${target} PRIVATE vimsel_platform_linux)
    endif()
    vimsel_warnings(${target})
    add_test(NAME ${area}.${name} COMMAND ${target})
    if(name IN_LIST ARG_XVFB)
      set_tests_properties(${area}.${name} PROPERTIES LABELS xvfb)
    else()
      set_tests_properties(${area}.${name} PROPERTIES LABELS headless
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
    endif()
    # The test's TIMEOUT is the one limit that ends it: Qt Test's five
    # minutes a function, which a loaded machine can pass, are put past it.
    set_property(TEST ${area}.${name} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=3600000"
                 ${VIMSEL_TEST_ENVIRONMENT})
    # Freed memory is filled (and not kept in the thread caches, which would
    # hand it back unfilled), so a read of it fails where it happens.
    set_property(TEST ${area}.${name} APPEND PROPERTY ENVIRONMENT
      "MALLOC_PERTURB_=165" "GLIBC_TUNABLES=glibc.malloc.tcache_count=0")
    if(name IN_LIST ARG_CPU_HEAVY)
      set_tests_properties(${area}.${name} PROPERTIES RESOURCE_LOCK cpu_heavy)
    endif()
    # X tests draw with the CPU: beside a loaded machine they take long.
    if(name IN_LIST ARG_XVFB)
      set_tests_properties(${area}.${name} PROPERTIES TIMEOUT 900)
    else()
      set_tests_properties(${area}.${name} PROPERTIES TIMEOUT 300)
    endif()
  endforeach()
endfunction()

# vimsel_area_api(<area> [DEPS <targets>...])
# The interfaces in src/<area>/api/ that higher areas may call before or
# without the area: the static library vimsel_<area>_api.
function(vimsel_area_api area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(folder "${CMAKE_CURRENT_SOURCE_DIR}/${area}/api")
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
  add_library(vimsel_${area}_api STATIC ${sources})
  set_property(GLOBAL APPEND PROPERTY VIMSEL_BOUNDARY_TARGETS vimsel_${area}_api)
  vimsel_watch_sources(vimsel_${area}_api ${sources})
  target_include_directories(vimsel_${area}_api PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(vimsel_${area}_api PUBLIC ${ARG_DEPS})
  vimsel_warnings(vimsel_${area}_api)
endfunction()

# vimsel_source_files(<out> <target> <regex>): the target's source files
# that exist, as absolute paths, whose names match <regex>.
function(vimsel_source_files out target regex)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(found "")
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${folder}/${source}")
    endif()
    if(source MATCHES "${regex}" AND EXISTS "${source}")
      list(APPEND found "${source}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Only the composition root and tests may reach the Linux backends: every
# other target that includes a header of src/platform/<service>/ fails the
# configure step.
function(vimsel_check_platform_boundary)
  get_property(targets GLOBAL PROPERTY VIMSEL_BOUNDARY_TARGETS)
  foreach(target IN LISTS targets)
    if(target STREQUAL "vimsel_app" OR target STREQUAL "vimsel_platform_linux" OR target MATCHES "^(tst_|bench_)")
      continue()
    endif()
    vimsel_source_files(sources ${target} "\\.(cpp|h)$")
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" hits REGEX "#include \"platform/[a-z]+/")
      if(hits)
        message(FATAL_ERROR "${target}: ${source} includes a platform backend (${hits}); "
                            "only src/app picks backends")
      endif()
    endforeach()
  endforeach()
endfunction()

# vimsel_qml_module(<area> <URI> [QML_FILES <files>...] [IMPORTS <URIs>...]
#                   [DEPENDS <URIs>...])
# Makes vimsel_<area> the QML module <URI> (for example Vimsel.Speech): its
# QML files, and the QML_ELEMENT types among its headers. IMPORTS are
# loaded with the module by every file that imports it or lies in it;
# DEPENDS are modules its files import themselves, told to the tools only,
# so that a file loads no module it does not import. The plugin
# vimsel_<area>plugin is linked by whoever loads the views, with
# Q_IMPORT_QML_PLUGIN(<URI without dots>Plugin).
function(vimsel_qml_module area uri)
  cmake_parse_arguments(ARG "" "" "QML_FILES;IMPORTS;DEPENDS" ${ARGN})
  # The type registration includes each element's header by its name.
  get_target_property(sources vimsel_${area} SOURCES)
  set(folders "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      get_filename_component(folder "${source}" DIRECTORY)
      list(APPEND folders "${folder}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  target_include_directories(vimsel_${area} PRIVATE ${folders})
  string(REPLACE "." "/" uri_path "${uri}")
  qt_add_qml_module(vimsel_${area}
    URI ${uri}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/qml/${uri_path}"
    QML_FILES ${ARG_QML_FILES}
    IMPORTS ${ARG_IMPORTS}
    # Elements derive from Qt Quick's items: the linter resolves them there.
    DEPENDENCIES QtQuick ${ARG_DEPENDS}
  )
  # The QML compiler's generated C++ is not held to our warnings.
  target_compile_options(vimsel_${area}plugin PRIVATE -w)
  foreach(qml IN LISTS ARG_QML_FILES)
    # The cache file follows the QML file's path: qml/X.qml gives
    # vimsel_<area>_qml/X_qml.cpp, question/qml/X.qml gives
    # vimsel_<area>_question/qml/X_qml.cpp.
    string(REGEX REPLACE "\\.qml$" "" qml_stem "${qml}")
    set_source_files_properties(
      "${CMAKE_CURRENT_BINARY_DIR}/.rcc/qmlcache/vimsel_${area}_${qml_stem}_qml.cpp"
      TARGET_DIRECTORY vimsel_${area} PROPERTIES COMPILE_OPTIONS "-w")
  endforeach()
endfunction()

# vimsel_library_majors(target DIRS dir... LIBRARIES name...): for each
# library, found in the directories, its major version as the file here
# names it (libname.so.<major>), defined as VIMSEL_<NAME>_MAJOR for the
# target and its users; for libraries opened on first use.
function(vimsel_library_majors target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DIRS;LIBRARIES")
  foreach(library IN LISTS arg_LIBRARIES)
    find_library(found NAMES ${library} HINTS ${arg_DIRS} REQUIRED NO_CACHE)
    file(REAL_PATH "${found}" real)
    if(NOT real MATCHES "\\.so\\.([0-9]+)")
      message(FATAL_ERROR "no major version in ${real}")
    endif()
    string(MAKE_C_IDENTIFIER "${library}" macro)
    string(TOUPPER "${macro}" macro)
    target_compile_definitions(${target} PUBLIC VIMSEL_${macro}_MAJOR=${CMAKE_MATCH_1})
    unset(found)
  endforeach()
endfunction()

# vimsel_own_module(<name> SOURCES <files>... LIBS <targets>... LOADER <target>)
# A module of our own, <name>.so, that the program opens when first needed:
# made in lib/vimsel/ of the build tree, where the program finds it beside
# itself, and installed to lib/vimsel/. Only what its sources mark visible
# is exported, and it must find every symbol it uses in its libraries. The
# LOADER target, whose functions call into it, knows where the build put it
# (VIMSEL_BUILT_MODULE, for programs of the build tree: VIMSEL_BUILD_TREE),
# told only to the sources that read it, so that the others of a clone
# elsewhere come from a shared compiler cache.
function(vimsel_own_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LOADER" "SOURCES;LIBS")
  add_library(${name} MODULE ${arg_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  target_link_options(${name} PRIVATE LINKER:-z,defs)
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                        LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/src/lib/vimsel")
  vimsel_warnings(${name})
  install(TARGETS ${name} LIBRARY DESTINATION lib/vimsel)
  vimsel_source_files(loader_sources ${arg_LOADER} "\\.cpp$")
  foreach(source IN LISTS loader_sources)
    file(STRINGS "${source}" reads REGEX "VIMSEL_BUILT_MODULE")
    if(reads)
      set_property(SOURCE "${source}" TARGET_DIRECTORY ${arg_LOADER} APPEND PROPERTY COMPILE_DEFINITIONS
                   VIMSEL_BUILT_MODULE="$<TARGET_FILE:${name}>" VIMSEL_BUILD_TREE="${PROJECT_BINARY_DIR}")
    endif()
  endforeach()
  add_dependencies(${arg_LOADER} ${name})
endfunction()
