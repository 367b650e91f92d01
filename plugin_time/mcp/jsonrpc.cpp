// Classifying a message and writing the reply texts. The member order of a
// reply is fixed: jsonrpc, id, then result or error (code, message, data).
#include "mcp/jsonrpc.h"

namespace {

// True when json_strn writes s exactly as the JSON writer does: both escape
// only '"' and '\\' among the bytes at or above 0x20, and disagree on how
// to write some control characters.
bool no_control_bytes(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// The id as the request had it, as compact JSON: integers and plain strings,
// the ids clients send, are written straight into the reply.
void write_id(buf_t *b, yyjson_val *id) {
  if (!id) {
    buf_puts(b, "null");
  } else if (yyjson_is_uint(id)) {
    buf_printf(b, "%llu", static_cast<unsigned long long>(yyjson_get_uint(id)));
  } else if (yyjson_is_sint(id)) {
    buf_printf(b, "%lld", static_cast<long long>(yyjson_get_sint(id)));
  } else if (yyjson_is_str(id) && no_control_bytes(json_str_view(id))) {
    json_strn(b, yyjson_get_str(id), yyjson_get_len(id));
  } else {
    const heap_text text(yyjson_val_write(id, 0, nullptr));
    if (!text) buf_fail(b);  // the id cannot be written: the reply is not whole
    buf_puts(b, text.get());
  }
}

void reply_head(buf_t *b, yyjson_val *id) {
  buf_puts(b, "{\"jsonrpc\":\"2.0\",\"id\":");
  write_id(b, id);
}

void error_body(buf_t *b, int code, std::string_view message, std::string_view data) {
  buf_printf(b, ",\"error\":{\"code\":%d,\"message\":", code);
  json_strn(b, message.data(), message.size());
  if (!data.empty()) {
    buf_puts(b, ",\"data\":");
    buf_add(b, data.data(), data.size());
  }
  buf_puts(b, "}}");
}

}  // namespace

jsonrpc_message jsonrpc_classify(const char *bytes, size_t len) {
  // Static storage: taken when the program is loaded, so it cannot be
  // refused, and touched only as far as a message needs.
  alignas(16) static char read_memory[JSONRPC_READ_MEMORY];
  jsonrpc_message m;
  yyjson_alc alc;
  yyjson_read_err err;
  if (len <= JSONRPC_MESSAGE_MAX && yyjson_alc_pool_init(&alc, read_memory, sizeof read_memory))
    m.doc.reset(yyjson_read_opts(const_cast<char *>(bytes), len, 0, &alc, &err));
  else
    m.doc.reset(yyjson_read_opts(const_cast<char *>(bytes), len, 0, nullptr, &err));
  if (!m.doc) {
    if (err.code == YYJSON_READ_ERROR_MEMORY_ALLOCATION) m.kind = jsonrpc_kind::out_of_memory;
    return m;
  }
  yyjson_val *root = yyjson_doc_get_root(m.doc.get());
  if (!yyjson_is_obj(root)) {
    m.kind = jsonrpc_kind::not_object;
    return m;
  }
  yyjson_val *method = json_member(root, "method");
  m.jsonrpc = json_member(root, "jsonrpc");
  m.id = json_member(root, "id");
  m.params = json_member(root, "params");
  if (!yyjson_is_str(method)) {
    m.kind = json_member(root, "result") || json_member(root, "error") ? jsonrpc_kind::response
                                                                       : jsonrpc_kind::no_method;
    return m;
  }
  m.method = json_str_view(method);
  m.kind = m.id ? jsonrpc_kind::request : jsonrpc_kind::notification;
  return m;
}

void jsonrpc_result_open(buf_t *b, yyjson_val *id) {
  reply_head(b, id);
  buf_puts(b, ",\"result\":");
}

void jsonrpc_error(buf_t *b, yyjson_val *id, int code, std::string_view message, std::string_view data) {
  reply_head(b, id);
  error_body(b, code, message, data);
}

void jsonrpc_error_without_id(buf_t *b, int code, std::string_view message, std::string_view data) {
  buf_puts(b, "{\"jsonrpc\":\"2.0\"");
  error_body(b, code, message, data);
}
