// The two result envelopes around a finished tool record: the MCP tool result
// and the CGI {"ok":...} answer. Assembled as text around the result
// document's own compact JSON, so their byte layout is fixed.
#include <cstring>

#include "json_doc.h"
#include "timeutil.h"

namespace {

const char *message_of(const tool_out *o) { return o->err ? o->err : "error"; }

heap_text result_text(const tool_out *o) {
  return heap_text(o->doc ? yyjson_mut_write(o->doc, 0, nullptr) : nullptr);
}

}  // namespace

char *tool_mcp_result(const tool_out *o) {
  buf_t b{};
  buf_puts(&b, "{\"content\":[{\"type\":\"text\",\"text\":");
  if (o->failed) {
    json_str(&b, message_of(o));
    buf_puts(&b, "}],\"isError\":true}");
    return b.data;
  }
  const heap_text r = result_text(o);
  if (r) {
    json_str(&b, r.get());
    buf_puts(&b, "}],\"isError\":false,\"structuredContent\":");
    buf_puts(&b, r.get());
    buf_puts(&b, "}");
  } else {
    json_str(&b, "{}");
    buf_puts(&b, "}],\"isError\":false}");
  }
  return b.data;
}

char *tool_api_result(const tool_out *o) {
  buf_t b{};
  if (o->failed) {
    buf_puts(&b, "{\"ok\":false,\"error\":");
    json_str(&b, message_of(o));
    buf_puts(&b, "}");
    return b.data;
  }
  const heap_text r = result_text(o);
  buf_puts(&b, "{\"ok\":true");
  if (r && r.get()[0] == '{' && r.get()[1] != '}') {
    // The result's members follow "ok" at the top level.
    buf_putc(&b, ',');
    buf_puts(&b, r.get() + 1);
  } else {
    buf_puts(&b, "}");
  }
  return b.data;
}
