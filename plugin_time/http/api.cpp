// The JSON API's actions: a tool's, with its argument keys gathered from the
// JSON body (strings and integers only) or else the query string, handed to
// the tool as the same kind of read-only document as the MCP server's; and
// the fixed replies.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/program_identity.h"
#include "http/api.h"
#include "http/query.h"
#include "text/utf8.h"
#include "tools/catalogue.h"
#include "tools/envelope.h"
#include "tools/tool_convert.h"
#include "tools/tool_time.h"
#include "tz/tz.h"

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

// The order names each argument once, and every argument of every tool is in
// it under its name with its kind: a shared name is collected once, as what
// the entry listed says it is, for every tool that has it.
constexpr bool collects_every_argument_once() {
  const auto only_entry = [](std::string_view name) -> const tool_arg * {  // null for none or several
    const tool_arg *found = nullptr;
    for (const tool_arg *arg : kCollectionOrder)
      if (arg->name == name) {
        if (found) return nullptr;
        found = arg;
      }
    return found;
  };
  for (const tool_arg *arg : kCollectionOrder)
    if (!only_entry(arg->name)) return false;
  for (const tool_def &tool : TOOLS)
    for (const tool_arg &arg : tool.args) {
      const tool_arg *entry = only_entry(arg.name);
      if (!entry || entry->kind != arg.kind) return false;
    }
  return true;
}
// GCC 12 cannot evaluate the check with the sanitizers' null checks woven in;
// every other build makes it.
#ifndef __SANITIZE_ADDRESS__
static_assert(collects_every_argument_once(), "kCollectionOrder must list every tool argument once by name");
#endif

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

void http_tool_action(http_request &r, const tool_def &tool, const http_sink &sink) {
  const char *bad_arg = nullptr;
  yyjson_val *body = http_body_root(r);
  if (r.out_of_memory) return http_reply_out_of_memory(sink);  // its arguments would be missed
  const json_doc_ptr args(api_collect_args({r.query, r.scratch, r.scratch_size}, body, &bad_arg));
  if (bad_arg) {
    char message[64];
    std::snprintf(message, sizeof message, "argument %s is not valid UTF-8", bad_arg);
    return http_reply_error(sink, 400, message);
  }
  // Never run the tool with defaults in place of arguments that were given.
  if (!args) return http_reply_out_of_memory(sink);
  tool_record record;
  tool_call(tool, yyjson_doc_get_root(args.get()), &record);
  const heap_text envelope(tool_api_result(&record));
  http_reply_json(sink, {}, envelope.get());
}

void api_zones_json(buf_t *b) {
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

void api_tools_json(buf_t *b) {
  const heap_text catalogue(tools_list_json());
  if (!catalogue) buf_fail(b);
  buf_puts(b, "{\"ok\":true,\"tools\":");
  buf_puts(b, catalogue.get());
  buf_putc(b, '}');
}

void api_info_json(buf_t *b) {
  buf_printf(b,
             "{\"ok\":true,\"id\":\"%s\",\"version\":\"%s\",\"kind\":\"mcp\",\"mcp\":true,"
             "\"zones\":%d,\"local\":",
             PROGRAM_NAME, PROGRAM_VERSION, tz_count());
  json_str(b, tz_local_name());
  buf_putc(b, '}');
}
