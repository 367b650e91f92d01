// Reading a request's body: into static storage, and as JSON on first use.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/request_buffer.h"
#include "cgi/request.h"

namespace {

constexpr size_t kBodyMax = REQUEST_BUFFER_SIZE - 1;  // the body buffer keeps one more byte for the NUL
char g_body[REQUEST_BUFFER_SIZE];

// CONTENT_LENGTH as strtol reads it, clamped to the 32-bit range.
long content_length(const char *text) {
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return v;
}

}  // namespace

yyjson_val *cgi_body_root(cgi_request &r) {
  if (!r.body_read_as_json && r.body[0]) r.body_doc.reset(json_read(r.body, std::strlen(r.body), &r.out_of_memory));
  r.body_read_as_json = true;
  return r.body_doc ? yyjson_doc_get_root(r.body_doc.get()) : nullptr;
}

bool cgi_read_body(cgi_request &r, FILE *in) {
  const cgi_env &env = r.env;
  if (!env.request_method || std::strcmp(env.request_method, "GET") == 0 || !env.content_length ||
      !*env.content_length)
    return true;
  const long n = content_length(env.content_length);
  if (n > static_cast<long>(kBodyMax)) return false;
  if (n > 0) {
    r.body_len = std::fread(g_body, 1, static_cast<size_t>(n), in);
    g_body[r.body_len] = '\0';
    r.body = g_body;
  }
  return true;
}
