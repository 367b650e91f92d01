// One HTTP request as the layer answers it: the web server's variables, the
// body as the carrier read it, and the body as JSON, read on first use.
// The memory behind it is the request state's (request_state.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "base/request_buffer.h"
#include "http/env.h"
#include "text/json_doc.h"

// The longest body read: the buffer keeps one more byte for a NUL.
constexpr size_t HTTP_BODY_MAX = REQUEST_BUFFER_SIZE - 1;

struct http_request {
  http_env env;
  const char *query = "";  // never null
  const char *body = "";   // NUL-terminated; empty when there is none
  size_t body_len = 0;
  bool body_too_large = false;  // CONTENT_LENGTH was beyond HTTP_BODY_MAX: nothing was read
  char *scratch = nullptr;      // REQUEST_BUFFER_SIZE bytes for one decoded query value at a time
  size_t scratch_size = 0;
  json_doc_ptr body_doc;        // the body as JSON, read on first use
  bool body_read_as_json = false;
  bool out_of_memory = false;   // the body could not be read as JSON for want of memory
};

// The memory a request's body and decoded values take, held by whoever owns
// the request's state.
struct http_request_memory {
  char body[REQUEST_BUFFER_SIZE];
  char scratch[REQUEST_BUFFER_SIZE];
};

// A fresh request over memory: nothing of an earlier one is left in it.
// The carrier then reads the body into memory.body.
void http_request_start(http_request *r, const http_env &env, http_request_memory &memory);

// How many body bytes a carrier reads for a request: none unless the method
// may carry a body and CONTENT_LENGTH says how many (strtol's reading,
// clamped); too_large when that is beyond HTTP_BODY_MAX, and then none.
struct http_body_intake {
  size_t length = 0;
  bool too_large = false;
};
http_body_intake http_body_intake_of(const http_env &env);

// The body's JSON root (up to a NUL in it); null when there is no body or it
// is not JSON, or memory ran out (then r.out_of_memory is set).
yyjson_val *http_body_root(http_request &r);
