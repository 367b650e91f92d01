// A FastCGI request's parameters: the CGI variables the web server sends in
// its PARAMS stream, kept in static storage whose size is the limit. Each
// request starts from nothing (fcgi_params_reset), so no value outlives the
// request that sent it.
#pragma once

#include <string_view>

#include "cgi/env.h"

// The most bytes a request's PARAMS stream may take. Web servers send a few
// kilobytes (their own header limits are 8 to 32 KiB); a stream beyond this
// is refused without being stored.
constexpr size_t FCGI_PARAMS_MAX = 262144;

enum class fcgi_params_state { open, complete, too_large, malformed };

// Forgets the previous request's parameters.
void fcgi_params_reset();
// Appends a PARAMS record's content; past FCGI_PARAMS_MAX nothing more is
// kept and the stream is too_large.
void fcgi_params_append(std::string_view content);
// The end of the stream: reads the name-value pairs (complete), or says why
// it cannot (too_large, malformed).
fcgi_params_state fcgi_params_finish();
// A parameter's value once complete; null when the request did not send it.
const char *fcgi_param(const char *name);
// The request's CGI variables: its parameters, with the node's own settings
// taken from the process environment when the web server does not send them.
cgi_env fcgi_params_env();
