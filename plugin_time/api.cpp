// The CGI tool actions: the tools' argument keys gathered from the JSON body
// (strings and integers only) or else the query string, handed to the tool
// through the same dispatcher and as the same kind of read-only document as
// the MCP server's.
#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "json_doc.h"
#include "plugin_time.h"

namespace {

constexpr size_t kValueMax = 511;  // bytes of one argument value from the query

// Every argument name of the tool table once, in table order.
std::vector<const tool_arg *> argument_keys() {
  std::vector<const tool_arg *> keys;
  for (const tool_def &tool : TOOLS)
    for (int i = 0; i < tool.nargs; ++i) {
      const tool_arg &arg = tool.args[i];
      if (std::none_of(keys.begin(), keys.end(), [&](const tool_arg *k) { return !std::strcmp(k->name, arg.name); }))
        keys.push_back(&arg);
    }
  return keys;
}

// The body's value for key when it is a string or an integer. Strings keep
// every byte: an escaped NUL is the caller's to refuse, not a place to cut.
bool add_from_body(yyjson_mut_doc *doc, yyjson_mut_val *args, const char *key) {
  yyjson_val *v = json_member(body_root(), key);
  if (yyjson_is_str(v)) {
    return yyjson_mut_obj_add_strncpy(doc, args, key, yyjson_get_str(v), yyjson_get_len(v)), true;
  }
  if (yyjson_is_int(v)) {
    const int64_t n = yyjson_is_uint(v) ? static_cast<int64_t>(yyjson_get_uint(v)) : yyjson_get_sint(v);
    return yyjson_mut_obj_add_sint(doc, args, key, n), true;
  }
  return false;
}

// False when the value is not valid UTF-8: no text of the arguments could
// carry it, and dropping it would answer with a default as if it were absent.
bool add_from_query(yyjson_mut_doc *doc, yyjson_mut_val *args, const tool_arg &arg, const char *query) {
  const char *key = arg.name;
  std::string value;
  if (!query_value(query, key, value) || value.empty()) return true;
  if (!utf8_valid(value.data(), value.size())) return false;
  value.resize(utf8_cut(value.data(), value.size(), kValueMax));
  if (!std::strcmp(arg.type, "integer")) {
    char *end = nullptr;
    const intmax_t n = std::strtoimax(value.c_str(), &end, 10);
    if (end != value.c_str() && end == value.c_str() + value.size()) {
      yyjson_mut_obj_add_sint(doc, args, key, static_cast<int64_t>(n));
      return true;
    }
  }
  yyjson_mut_obj_add_strncpy(doc, args, key, value.data(), value.size());
  return true;
}

}  // namespace

char *api_collect_args(const char *query, const char **bad_arg) {
  if (bad_arg) *bad_arg = nullptr;
  const json_mut_doc_ptr doc(yyjson_mut_doc_new(nullptr));
  yyjson_mut_val *args = doc ? yyjson_mut_obj(doc.get()) : nullptr;
  if (!args) return nullptr;
  yyjson_mut_doc_set_root(doc.get(), args);
  for (const tool_arg *arg : argument_keys())
    if (!add_from_body(doc.get(), args, arg->name) && !add_from_query(doc.get(), args, *arg, query)) {
      if (bad_arg) *bad_arg = arg->name;
      return nullptr;
    }
  char *text = yyjson_mut_write(doc.get(), 0, nullptr);
  return text ? text : static_cast<char *>(std::calloc(1, 1));  // written out failed: no arguments
}

void api_run(FILE *out, const char *tool, const char *query) {
  const char *bad_arg = nullptr;
  const heap_text args_text(api_collect_args(query, &bad_arg));
  if (bad_arg) {
    const std::string message = std::string("argument ") + bad_arg + " is not valid UTF-8";
    return json_err(out, 400, message.c_str());
  }
  if (!args_text) return json_err(out, 500, "out of memory");
  const size_t args_len = std::strlen(args_text.get());
  const json_doc_ptr args_doc(args_len ? yyjson_read(args_text.get(), args_len, 0) : nullptr);
  // Arguments that were written but cannot be read back: never run the tool
  // with defaults in their place.
  if (args_len && !args_doc) return json_err(out, 500, "out of memory");
  yyjson_val *args = args_doc ? yyjson_doc_get_root(args_doc.get()) : nullptr;

  tool_record record;
  if (tool_dispatch(tool, args, &record) != 0) return json_err(out, 400, "unknown tool");
  const heap_text envelope(tool_api_result(&record));
  json_raw(out, envelope ? envelope.get() : "{\"ok\":false,\"error\":\"no result\"}");
}
