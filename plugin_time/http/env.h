// An HTTP request's variables, as a web server hands them to an application
// (the CGI names), whichever carrier brought them.
#pragma once

// The request's variables; null means unset.
struct http_env {
  const char *query_string = nullptr;
  const char *request_method = nullptr;
  const char *content_length = nullptr;
  const char *password = nullptr;       // VANTO_PASSWORD
  const char *x_password = nullptr;     // HTTP_X_VANTO_PASSWORD
  const char *authorization = nullptr;  // HTTP_AUTHORIZATION
  const char *path_info = nullptr;      // PATH_INFO: "/mcp" is the MCP endpoint
  const char *content_type = nullptr;   // CONTENT_TYPE
  const char *host = nullptr;           // HTTP_HOST
  const char *origin = nullptr;         // HTTP_ORIGIN
  const char *mcp_hosts = nullptr;      // PLUGIN_TIME_MCP_HOSTS: the node's own names
  const char *mcp_protocol_version = nullptr;  // HTTP_MCP_PROTOCOL_VERSION
  const char *mcp_method = nullptr;            // HTTP_MCP_METHOD
  const char *mcp_name = nullptr;              // HTTP_MCP_NAME
};
// Where variables are read from: a name's value, or null when unset.
struct http_variable_source {
  const void *context = nullptr;
  const char *(*get)(const void *context, const char *name) = nullptr;
  const char *operator()(const char *name) const { return get(context, name); }
};
// The process environment's variables.
http_variable_source http_process_variables();

// The request's variables from request. The node's own settings (the
// password, the MCP host names) come from request when it has them, else from
// node: a web server may set them per request or for the whole process.
http_env http_env_read(http_variable_source request, http_variable_source node);
