// Query-string values, decoded into the caller's buffer. It reads only the
// text it is given.
#include <cstring>

#include "http/query.h"

namespace {

// A hex digit's value, or -1, which leaves a '%' not followed by two hex digits in the value as a
// literal '%'.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

query_found query_value(const char *query, const char *key, char *out, size_t size) {
  query_found r;
  if (size) out[0] = '\0';
  if (!query || !size) return r;
  const size_t key_len = std::strlen(key);
  for (const char *p = query; *p;) {
    // The key must begin a pair and be followed directly by '=', so for key pwd neither pwdx=1 nor
    // a=pwd=1 matches.
    if (!std::strncmp(p, key, key_len) && p[key_len] == '=') {
      r.found = true;
      for (const char *v = p + key_len + 1; *v && *v != '&'; ++v) {
        int hi, lo;
        char c = *v;
        if (c == '+') {
          c = ' ';
        } else if (c == '%' && (hi = hex_value(v[1])) >= 0 && (lo = hex_value(v[2])) >= 0) {
          c = static_cast<char>(hi * 16 + lo);
          v += 2;
        }
        // One byte stays free for the NUL: with size 4, three bytes fit and a fourth ends the copy
        // with whole false.
        if (r.len + 1 == size) {
          r.whole = false;
          break;
        }
        out[r.len++] = c;
      }
      out[r.len] = '\0';
      return r;
    }
    const char *amp = std::strchr(p, '&');
    if (!amp) break;
    p = amp + 1;
  }
  return r;
}
