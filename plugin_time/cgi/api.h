// The CGI tool actions' argument collection, shared by the action route and
// its tests.
#pragma once

#include "request.h"

// A query string and the room its values are decoded into, one at a time.
struct api_query {
  const char *text;
  char *scratch;
  size_t scratch_size;
};

// The tool arguments of a request: every argument any tool takes, in the
// order of their CGI positions, each from the body when it holds a string or
// integer, else from the query (each tool then reads the ones it knows)
// as a read-only document, released with yyjson_doc_free. Null when a query
// value is not valid UTF-8 (then *bad_arg names its key) or when memory runs
// out (*bad_arg null).
yyjson_doc *api_collect_args(const api_query &query, yyjson_val *body, const char **bad_arg);
