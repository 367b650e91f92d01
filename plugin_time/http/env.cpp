// Reading a request's variables by name from whatever holds them.
#include "http/env.h"

#include <cstdlib>

namespace {

// Each variable once: its name, where it goes, and whether it is a setting
// of the node's (which the process may hold for every request).
struct env_variable {
  const char *name;
  const char *http_env::*field;
  bool node_setting;
};
constexpr env_variable kVariables[] = {
    {"QUERY_STRING", &http_env::query_string, false},
    {"REQUEST_METHOD", &http_env::request_method, false},
    {"CONTENT_LENGTH", &http_env::content_length, false},
    {"VANTO_PASSWORD", &http_env::password, true},
    {"HTTP_X_VANTO_PASSWORD", &http_env::x_password, false},
    {"HTTP_AUTHORIZATION", &http_env::authorization, false},
    {"PATH_INFO", &http_env::path_info, false},
    {"CONTENT_TYPE", &http_env::content_type, false},
    {"HTTP_HOST", &http_env::host, false},
    {"HTTP_ORIGIN", &http_env::origin, false},
    {"PLUGIN_TIME_MCP_HOSTS", &http_env::mcp_hosts, true},
    {"HTTP_MCP_PROTOCOL_VERSION", &http_env::mcp_protocol_version, false},
    {"HTTP_MCP_METHOD", &http_env::mcp_method, false},
    {"HTTP_MCP_NAME", &http_env::mcp_name, false},
};

const char *process_variable(const void *, const char *name) { return std::getenv(name); }

}  // namespace

http_variable_source http_process_variables() { return {nullptr, process_variable}; }

http_env http_env_read(http_variable_source request, http_variable_source node) {
  http_env env{};
  for (const env_variable &v : kVariables) {
    const char *value = request(v.name);
    env.*v.field = value || !v.node_setting ? value : node(v.name);
  }
  return env;
}
