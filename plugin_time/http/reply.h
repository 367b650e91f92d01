// Writing an HTTP reply as a CGI program does (a Status line when it is not
// 200, header lines, a blank line, the body) into whatever carries it back
// to the web server. One status table and one header writer serve the JSON
// API, the page and the MCP endpoint. A reply's body is put together before
// anything is written, so a reply goes out whole or, when memory ran out for
// it, as the out-of-memory reply from static storage: never cut short.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/buf.h"

// Where a reply's bytes go: the carrier's. It takes them all (a carrier that
// can no longer deliver drops them).
struct http_sink {
  void *context = nullptr;
  void (*write)(void *context, const char *data, size_t n) = nullptr;
};

enum class http_content { json, html, none };

// The CORS grant a page of an allowed origin gets on a reply: it may read
// the reply and these headers.
constexpr const char *HTTP_CORS_EXPOSE = "Access-Control-Expose-Headers: WWW-Authenticate, Allow\r\n";

// A reply's head, in the order it is written.
struct http_head {
  int status = 200;                  // 200 writes no Status line
  const char *headers = "";          // extra header lines, each ending in CR LF
  const char *cors_origin = nullptr; // the origin granted CORS; null: none
  const char *cors_grant = HTTP_CORS_EXPOSE;
  bool vary_origin = false;          // Vary: Origin even without a grant
  http_content content = http_content::json;
};

void http_write(const http_sink &sink, std::string_view text);
void http_write_head(const http_sink &sink, const http_head &head);

// The head, then the JSON text and a line feed; the out-of-memory reply
// instead when there is no text (memory ran out for it).
void http_reply_json(const http_sink &sink, const http_head &head, const char *text);
// A buffer's text, when it is whole.
inline const char *whole_text(const buf_t &b) { return buf_ok(&b) ? buf_str(&b) : nullptr; }
// A status other than 200 with {"ok":false,"error":message}.
void http_reply_error(const http_sink &sink, int status, const char *message);
// The 500 "out of memory" reply, from static storage.
void http_reply_out_of_memory(const http_sink &sink);
// {"ok":false,"error":"invalid node password"} with the 401 head.
void http_reply_unauthorized(const http_sink &sink, const http_head &head);
