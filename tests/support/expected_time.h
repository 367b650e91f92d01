// The time result object as clients receive it, written out once for the
// tests that check replies byte for byte.
#pragma once

#include <string>

struct expected_reading {
  const char *zone, *datetime, *weekday;
  bool dst;
  const char *offset, *abbr;
};

// Its members, without the braces ("timezone":... through "abbreviation":...).
// Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal
// prepended to a string once this is inlined.
inline std::string reading_members(const expected_reading &r) {
  std::string m = "\"timezone\":\"";
  for (const char *part : {r.zone, "\",\"datetime\":\"", r.datetime, "\",\"day_of_week\":\"", r.weekday,
                           "\",\"is_dst\":", r.dst ? "true" : "false", ",\"utc_offset\":\"", r.offset,
                           "\",\"abbreviation\":\"", r.abbr, "\""})
    m += part;
  return m;
}

inline std::string reading_json(const expected_reading &r) {
  std::string json = "{";
  json += reading_members(r);
  json += '}';
  return json;
}

// A JSON text as a JSON string literal, as an MCP text content carries it
// (the texts here hold no backslash or control character).
inline std::string quoted_json(const std::string &json) {
  std::string q = "\"";
  for (const char c : json) q += c == '"' ? std::string("\\\"") : std::string(1, c);
  return q + "\"";
}
