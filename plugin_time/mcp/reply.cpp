// Writing MCP replies.
#include "mcp/reply.h"

#include <cstring>

#include "mcp/server_identity.h"

namespace {

// The modern frame's fixed texts. How long a host may keep a list or
// discovery result: they change only when the host's local zone does (they
// name it), so five minutes keeps a moved laptop's defaults current. Private:
// they tell the node's zone, which an authorised caller may see and a shared
// cache must not pass on.
constexpr std::string_view kModernOpen = "{\"resultType\":\"complete\",";
constexpr std::string_view kModernClose = "," MCP_SERVER_META_JSON "}}";
constexpr std::string_view kModernCacheableClose =
    ",\"ttlMs\":300000,\"cacheScope\":\"private\"," MCP_SERVER_META_JSON "}}";

void put(buf_t *b, std::string_view text) { buf_add(b, text.data(), text.size()); }

// True when json_strn writes s exactly as the JSON writer does: both escape
// only '"' and '\\' among the bytes at or above 0x20, and disagree on how
// to write some control characters.
bool no_control_bytes(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// An integer's decimal digits, written without printf (whose set-up costs more
// than the rest of a short reply's head).
void put_uint(buf_t *b, unsigned long long v, bool negative) {
  char digits[24];
  char *at = digits + sizeof digits;
  do *--at = static_cast<char>('0' + v % 10); while (v /= 10);
  if (negative) *--at = '-';
  buf_add(b, at, static_cast<size_t>(digits + sizeof digits - at));
}

// The id as the request had it, as compact JSON: integers and plain strings,
// the ids clients send, are written straight into the reply; anything else
// as the JSON writer writes it.
void write_id(buf_t *b, yyjson_val *id) {
  if (!id) {
    buf_puts(b, "null");
  } else if (yyjson_is_uint(id)) {
    put_uint(b, yyjson_get_uint(id), false);
  } else if (yyjson_is_sint(id)) {
    const long long v = yyjson_get_sint(id);
    // The magnitude taken in unsigned arithmetic, where the most negative value has one.
    put_uint(b, v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v), v < 0);
  } else if (yyjson_is_str(id) && no_control_bytes(json_str_view(id))) {
    json_strn(b, yyjson_get_str(id), yyjson_get_len(id));
  } else {
    const heap_text text(yyjson_val_write(id, 0, nullptr));
    if (!text) buf_fail(b);  // the id cannot be written: the reply is not whole
    buf_puts(b, text.get());
  }
}

void write_head(buf_t *b, const mcp_reply_to &to) {
  buf_puts(b, "{\"jsonrpc\":\"2.0\"");
  if (!to.with_id) return;
  buf_puts(b, ",\"id\":");
  write_id(b, to.id);
}

}  // namespace

void mcp_open_result(buf_t *out, const mcp_reply_to &to, mcp_era era) {
  write_head(out, to);
  buf_puts(out, ",\"result\":");
  put(out, era == mcp_era::modern ? kModernOpen : "{");
}

void mcp_close_result(buf_t *out, mcp_era era, bool cacheable) {
  if (era == mcp_era::modern)
    put(out, cacheable ? kModernCacheableClose : kModernClose);
  else
    put(out, "}}");
}

void mcp_write_error(buf_t *out, const mcp_reply_to &to, int code, std::string_view message, std::string_view data) {
  write_head(out, to);
  buf_printf(out, ",\"error\":{\"code\":%d,\"message\":", code);
  json_strn(out, message.data(), message.size());
  if (!data.empty()) {
    buf_puts(out, ",\"data\":");
    put(out, data);
  }
  buf_puts(out, "}}");
}

std::string_view mcp_out_of_memory_reply(const mcp_reply_to &to) {
  // Room for any id a message can hold, escaped: once as the JSON writer's
  // scratch, once in the reply. Static storage, touched only as far as a
  // reply needs.
  constexpr size_t kIdRoom = 6 * JSONRPC_MESSAGE_MAX + 1024;
  constexpr std::string_view kHead = "{\"jsonrpc\":\"2.0\"", kId = ",\"id\":",
                             kError = ",\"error\":{\"code\":-32603,\"message\":\"" JSONRPC_OUT_OF_MEMORY_MESSAGE "\"}}";
  alignas(16) static char writer_memory[kIdRoom];
  static char reply_memory[kIdRoom + 256];
  std::string_view id = "null";
  if (to.with_id && to.id) {
    yyjson_alc pool;
    size_t len = 0;
    const char *text = yyjson_alc_pool_init(&pool, writer_memory, sizeof writer_memory)
                           ? yyjson_val_write_opts(to.id, 0, &pool, &len, nullptr)
                           : nullptr;
    if (!text || len > kIdRoom) return JSONRPC_OUT_OF_MEMORY_NULL_ID;
    id = {text, len};
  }
  size_t at = 0;
  const auto add = [&](std::string_view part) {
    std::memcpy(reply_memory + at, part.data(), part.size());
    at += part.size();
  };
  add(kHead);
  if (to.with_id) add(kId), add(id);
  add(kError);
  return {reply_memory, at};
}
