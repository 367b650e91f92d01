// Query-string values: the first key=value pair with exactly this key, its
// value percent-decoded ('+' is a space). Shared by the CGI face and its tool
// actions; it reads only the text it is given.
#include <cstring>
#include <string>

#include "plugin_time.h"

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool query_value(const char *query, const char *key, std::string &out) {
  out.clear();
  if (!query) return false;
  const size_t key_len = std::strlen(key);
  for (const char *p = query; *p;) {
    if (!std::strncmp(p, key, key_len) && p[key_len] == '=') {
      for (const char *v = p + key_len + 1; *v && *v != '&'; ++v) {
        int hi, lo;
        if (*v == '+') {
          out += ' ';
        } else if (*v == '%' && (hi = hex_value(v[1])) >= 0 && (lo = hex_value(v[2])) >= 0) {
          out += static_cast<char>(hi * 16 + lo);
          v += 2;
        } else {
          out += *v;
        }
      }
      return true;
    }
    const char *amp = std::strchr(p, '&');
    if (!amp) break;
    p = amp + 1;
  }
  return false;
}

int get_query_val(const char *query, const char *key, char *out, size_t size) {
  if (size) out[0] = '\0';
  std::string value;
  if (!size || !query_value(query, key, value)) return 0;
  const size_t n = utf8_cut(value.data(), value.size(), size - 1);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return 1;
}
