// The CGI face: one request per process, as a web server hands it over.
#pragma once

#include <cstddef>
#include <cstdio>

// The request's CGI variables; null means unset.
struct cgi_env {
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
cgi_env cgi_env_from_environment();

// Answers one request read from in, writing exactly one reply to out. Always 0.
int cgi_main(const cgi_env &env, FILE *in, FILE *out);

// True when the request carries the node password (or none is set).
bool require_node_auth(const cgi_env &env);

// A query-string value: the first key=value pair with exactly this key, its
// value percent-decoded ('+' is a space), bytes as they come (an encoded NUL
// or invalid UTF-8 included). out gets at most size - 1 of them and a NUL.
struct query_found {
  bool found = false;
  size_t len = 0;     // the bytes in out
  bool whole = true;  // false: the value was longer and was cut (maybe inside a character)
};
query_found query_value(const char *query, const char *key, char *out, size_t size);
