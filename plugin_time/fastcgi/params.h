// A FastCGI request's parameters: the CGI variables the web server sends in
// its PARAMS stream, kept in storage whose size is the limit.
#pragma once

#include <cstddef>
#include <string_view>

#include "http/env.h"

// The most bytes a request's PARAMS stream may take. Web servers send a few
// kilobytes (their own header limits are 8 to 32 KiB); a stream beyond this
// is refused without being stored.
constexpr size_t FCGI_PARAMS_MAX = 262144;

enum class fcgi_params_state { open, complete, too_large, malformed };

struct fcgi_params {
  char raw[FCGI_PARAMS_MAX];  // the stream as it came (a pair may span records)
  size_t raw_len = 0;
  bool too_large = false;
  // Each pair as its two lengths, then "name\0value\0": ten bytes more than
  // the name and value where the stream had at least two, so the room is
  // five times the stream's.
  char pairs[FCGI_PARAMS_MAX / 2 * 10];
  size_t pairs_len = 0;
  // The values of headers sent more than once, joined (at most twice the
  // stream: each pair adds at most two bytes of separator).
  char joined[2 * FCGI_PARAMS_MAX];
  size_t joined_len = 0;
};

// Appends a PARAMS record's content; past FCGI_PARAMS_MAX nothing more is
// kept and the stream is too_large.
void fcgi_params_append(fcgi_params &p, std::string_view content);
// The end of the stream: reads the name-value pairs (complete), or says why
// it cannot (too_large, malformed).
fcgi_params_state fcgi_params_finish(fcgi_params &p);
// A parameter's value once complete; null when the request did not send it.
// A web server may pass a header sent twice as two parameters of one name:
// for HTTP_ names, their values come joined by ", " as a web server joins
// them in one value, so each header is judged whole, however it was passed.
// For other names the first counts, as the first entry does in an
// environment.
const char *fcgi_param(fcgi_params &p, const char *name);
// The request's CGI variables: its parameters, with the node's own settings
// taken from the process environment when the web server does not send them.
http_env fcgi_params_env(fcgi_params &p);
