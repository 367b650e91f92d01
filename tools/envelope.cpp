// The two result envelopes around a finished tool record: the MCP tool
// result and the CGI {"ok":...} answer. Assembled as text around the result
// document's own compact JSON, so their byte layout is fixed.
#include <cstring>

#include "tools/envelope.h"
#include "text/json_doc.h"

namespace {

const char *message_of(const tool_out *o) { return o->err ? o->err : "error"; }  // err is set unless out of memory

heap_text result_text(const tool_out *o, size_t *len = nullptr) {
  return heap_text(o->doc ? yyjson_mut_write(o->doc, 0, len) : nullptr);
}

// A buffer's text handed over to the caller, or null when it is not whole.
char *release(buf_t *b) {
  if (buf_ok(b) && b->data) return b->data;
  buf_free(b);
  return nullptr;
}

}  // namespace

void tool_mcp_members(buf_t *b, const tool_out *o) {
  if (o->out_of_memory) return buf_fail(b);
  buf_puts(b, "\"content\":[{\"type\":\"text\",\"text\":");
  if (o->failed) {
    json_str(b, message_of(o));
    buf_puts(b, "}],\"isError\":true");
    return;
  }
  size_t len = 0;  // the writer's count, so the text is not measured again
  const heap_text r = result_text(o, &len);
  if (o->doc && !r) buf_fail(b);  // a result that cannot be written is no empty result
  if (r) {
    json_strn(b, r.get(), len);
    buf_puts(b, "}],\"isError\":false,\"structuredContent\":");
    buf_add(b, r.get(), len);
  } else {
    json_str(b, "{}");
    buf_puts(b, "}],\"isError\":false");
  }
}

char *tool_api_result(const tool_out *o) {
  if (o->out_of_memory) return nullptr;
  buf_t b{};
  if (o->failed) {
    buf_puts(&b, "{\"ok\":false,\"error\":");
    json_str(&b, message_of(o));
    buf_puts(&b, "}");
    return release(&b);
  }
  const heap_text r = result_text(o);
  if (o->doc && !r) return nullptr;
  buf_puts(&b, "{\"ok\":true");
  if (r && r.get()[0] == '{' && r.get()[1] != '}') {
    // The result's members follow "ok" at the top level.
    buf_putc(&b, ',');
    buf_puts(&b, r.get() + 1);
  } else {
    buf_puts(&b, "}");
  }
  return release(&b);
}
