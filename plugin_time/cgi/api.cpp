// The CGI tool actions: the tools' argument keys gathered from the JSON body
// (strings and integers only) or else the query string, handed to the tool
// as the same kind of read-only document as the MCP server's, and the tool's
// answer written as the reply.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "cgi/api.h"
#include "cgi/query.h"
#include "cgi/replies.h"
#include "text/utf8.h"
#include "tools/envelope.h"
#include "tools/tool_convert.h"
#include "tools/tool_time.h"

namespace {

constexpr size_t kValueMax = 511;  // bytes of one argument value from the query

// The order in which the tools' arguments are collected and checked, so the
// 400 for a value that is not UTF-8 names the first bad one in this order:
// every argument once, a zone argument shared by two tools once.
constexpr const tool_arg *kCollectionOrder[] = {
    &tool_of(tool_id::current_time).args[CURRENT_TIME_ZONE],
    &tool_of(tool_id::conversion).args[CONVERT_TIME],
    &tool_of(tool_id::conversion).args[CONVERT_SOURCE_ZONE],
    &tool_of(tool_id::conversion).args[CONVERT_TARGET_ZONE],
    &tool_of(tool_id::time_ago).args[TIME_AGO_DAYS],
    &tool_of(tool_id::time_ago).args[TIME_AGO_HOURS],
    &tool_of(tool_id::time_ago).args[TIME_AGO_MINUTES],
    &tool_of(tool_id::time_ago).args[TIME_AGO_SECONDS],
};

// The body's value for key when it is a string or an integer. Strings keep
// every byte: an escaped NUL is the tool's to refuse, not a place to cut.
bool add_from_body(yyjson_mut_doc *doc, yyjson_mut_val *args, const char *key, yyjson_val *body) {
  yyjson_val *v = json_member(body, key);
  if (yyjson_is_str(v)) {
    return yyjson_mut_obj_add_strncpy(doc, args, key, yyjson_get_str(v), yyjson_get_len(v)), true;
  }
  if (yyjson_is_int(v)) {
    const int64_t n = yyjson_is_uint(v) ? static_cast<int64_t>(yyjson_get_uint(v)) : yyjson_get_sint(v);
    return yyjson_mut_obj_add_sint(doc, args, key, n), true;
  }
  return false;
}

// False when the value is not valid UTF-8: no JSON string could carry it,
// and dropping it would answer with a default as if it were absent. A value
// longer than the scratch room is judged by what it kept.
bool add_from_query(yyjson_mut_doc *doc, yyjson_mut_val *args, const tool_arg &arg, const api_query &q) {
  const char *key = arg.name;
  const query_found found = query_value(q.text, key, q.scratch, q.scratch_size);
  if (found.len == 0) return true;
  const size_t kept = found.whole ? found.len : utf8_cut(q.scratch, found.len, found.len);
  if (!utf8_valid(q.scratch, kept)) return false;
  const size_t len = utf8_cut(q.scratch, kept, kValueMax);
  q.scratch[len] = '\0';
  if (arg.kind == tool_arg_kind::integer) {  // an integer when the text reads as one
    char *end = nullptr;
    const intmax_t n = std::strtoimax(q.scratch, &end, 10);
    if (end != q.scratch && end == q.scratch + len) {
      yyjson_mut_obj_add_sint(doc, args, key, static_cast<int64_t>(n));
      return true;
    }
  }
  yyjson_mut_obj_add_strncpy(doc, args, key, q.scratch, len);
  return true;
}

}  // namespace

const tool_arg *api_arg_at(size_t position) {
  return position < std::size(kCollectionOrder) ? kCollectionOrder[position] : nullptr;
}

yyjson_doc *api_collect_args(const api_query &query, yyjson_val *body, const char **bad_arg) {
  *bad_arg = nullptr;
  // An argument that could not be stored would leave the tool its default.
  bool out_of_memory = false;
  const yyjson_alc watched = json_watching_alc(&out_of_memory);
  const json_mut_doc_ptr doc(yyjson_mut_doc_new(&watched));
  yyjson_mut_val *args = doc ? yyjson_mut_obj(doc.get()) : nullptr;
  if (!args) return nullptr;
  yyjson_mut_doc_set_root(doc.get(), args);
  for (const tool_arg *arg : kCollectionOrder)
    if (!add_from_body(doc.get(), args, arg->name, body) && !add_from_query(doc.get(), args, *arg, query)) {
      *bad_arg = arg->name;
      return nullptr;
    }
  if (out_of_memory) return nullptr;
  // The tools read the same read-only kind of document as from an MCP request.
  return yyjson_mut_doc_imut_copy(doc.get(), nullptr);
}

void cgi_tool_action(cgi_request &r, const tool_def &tool, FILE *out) {
  const char *bad_arg = nullptr;
  yyjson_val *body = cgi_body_root(r);
  if (r.out_of_memory) return cgi_reply_out_of_memory(out);  // its arguments would be missed
  const json_doc_ptr args(api_collect_args({r.query, r.scratch, r.scratch_size}, body, &bad_arg));
  if (bad_arg) {
    char message[64];
    std::snprintf(message, sizeof message, "argument %s is not valid UTF-8", bad_arg);
    return cgi_reply_error(out, 400, message);
  }
  // Never run the tool with defaults in place of arguments that were given.
  if (!args) return cgi_reply_out_of_memory(out);
  tool_record record;
  tool_call(tool, yyjson_doc_get_root(args.get()), &record);
  const heap_text envelope(tool_api_result(&record));
  cgi_reply_json(out, envelope.get());
}
