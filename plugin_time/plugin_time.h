// The front ends: command line and mode selection, the MCP server over
// stdio, and the CGI face (request intake, password check, routing, the tool
// actions and the World time page).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "json_doc.h"
#include "mcp/mcp.h"
#include "program_identity.h"
#include "request_buffer.h"
#include "timeutil.h"

// --- Command line (cli.cpp) ----------------------------------------------------
// The whole run: options first, then KD_PLUGIN_META / KD_PLUGIN_MCP, else one
// CGI request. Returns the exit status.
int plugin_main(int argc, char **argv);
int mode_meta();  // the discovery line; 0

// --- CGI (cgi.cpp, query.cpp, api.cpp) ------------------------------------------
// The request as the web server hands it over; null means unset.
struct cgi_env {
  const char *query_string;
  const char *request_method;
  const char *content_length;
  const char *password;       // VANTO_PASSWORD
  const char *x_password;     // HTTP_X_VANTO_PASSWORD
  const char *authorization;  // HTTP_AUTHORIZATION
};
cgi_env cgi_env_from_environment();
// Answers one request read from in, writing exactly one reply to out. Always 0.
int cgi_main(const cgi_env &env, FILE *in, FILE *out);

// True when key= stands at the start of query or after '&' (the first wins);
// out gets the whole value, percent-decoded ('+' is a space), bytes as they
// come (an encoded NUL or invalid UTF-8 included).
bool query_value(const char *query, const char *key, std::string &out);
// 1 when the key is there; out gets its value cut to at most size - 1 bytes,
// between characters.
int get_query_val(const char *query, const char *key, char *out, size_t size);
// True when the request carries the node password (or none is set).
bool require_node_auth(const cgi_env &env);

// The CGI replies, written to out.
void json_raw(FILE *out, const char *text);
void json_err(FILE *out, int status, const char *message);
// The parsed request body's root (null: no body, or not JSON).
yyjson_val *body_root();

// What a tool action answers: status 200 with the tool's envelope (null when
// it could not be built: the reply is then {"ok":false,"error":"no result"}),
// or an error status with its message.
struct api_answer {
  int status = 200;
  heap_text envelope;
  char message[64] = "";
};
// Runs tool with the arguments of the request: its query string and the
// root of its JSON body (may be null).
api_answer api_run(const tool_def &tool, const char *query, yyjson_val *body);
// The argument names the CGI API collects, in the order it collects and
// checks them; each tool reads the ones it knows.
constexpr int API_ARG_COUNT = 8;
extern const char *const API_ARG_KEYS[API_ARG_COUNT];
// The tool arguments of a request (the keys of API_ARG_KEYS in their order,
// each from the body when it holds a string or integer, else from the query)
// as a read-only document, released with yyjson_doc_free. Null when a query
// value is not valid UTF-8 (then *bad_arg names its key) or when memory runs
// out (*bad_arg null).
yyjson_doc *api_collect_args(const char *query, yyjson_val *body, const char **bad_arg);
