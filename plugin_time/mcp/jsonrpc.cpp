// Classifying a message.
#include "mcp/jsonrpc.h"

jsonrpc_message jsonrpc_classify(const char *bytes, size_t len) {
  // Static storage: taken when the program is loaded, so it cannot be
  // refused, and touched only as far as a message needs.
  alignas(16) static char read_memory[JSONRPC_READ_MEMORY];
  jsonrpc_message m;
  yyjson_alc alc;
  yyjson_read_err err;
  // Longer messages, or a failed pool setup, fall back to the default allocator. The pool is set
  // up over the same memory on every call, so a document read from it must be released before the
  // next call.
  if (len <= JSONRPC_MESSAGE_MAX && yyjson_alc_pool_init(&alc, read_memory, sizeof read_memory))
    m.doc.reset(yyjson_read_opts(const_cast<char *>(bytes), len, 0, &alc, &err));
  else
    m.doc.reset(yyjson_read_opts(const_cast<char *>(bytes), len, 0, nullptr, &err));
  if (!m.doc) {
    // Only a failed allocation is marked; any other read failure leaves kind as it was.
    if (err.code == YYJSON_READ_ERROR_MEMORY_ALLOCATION) m.kind = jsonrpc_kind::out_of_memory;
    return m;
  }
  yyjson_val *root = yyjson_doc_get_root(m.doc.get());
  if (!yyjson_is_obj(root)) {
    m.kind = jsonrpc_kind::not_object;
    return m;
  }
  yyjson_val *method = json_member(root, "method");
  // These are read before the method check, so responses and method-less messages still carry
  // their id and params.
  m.jsonrpc = json_member(root, "jsonrpc");
  m.id = json_member(root, "id");
  m.params = json_member(root, "params");
  if (!yyjson_is_str(method)) {
    m.kind = json_member(root, "result") || json_member(root, "error") ? jsonrpc_kind::response
                                                                       : jsonrpc_kind::no_method;
    return m;
  }
  m.method = json_str_view(method);
  // A present id makes a request even when it is null: {"method":"ping","id":null} is a request.
  m.kind = m.id ? jsonrpc_kind::request : jsonrpc_kind::notification;
  return m;
}
