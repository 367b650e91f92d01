// The JSON API's actions: a tool's arguments gathered from the request, the
// tool run, and its answer written as the reply; and the fixed replies.
#pragma once

#include <cstddef>

#include "http/reply.h"
#include "http/request.h"
#include "tools/tool_table.h"

// Runs tool with the request's arguments and writes its reply.
void http_tool_action(http_request &r, const tool_def &tool, const http_sink &sink);

// The fixed actions' JSON texts.
void api_zones_json(buf_t *b);
void api_tools_json(buf_t *b);
void api_info_json(buf_t *b);

// A query string and the room its values are decoded into, one at a time.
struct api_query {
  const char *text;
  char *scratch;
  size_t scratch_size;
};

// The argument at this place of the CGI face's collection order (every
// argument any tool takes, each once); null past the last.
const tool_arg *api_arg_at(size_t position);

// The tool arguments of a request, in the collection order, each from the
// body when it holds a string or integer, else from the query (each tool
// then reads the ones it knows) as a read-only document, released with
// yyjson_doc_free. Null when a query value is not valid UTF-8 (then
// *bad_arg names its key) or when memory runs out (*bad_arg null).
yyjson_doc *api_collect_args(const api_query &query, yyjson_val *body, const char **bad_arg);
