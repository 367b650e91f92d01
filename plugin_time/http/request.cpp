// What a request's body is: how much of it to read, and its JSON.
#include "http/request.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// CONTENT_LENGTH as strtol reads it, clamped to the 32-bit range.
long content_length(const char *text) {
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return v;
}

}  // namespace

void http_request_start(http_request *r, const http_env &env, http_request_memory &memory) {
  *r = http_request{};
  r->env = env;
  r->scratch = memory.scratch;
  r->scratch_size = sizeof memory.scratch;
  memory.body[0] = '\0';
}

http_body_intake http_body_intake_of(const http_env &env) {
  if (!env.request_method || std::strcmp(env.request_method, "GET") == 0 || !env.content_length ||
      !*env.content_length)
    return {};
  const long n = content_length(env.content_length);
  if (n > static_cast<long>(HTTP_BODY_MAX)) return {0, true};
  return {n > 0 ? static_cast<size_t>(n) : 0, false};
}

yyjson_val *http_body_root(http_request &r) {
  if (!r.body_read_as_json && r.body[0]) r.body_doc.reset(json_read(r.body, std::strlen(r.body), &r.out_of_memory));
  r.body_read_as_json = true;
  return r.body_doc ? yyjson_doc_get_root(r.body_doc.get()) : nullptr;
}
