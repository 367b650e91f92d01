// The per-call tool record and the argument readers every tool uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "tools/tool_arg.h"
#include "tz/tz.h"
#include "yyjson.h"

// One call's outcome: a result document, or the first error (failed is the
// authority). out_of_memory: memory ran out during the call, so neither the
// document nor the error can be trusted to be whole; the caller answers with
// its own out-of-memory error instead.
struct tool_out {
  yyjson_mut_doc *doc;
  yyjson_mut_val *root;
  char *err;
  int failed;
  bool out_of_memory;
};

constexpr size_t TOOL_ZONE_KEY_SIZE = TZ_NAME_MAX + 1;  // the longest name tz_find looks up, and a NUL

void tool_out_init(tool_out *o);
void tool_start(tool_out *o);  // creates doc (watched for refused memory) and an empty root object
void tool_err(tool_out *o, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void tool_free(tool_out *o);   // null-safe; zeroes the record
// A whole-number argument in 0..arg.maximum; 0 when absent, null or in error.
int int_arg(yyjson_val *args, const tool_arg &arg, tool_out *o);
// The interval that four whole-number arguments name, in the order days,
// hours, minutes, seconds: 0 after recording an error.
int64_t interval_args(yyjson_val *args, std::span<const tool_arg> days_hours_minutes_seconds, tool_out *o);
// A zone argument (absent or null: the local zone); null after recording an error.
const tz_zone *zone_arg(yyjson_val *args, const tool_arg &arg, char key[TOOL_ZONE_KEY_SIZE], tool_out *o);

// The owning form of the record (the record itself, so &owner is what the
// functions take): released on every path out of a scope.
struct tool_record : tool_out {
  tool_record() : tool_out{} { tool_out_init(this); }
  tool_record(const tool_record &) = delete;
  tool_record &operator=(const tool_record &) = delete;
  ~tool_record() { tool_free(this); }
};
