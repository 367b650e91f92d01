# The time tools, the front ends and the plugin_time executable.
add_library(timeutil STATIC
  timeutil/buf.cpp
  timeutil/utf8.cpp
  timeutil/clock.cpp
  timeutil/format.cpp
  timeutil/tool_frame.cpp
  timeutil/tool_table.cpp
  timeutil/tool_time.cpp
  timeutil/tool_convert.cpp
  timeutil/catalogue.cpp
  timeutil/envelope.cpp)
target_include_directories(timeutil PUBLIC timeutil)
target_link_libraries(timeutil PUBLIC tz yyjson::yyjson)

set(WEB_ASSETS ${CMAKE_BINARY_DIR}/generated/web_assets.cpp)
add_custom_command(
  OUTPUT ${WEB_ASSETS}
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_SOURCE_DIR}/web/page.html
          -DBOOT=${CMAKE_SOURCE_DIR}/web/theme_boot.html
          -DAPPLY=${CMAKE_SOURCE_DIR}/web/theme_apply.html
          -DOUT=${WEB_ASSETS} -P ${CMAKE_SOURCE_DIR}/web/embed.cmake
  DEPENDS web/page.html web/theme_boot.html web/theme_apply.html web/embed.cmake
  COMMENT "Embedding the World time page")

add_library(plugin_time_core STATIC
  plugin_time/cli.cpp
  plugin_time/mcp/jsonrpc.cpp
  plugin_time/mcp/era.cpp
  plugin_time/mcp/server_identity.cpp
  plugin_time/mcp/protocol.cpp
  plugin_time/mcp/stdio_transport.cpp
  plugin_time/cgi/cgi.cpp
  plugin_time/cgi/request.cpp
  plugin_time/cgi/query.cpp
  plugin_time/cgi/api.cpp
  plugin_time/cgi/replies.cpp
  plugin_time/cgi/mcp_endpoint.cpp
  plugin_time/stdio_platform.cpp
  ${WEB_ASSETS})
target_include_directories(plugin_time_core PUBLIC plugin_time)
# The one version: CMake's, for the code (and the manual page, at install).
target_compile_definitions(plugin_time_core PUBLIC PLUGIN_TIME_VERSION="${PROJECT_VERSION}")
target_link_libraries(plugin_time_core PUBLIC timeutil)

add_executable(plugin_time plugin_time/main.cpp)
target_link_libraries(plugin_time PRIVATE plugin_time_core)
if(PLUGIN_TIME_STATIC AND NOT APPLE AND NOT WIN32)
  # A static PIE: one self-contained file that still loads at a random address.
  target_link_options(plugin_time PRIVATE -static-pie)
endif()
