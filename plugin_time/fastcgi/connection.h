// One FastCGI connection from a web server, served request by request
// through the HTTP layer.
#pragma once

#include <cstddef>

// The connection's byte stream, so that the same code serves a socket, a
// test's buffer or a fuzzer's input.
struct fcgi_io {
  void *context = nullptr;
  // Up to n bytes, as many as are there; 0 at the end of input or on an error.
  size_t (*read)(void *context, char *buf, size_t n) = nullptr;
  // All n bytes; false when they could not all be written.
  bool (*write)(void *context, const char *buf, size_t n) = nullptr;
  // Called once a request's END_REQUEST has been written (not for a second
  // request refused while one runs); may be null.
  void (*request_done)(void *context) = nullptr;
};

// Serves requests in the Responder role, one at a time, until the web server
// closes the connection, a request without FCGI_KEEP_CONN has been answered,
// or a record is malformed (which ends this connection alone). Each request
// is answered as the CGI carrier's would be, from its own parameters and body.
void fcgi_serve_connection(const fcgi_io &io);
