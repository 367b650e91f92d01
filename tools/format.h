// The text forms of times and the time result object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tz/tz.h"
#include "yyjson.h"

// Splits the local reading t + offset; each output may be null.
void time_split(int64_t t, int offset, int32_t *year, int32_t *month, int32_t *day, int32_t *hour,
                int32_t *minute, int32_t *second, int32_t *weekday);
int time_offset_str(int offset, char *out, size_t size);        // "+05:30"
int time_date_str(int year, int month, int day, char *out, size_t size);  // "2026-03-08"
int time_iso(int64_t t, int offset, char *out, size_t size);    // "2025-03-30T03:30:00+02:00"
const char *time_weekday_name(int weekday);                     // "Sunday" when out of range
int time_diff_str(int a, int b, char *out, size_t size);        // b - a in hours: "+5.5h"
// The note of a wall time a clock change repeats: "TIME occurs twice in
// ZONE on DAY because ...", with the two instants at their offsets.
void time_repeat_note(char *out, size_t size, std::string_view time_text, const char *zone, const char *day,
                      int64_t first, int first_offset, int64_t second, int second_offset);
// Adds a string member (key not copied, value copied; null text = ""). Does
// nothing for a null document or a value that is not an object.
void add_str(yyjson_mut_doc *doc, yyjson_mut_val *obj, const char *name, const char *text);
// Adds timezone, datetime, day_of_week, is_dst, utc_offset, abbreviation
// for the reading of t at offset off.
void time_reading_fill(yyjson_mut_doc *doc, yyjson_mut_val *obj, const char *zone_name, int64_t t, int off,
                       bool dst, const char *abbr);
// The same for zone's offset at t.
void time_result_fill(yyjson_mut_doc *doc, yyjson_mut_val *obj, const tz_zone *zone, int64_t t,
                      const char *zone_key);
// A new object filled as above; null when the document is null or out of memory.
yyjson_mut_val *time_result_obj(yyjson_mut_doc *doc, const tz_zone *zone, int64_t t,
                                const char *zone_key);
