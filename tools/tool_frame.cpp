// The per-call tool record and the two argument readers every tool uses. A
// tool stops at its first error; the record keeps that message.
#include <algorithm>
#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/json_doc.h"
#include "text/out_of_memory.h"
#include "text/utf8.h"
#include "tools/tool_frame.h"

namespace {
constexpr size_t kMessageMax = 767;  // bytes of a formatted error message
}  // namespace

void tool_out_init(tool_out *o) { *o = tool_out{nullptr, nullptr, nullptr, 0, false}; }

void tool_start(tool_out *o) {
  if (o->doc) return;
  const yyjson_alc watched = json_watching_alc(&o->out_of_memory);
  yyjson_mut_doc *doc = yyjson_mut_doc_new(&watched);
  yyjson_mut_val *root = doc ? yyjson_mut_obj(doc) : nullptr;
  if (!root) {
    yyjson_mut_doc_free(doc);
    o->out_of_memory = true;
    tool_err(o, OUT_OF_MEMORY_TEXT);
    return;
  }
  yyjson_mut_doc_set_root(doc, root);
  o->doc = doc;
  o->root = root;
}

void tool_err(tool_out *o, const char *fmt, ...) {
  o->failed = 1;
  if (o->err) return;
  // One byte past the longest message is kept, so that the cut can tell
  // whether the character at the limit is whole; nothing here can throw.
  char text[kMessageMax + 2];
  va_list ap;
  va_start(ap, fmt);
  const int full = std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (full < 0) return;
  const size_t n = utf8_cut(text, std::min(static_cast<size_t>(full), kMessageMax + 1), kMessageMax);
  o->err = static_cast<char *>(std::malloc(n + 1));
  if (!o->err) {
    o->out_of_memory = true;  // the message is lost, and no other may stand in for it
    return;
  }
  std::memcpy(o->err, text, n);
  o->err[n] = '\0';
}

void tool_free(tool_out *o) {
  if (!o) return;
  yyjson_mut_doc_free(o->doc);
  std::free(o->err);
  tool_out_init(o);
}

namespace {

// The whole text must be a base-10 integer (leading space and a sign allowed).
bool parse_whole(const char *s, int64_t *out) {
  char *end = nullptr;
  const intmax_t v = std::strtoimax(s, &end, 10);
  if (*end != '\0') return false;
  *out = static_cast<int64_t>(v);  // out of range: clamped, then refused by the bounds
  return true;
}

}  // namespace

int int_arg(yyjson_val *args, const tool_arg &arg, tool_out *o) {
  const char *name = arg.name;
  const int max = arg.maximum;
  yyjson_val *v = json_member(args, name);
  if (!v || yyjson_is_null(v)) return 0;
  int64_t n = 0;
  if (yyjson_is_int(v)) {
    n = yyjson_is_uint(v) ? static_cast<int64_t>(yyjson_get_uint(v)) : yyjson_get_sint(v);
  } else if (!yyjson_is_str(v) || std::strlen(yyjson_get_str(v)) != yyjson_get_len(v) ||
             !parse_whole(yyjson_get_str(v), &n)) {  // an escaped NUL ends no number
    tool_err(o, "%s must be an integer (whole number)", name);
    return 0;
  }
  if (n < 0 || n > max) {
    tool_err(o, "%s must be between %d and %d", name, 0, max);
    return 0;
  }
  return static_cast<int>(n);
}

int64_t interval_args(yyjson_val *args, std::span<const tool_arg> units, tool_out *o) {
  static constexpr int64_t kSeconds[] = {TZ_SECONDS_PER_DAY, TZ_SECONDS_PER_HOUR, TZ_SECONDS_PER_MINUTE, 1};
  int64_t interval = 0;  // at most 397636000000 s with the tables' maxima: no overflow
  for (size_t i = 0; i < units.size() && i < std::size(kSeconds); ++i) {
    interval += int_arg(args, units[i], o) * kSeconds[i];
    if (o->failed) return 0;
  }
  return interval;
}

const tz_zone *zone_arg(yyjson_val *args, const tool_arg &arg, char key[TOOL_ZONE_KEY_SIZE], tool_out *o) {
  const char *name = arg.name;
  yyjson_val *v = json_member(args, name);
  const char *zone_name = nullptr;
  if (!v || yyjson_is_null(v)) {
    zone_name = tz_local_name();
  } else if (yyjson_is_str(v)) {
    zone_name = yyjson_get_str(v);
    if (std::strlen(zone_name) != yyjson_get_len(v)) {
      tool_err(o, "Invalid timezone: the name contains a NUL byte");
      return nullptr;
    }
    if (!*zone_name) {
      tool_err(o, "Invalid timezone: the name is empty");
      return nullptr;
    }
  } else {
    tool_err(o, "%s must be a string (an IANA timezone name)", name);
    return nullptr;
  }
  // The key is cut between characters, so that echoing it keeps the reply UTF-8.
  const size_t n = utf8_cut(zone_name, std::strlen(zone_name), TOOL_ZONE_KEY_SIZE - 1);
  std::memcpy(key, zone_name, n);
  key[n] = '\0';
  const tz_zone *zone = tz_find(key);
  if (!zone) tool_err(o, "Invalid timezone: No time zone found with key %s", key);
  return zone;
}
