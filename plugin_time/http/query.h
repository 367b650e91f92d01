// Query-string values, decoded.
#pragma once

#include <cstddef>

// A query-string value: the first key=value pair with exactly this key, its
// value percent-decoded ('+' is a space), bytes as they come (an encoded NUL
// or invalid UTF-8 included). out gets at most size - 1 of them and a NUL.
struct query_found {
  bool found = false;
  size_t len = 0;     // the bytes in out
  bool whole = true;  // false: the value was longer and was cut (maybe inside a character)
};
query_found query_value(const char *query, const char *key, char *out, size_t size);
