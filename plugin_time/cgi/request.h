// One CGI request as it travels through the face: the web server's
// variables, the query, the body read into static storage, and scratch room
// for one decoded query value at a time.
#pragma once

#include <cstddef>
#include <cstdio>

#include "cgi/env.h"
#include "text/json_doc.h"

struct cgi_request {
  const cgi_env &env;
  const char *query = "";  // never null
  const char *body = "";   // NUL-terminated; empty when there is none
  size_t body_len = 0;
  char *scratch = nullptr;  // REQUEST_BUFFER_SIZE bytes
  size_t scratch_size = 0;
  json_doc_ptr body_doc;  // the body as JSON, read on first use
  bool body_read_as_json = false;
  bool out_of_memory = false;  // the body could not be read as JSON for want of memory
};

// The body's JSON root (up to a NUL in it); null when there is no body or it
// is not JSON, or memory ran out (then r.out_of_memory is set).
yyjson_val *cgi_body_root(cgi_request &r);

// Reads the body into the request when the method may carry one: false when
// CONTENT_LENGTH exceeds REQUEST_BUFFER_SIZE - 1 (nothing is read).
bool cgi_read_body(cgi_request &r, FILE *in);
