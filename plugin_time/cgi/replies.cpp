// The CGI replies. A reply is put together whole before anything is written;
// when memory runs out for it, the out-of-memory reply goes instead, from
// static storage, so no reply is ever cut short or silently emptied.
#include "cgi/replies.h"

#include <cstring>

#include "tools/catalogue.h"
#include "text/json_doc.h"
#include "base/program_identity.h"
#include "cgi/reply_headers.h"
#include "tz/tz.h"
#include "cgi/web_assets.h"

namespace {

// Any status not listed, 500 among them, gets the 500 line, so a caller passing some other code
// replies with 500 rather than its own.
const char *status_line(int status) {
  switch (status) {
    case 400: return "Status: 400 Bad Request\r\n";
    case 413: return "Status: 413 Payload Too Large\r\n";
    case 431: return "Status: 431 Request Header Fields Too Large\r\n";
    default: return "Status: 500 Internal Server Error\r\n";
  }
}

}  // namespace

void cgi_write(FILE *out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

// A buffer that failed while being filled is never written in part; the static out-of-memory reply
// goes in its place.
void cgi_write_whole(FILE *out, const buf_t &b) {
  if (buf_ok(&b))
    cgi_write(out, {buf_str(&b), b.len});
  else
    cgi_reply_out_of_memory(out);
}

// Subtracting one from sizeof drops the array's terminating NUL, so exactly the reply's bytes go
// out.
void cgi_reply_out_of_memory(FILE *out) { cgi_write(out, {OUT_OF_MEMORY_REPLY, sizeof OUT_OF_MEMORY_REPLY - 1}); }

void cgi_reply_page(FILE *out) {
  std::fwrite(HTML_HEADERS, 1, sizeof HTML_HEADERS - 1, out);
  // Streamed from the template: runs between markers go out as they are.
  size_t start = 0;
  // Byte 1 marks where THEME_BOOT goes and byte 2 where THEME_APPLY goes; setting start past the
  // marker keeps the marker itself out. For a template "ab", byte 1, "c": "ab" is written, then
  // THEME_BOOT, then "c" after the loop.
  for (size_t i = 0; i < PAGE_TEMPLATE_SIZE; ++i) {
    const char c = PAGE_TEMPLATE[i];
    if (c != '\x01' && c != '\x02') continue;
    std::fwrite(PAGE_TEMPLATE + start, 1, i - start, out);
    if (c == '\x01')
      std::fwrite(THEME_BOOT, 1, THEME_BOOT_SIZE, out);
    else
      std::fwrite(THEME_APPLY, 1, THEME_APPLY_SIZE, out);
    start = i + 1;
  }
  std::fwrite(PAGE_TEMPLATE + start, 1, PAGE_TEMPLATE_SIZE - start, out);
  std::fflush(out);
}

void cgi_reply_json(FILE *out, const char *text) {
  if (!text) return cgi_reply_out_of_memory(out);
  buf_owner b;
  buf_add(&b, JSON_HEADERS, sizeof JSON_HEADERS - 1);
  buf_puts(&b, text);
  buf_putc(&b, '\n');
  cgi_write_whole(out, b);
}

void cgi_reply_error(FILE *out, int status, const char *message) {
  buf_owner b;
  buf_puts(&b, status_line(status));
  buf_add(&b, JSON_HEADERS, sizeof JSON_HEADERS - 1);
  buf_puts(&b, "{\"ok\":false,\"error\":");
  json_str(&b, message);
  buf_puts(&b, "}\n");
  cgi_write_whole(out, b);
}

void cgi_reply_unauthorized(FILE *out) { cgi_write(out, {UNAUTHORIZED_REPLY, sizeof UNAUTHORIZED_REPLY - 1}); }

// The count comes from the same tz_count call that bounds the loop, so it matches the zones
// array's length.
void cgi_zones_json(buf_t *b) {
  const int n = tz_count();
  buf_printf(b, "{\"ok\":true,\"count\":%d,\"local\":", n);
  json_str(b, tz_local_name());
  buf_puts(b, ",\"zones\":[");
  for (int i = 0; i < n; ++i) {
    if (i) buf_putc(b, ',');
    json_str(b, tz_name_at(i));
  }
  buf_puts(b, "]}");
}

void cgi_tools_json(buf_t *b) {
  const heap_text catalogue(tools_list_json());
  // Marking the buffer failed makes cgi_write_whole send the out-of-memory reply instead of this
  // text.
  if (!catalogue) buf_fail(b);
  buf_puts(b, "{\"ok\":true,\"tools\":");
  buf_puts(b, catalogue.get());
  buf_putc(b, '}');
}

// Like the other two builders, only the JSON text goes into b; the caller adds the header block.
void cgi_info_json(buf_t *b) {
  buf_printf(b,
             "{\"ok\":true,\"id\":\"%s\",\"version\":\"%s\",\"kind\":\"mcp\",\"mcp\":true,"
             "\"zones\":%d,\"local\":",
             PROGRAM_NAME, PROGRAM_VERSION, tz_count());
  json_str(b, tz_local_name());
  buf_putc(b, '}');
}
