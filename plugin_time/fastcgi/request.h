// Everything one FastCGI request may change, in one object, started afresh
// in one place (fcgi_request_begin) when a request begins: its parameters,
// its body and the HTTP layer's memory for it. Nothing one request leaves
// can reach the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fastcgi/params.h"
#include "http/request.h"

struct fcgi_request {
  uint16_t id = 0;                  // the request being served; 0 when none is
  bool keep_conn = false;           // FCGI_KEEP_CONN: the connection outlives the request
  fcgi_params_state params_state = fcgi_params_state::open;
  http_request http;                // its variables point into params, its body into memory
  http_body_intake intake;          // how much of the body is kept; the rest is discarded
  fcgi_params params;
  http_request_memory memory;
};

// The process's one request, started afresh as request id, or (id 0)
// emptied once a request is done.
fcgi_request &fcgi_request_begin(uint16_t id, bool keep_conn);
