// The CGI variables, read from the process environment.
#include <cstdlib>

#include "cgi/env.h"

cgi_env cgi_env_from_environment() {
  cgi_env env{};
  env.query_string = std::getenv("QUERY_STRING");
  env.request_method = std::getenv("REQUEST_METHOD");
  env.content_length = std::getenv("CONTENT_LENGTH");
  env.password = std::getenv("VANTO_PASSWORD");
  env.x_password = std::getenv("HTTP_X_VANTO_PASSWORD");
  env.authorization = std::getenv("HTTP_AUTHORIZATION");
  env.path_info = std::getenv("PATH_INFO");
  env.content_type = std::getenv("CONTENT_TYPE");
  env.host = std::getenv("HTTP_HOST");
  env.origin = std::getenv("HTTP_ORIGIN");
  env.mcp_hosts = std::getenv("PLUGIN_TIME_MCP_HOSTS");
  env.mcp_protocol_version = std::getenv("HTTP_MCP_PROTOCOL_VERSION");
  env.mcp_method = std::getenv("HTTP_MCP_METHOD");
  env.mcp_name = std::getenv("HTTP_MCP_NAME");
  return env;
}
