// The time tools: the text buffer and JSON string writer, the clock and the
// text forms of times, the per-call tool record with its argument readers,
// the three tools, the tool catalogue and the two result envelopes.
//
// Functions that return text return heap memory released with free(); a null
// return means "no text" and callers put a fixed default in its place.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "tz.h"
#include "yyjson.h"

// --- Text buffer -------------------------------------------------------------
// A growable NUL-terminated byte string. All-zero is a valid empty buffer.
// Capacities are 256 times a power of two. An append that cannot get memory
// is dropped whole and marks the buffer failed: the text held stays intact
// and terminated, and every later append is dropped too, so a text with a
// hole in it is never mistaken for a whole one. Writers check buf_ok.
struct buf_t {
  char *data;
  size_t len;
  size_t cap;
  bool failed;
};

void buf_init(buf_t *b);                    // zero the fields; frees nothing
int buf_need(buf_t *b, size_t n);           // room for n more bytes + NUL: 0, or -1 (failed)
bool buf_ok(const buf_t *b);                // no append has been dropped
void buf_fail(buf_t *b);                    // marks the text as not whole
void buf_add(buf_t *b, const void *p, size_t n);
void buf_puts(buf_t *b, const char *s);     // null s appends (and allocates) nothing
void buf_putc(buf_t *b, int c);
void buf_printf(buf_t *b, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
const char *buf_str(const buf_t *b);        // never null: "" before the first allocation
void buf_free(buf_t *b);                    // free and zero (not failed); reusable at once
// Appends s (null counts as empty) as a JSON string literal: only '"', '\\'
// and bytes below 0x20 are escaped; '/' and bytes >= 0x80 pass unchanged.
void json_str(buf_t *b, const char *s);
// The same for exactly len bytes (a NUL among them is written as \u0000).
// Both write U+FFFD for each byte that does not start a valid UTF-8
// character, so that the text stays valid whatever it was given.
void json_strn(buf_t *b, const char *s, size_t len);

// --- UTF-8 ---------------------------------------------------------------------
// Length of the valid UTF-8 character at s (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when none starts there.
size_t utf8_sequence(const char *s, size_t len);
bool utf8_valid(const char *s, size_t len);
// The longest prefix of s (len bytes) of at most max bytes that does not end
// inside a character.
size_t utf8_cut(const char *s, size_t len, size_t max);

// --- Clock and formatting ----------------------------------------------------
// The current instant: KD_TIME_NOW when it holds a valid
// "YYYY-MM-DDTHH:MM:SS[Z|z|+...|-...]" (always read as UTC), else the system clock.
int64_t time_now_utc();
// Parses a KD_TIME_NOW value; false (out untouched) when it is not valid.
bool time_parse_now(const char *text, int64_t *out);
// Splits the local reading t + offset; each output may be null.
void time_split(int64_t t, int offset, int32_t *year, int32_t *month, int32_t *day, int32_t *hour,
                int32_t *minute, int32_t *second, int32_t *weekday);
int time_offset_str(int offset, char *out, size_t size);        // "+05:30"
int time_iso(int64_t t, int offset, char *out, size_t size);    // "2025-03-30T03:30:00+02:00"
const char *time_weekday_name(int weekday);                     // "Sunday" when out of range
int time_diff_str(int a, int b, char *out, size_t size);        // b - a in hours: "+5.5h"
// Adds a string member (key not copied, value copied; null text = ""). Does
// nothing for a null document or a value that is not an object.
void add_str(yyjson_mut_doc *doc, yyjson_mut_val *obj, const char *name, const char *text);
// Adds timezone, datetime, day_of_week, is_dst, utc_offset, abbreviation.
void time_result_fill(yyjson_mut_doc *doc, yyjson_mut_val *obj, const tz_zone *zone, int64_t t,
                      const char *zone_key);
// A new object filled as above; null when the document is null or out of memory.
yyjson_mut_val *time_result_obj(yyjson_mut_doc *doc, const tz_zone *zone, int64_t t,
                                const char *zone_key);

// --- Tool call frame ---------------------------------------------------------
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
struct tool_arg;
// A whole-number argument in 0..arg.maximum; 0 when absent, null or in error.
int int_arg(yyjson_val *args, const tool_arg &arg, tool_out *o);
// A zone argument (absent or null: the local zone); null after recording an error.
const tz_zone *zone_arg(yyjson_val *args, const char *name, char key[TOOL_ZONE_KEY_SIZE],
                        tool_out *o);

// Owning forms of the two records (each is the record itself, so &owner is
// what the C-style functions take): released on every path out of a scope.
struct buf_owner : buf_t {
  buf_owner() : buf_t{} {}
  buf_owner(const buf_owner &) = delete;
  buf_owner &operator=(const buf_owner &) = delete;
  ~buf_owner() { buf_free(this); }
};
struct tool_record : tool_out {
  tool_record() : tool_out{} { tool_out_init(this); }
  tool_record(const tool_record &) = delete;
  tool_record &operator=(const tool_record &) = delete;
  ~tool_record() { tool_free(this); }
};

void tool_get_current_time(yyjson_val *args, tool_out *o);
void tool_get_time_ago(yyjson_val *args, tool_out *o);
void tool_convert_time(yyjson_val *args, tool_out *o);

// --- The tool table ------------------------------------------------------------
// Each tool once: the dispatcher, the catalogue and the CGI face all read it.
constexpr int TOOL_COUNT = 3;

// One argument, described once: the catalogue's schema, the checks of the
// tools and the CGI face's collection all read it.
enum class tool_arg_kind { string, integer };
struct tool_arg {
  const char *name;
  tool_arg_kind kind;
  const char *description;  // '%s' in a zone description stands for the local zone's name
  bool required;
  bool local_zone_default;  // a zone name whose default is the host's zone
  int maximum;              // integers: the largest value taken (the least is 0)
  int cgi_position;         // where the CGI face collects and checks it, among all tools' arguments
};

struct tool_def {
  const char *name;
  void (*run)(yyjson_val *args, tool_out *o);
  const char *description;
  tool_arg args[5];
  int nargs;
};

extern const tool_def TOOLS[TOOL_COUNT];
extern const char *const TOOL_NAMES[TOOL_COUNT];
// The tool of this name; null for none (or a null name).
const tool_def *tool_find(const char *name);
// The argument of this name of a tool; null for none.
const tool_arg *tool_arg_find(const tool_def &tool, const char *name);
// Runs the named tool: 0 when one ran, -1 for a null or unknown name (record untouched).
int tool_dispatch(const char *name, yyjson_val *args, tool_out *o);

// --- Catalogue and envelopes -------------------------------------------------
// The tools/list array as compact JSON text; null when it cannot be built whole.
char *tools_list_json();
// The MCP tool result's members ("content", "isError" and, on success,
// "structuredContent"), appended to b; a record that ran out of memory, or a
// result document that cannot be written, fails b.
void tool_mcp_members(buf_t *b, const tool_out *o);
// The MCP tool result / the CGI {"ok":...} answer of a finished record; null
// when memory ran out in the call or before the whole text was written.
char *tool_mcp_result(const tool_out *o);
char *tool_api_result(const tool_out *o);
