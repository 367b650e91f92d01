// The status table and the header writer.
#include "http/reply.h"

#include "text/out_of_memory.h"

namespace {

constexpr char kJsonHeaderLines[] =
    "Content-Type: application/json; charset=utf-8\r\n"
    "Cache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n";
constexpr char kHtmlHeaderLines[] =
    "Content-Type: text/html; charset=utf-8\r\n"
    "Cache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: SAMEORIGIN\r\n"
    "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; style-src "
    "'unsafe-inline'; img-src 'self' data:; connect-src 'self'; form-action 'none'; base-uri "
    "'none'\r\n";
// A reply without a body gets only the cache rule and no Content-Type.
constexpr char kNoStore[] = "Cache-Control: no-store\r\n";

struct status_row {
  int status;
  std::string_view line;
};
// 200 has an empty line because a CGI reply without a Status line is taken as 200.
constexpr status_row kStatuses[] = {
    {200, ""},
    {202, "Status: 202 Accepted\r\n"},
    {204, "Status: 204 No Content\r\n"},
    {400, "Status: 400 Bad Request\r\n"},
    {401, "Status: 401 Unauthorized\r\n"},
    {403, "Status: 403 Forbidden\r\n"},
    {404, "Status: 404 Not Found\r\n"},
    {405, "Status: 405 Method Not Allowed\r\n"},
    {413, "Status: 413 Payload Too Large\r\n"},
    {415, "Status: 415 Unsupported Media Type\r\n"},
    {431, "Status: 431 Request Header Fields Too Large\r\n"},
    {500, "Status: 500 Internal Server Error\r\n"},
};

// A status missing from the table falls back to the 500 line, which is in it, so the recursion
// stops after one step.
std::string_view status_line(int status) {
  for (const status_row &row : kStatuses)
    if (row.status == status) return row.line;
  return status_line(500);
}

// The text is joined at compile time, so this reply needs no memory when memory has run out.
constexpr char kOutOfMemoryBody[] = "{\"ok\":false,\"error\":\"" OUT_OF_MEMORY_TEXT "\"}\n";
constexpr char kUnauthorizedBody[] = "{\"ok\":false,\"error\":\"invalid node password\"}\n";

}  // namespace

// Empty text never reaches the carrier, so an empty headers or cors_grant writes nothing.
void http_write(const http_sink &sink, std::string_view text) {
  if (!text.empty()) sink.write(sink.context, text.data(), text.size());
}

void http_write_head(const http_sink &sink, const http_head &head) {
  http_write(sink, status_line(head.status));
  http_write(sink, head.headers);
  if (head.cors_origin) {
    http_write(sink, "Access-Control-Allow-Origin: ");
    http_write(sink, head.cors_origin);
    http_write(sink, "\r\n");
    http_write(sink, head.cors_grant);
  }
  // Vary: Origin is written once, whether a grant or vary_origin asked for it.
  if (head.cors_origin || head.vary_origin) http_write(sink, "Vary: Origin\r\n");
  switch (head.content) {
    case http_content::json: http_write(sink, kJsonHeaderLines); break;
    case http_content::html: http_write(sink, kHtmlHeaderLines); break;
    case http_content::none: http_write(sink, kNoStore); break;
  }
  http_write(sink, "\r\n");
}

void http_reply_json(const http_sink &sink, const http_head &head, const char *text) {
  // Nothing is written before this check, so a failed body is answered whole by the 500 reply,
  // never after a 200 head.
  if (!text) return http_reply_out_of_memory(sink);
  http_write_head(sink, head);
  http_write(sink, text);
  http_write(sink, "\n");
}

void http_reply_error(const http_sink &sink, int status, const char *message) {
  buf_owner b;
  buf_puts(&b, "{\"ok\":false,\"error\":");
  json_str(&b, message);
  buf_putc(&b, '}');
  // A failed buffer gives null here, so the 500 reply goes out instead of a cut error body.
  http_reply_json(sink, {.status = status}, whole_text(b));
}

void http_reply_out_of_memory(const http_sink &sink) {
  http_write_head(sink, {.status = 500});
  http_write(sink, kOutOfMemoryBody);
}

void http_reply_unauthorized(const http_sink &sink, const http_head &head) {
  http_write_head(sink, head);
  http_write(sink, kUnauthorizedBody);
}
