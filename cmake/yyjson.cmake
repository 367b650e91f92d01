# yyjson: an installed package (CMake package "yyjson" >= 0.10) when there is
# one, else a static library built from the pinned source tarball that
# scripts/setup.sh fetched and verified.
find_package(yyjson 0.10 QUIET CONFIG)
if(yyjson_FOUND)
  message(STATUS "yyjson: installed package ${yyjson_VERSION}")
  if(NOT TARGET yyjson::yyjson AND TARGET yyjson)
    add_library(yyjson::yyjson ALIAS yyjson)
  endif()
  return()
endif()

if(NOT PLUGIN_TIME_YYJSON_TARBALL OR NOT EXISTS "${PLUGIN_TIME_YYJSON_TARBALL}")
  # A plain configure fetches the pinned tarball itself, as scripts/setup.sh does.
  file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/pins.sh _pins REGEX "^YYJSON_(FILE|SHA256)=")
  string(REGEX REPLACE ".*YYJSON_FILE=([^;]*).*" "\\1" _yyjson_file "${_pins}")
  string(REGEX REPLACE ".*YYJSON_SHA256=([^;]*).*" "\\1" _yyjson_sha "${_pins}")
  message(STATUS "yyjson: fetching ${_yyjson_file} with scripts/fetch-debian.sh")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-debian.sh ${_yyjson_file} ${_yyjson_sha} ${CMAKE_BINARY_DIR}/deps
                  OUTPUT_VARIABLE _fetched OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _fetch_status)
  if(NOT _fetch_status EQUAL 0)
    message(FATAL_ERROR "yyjson is not installed and its pinned source could not be fetched; "
                        "set PLUGIN_TIME_YYJSON_TARBALL, or run scripts/setup.sh")
  endif()
  set(PLUGIN_TIME_YYJSON_TARBALL "${_fetched}" CACHE FILEPATH "yyjson source tarball" FORCE)
endif()
set(_yyjson_dir ${CMAKE_BINARY_DIR}/_deps/yyjson)
if(NOT EXISTS ${_yyjson_dir}/.extracted)
  file(REMOVE_RECURSE ${_yyjson_dir})
  file(ARCHIVE_EXTRACT INPUT "${PLUGIN_TIME_YYJSON_TARBALL}" DESTINATION ${_yyjson_dir}
       PATTERNS "*/src/yyjson.c" "*/src/yyjson.h" "*/LICENSE")
  file(TOUCH ${_yyjson_dir}/.extracted)
endif()
file(GLOB _yyjson_src ${_yyjson_dir}/*/src/yyjson.c)
get_filename_component(_yyjson_inc ${_yyjson_src} DIRECTORY)
add_library(yyjson_static STATIC ${_yyjson_src})
target_include_directories(yyjson_static SYSTEM PUBLIC ${_yyjson_inc})
# Third-party code: its warnings are not ours to fail on.
set_target_properties(yyjson_static PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON
                      COMPILE_WARNING_AS_ERROR OFF)
target_compile_options(yyjson_static PRIVATE -w)
add_library(yyjson::yyjson ALIAS yyjson_static)
message(STATUS "yyjson: built from ${PLUGIN_TIME_YYJSON_TARBALL}")
