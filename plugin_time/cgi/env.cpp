// The CGI variables, read from the process environment or from any other
// source of them.
#include <cstdlib>

#include "cgi/env.h"

namespace {

const char *process_variable(const char *name) { return std::getenv(name); }

// The first source's value wins, and the second is asked only when the first has none (null), so
// an empty value from the request still counts as set and hides the second source.
const char *either(cgi_variable_source first, cgi_variable_source second, const char *name) {
  const char *value = first(name);
  return value ? value : second(name);
}

}  // namespace

cgi_env cgi_env_read(cgi_variable_source request, cgi_variable_source node) {
  cgi_env env{};
  env.query_string = request("QUERY_STRING");
  env.request_method = request("REQUEST_METHOD");
  env.content_length = request("CONTENT_LENGTH");
  // Only the password and the MCP host list may come from either source, the request's first;
  // every other variable is read from the request alone.
  env.password = either(request, node, "VANTO_PASSWORD");
  env.x_password = request("HTTP_X_VANTO_PASSWORD");
  env.authorization = request("HTTP_AUTHORIZATION");
  env.path_info = request("PATH_INFO");
  env.content_type = request("CONTENT_TYPE");
  env.host = request("HTTP_HOST");
  env.origin = request("HTTP_ORIGIN");
  env.mcp_hosts = either(request, node, "PLUGIN_TIME_MCP_HOSTS");
  env.mcp_protocol_version = request("HTTP_MCP_PROTOCOL_VERSION");
  env.mcp_method = request("HTTP_MCP_METHOD");
  env.mcp_name = request("HTTP_MCP_NAME");
  return env;
}

// With the same source given twice, either() just repeats the getenv lookup.
cgi_env cgi_env_from_environment() { return cgi_env_read(process_variable, process_variable); }
