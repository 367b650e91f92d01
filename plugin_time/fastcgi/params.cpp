// A request's PARAMS stream: gathered raw (a pair may span records), then
// read into NUL-terminated names and values for the CGI face.
#include "fastcgi/params.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fastcgi/record.h"

namespace {

char g_raw[FCGI_PARAMS_MAX];
size_t g_raw_len = 0;
bool g_too_large = false;
// Each pair as its two lengths (unaligned, read with memcpy), then
// "name\0value\0": ten bytes more than the name and value where the stream
// had at least two, so the room is five times the stream's.
struct stored_pair {
  uint32_t name_length, value_length;
};
char g_pairs[FCGI_PARAMS_MAX / 2 * (sizeof(stored_pair) + 2)];
size_t g_pairs_len = 0;

const char *process_variable(const char *name) { return std::getenv(name); }

}  // namespace

void fcgi_params_reset() {
  g_raw_len = 0;
  g_pairs_len = 0;
  g_too_large = false;
}

void fcgi_params_append(std::string_view content) {
  if (g_too_large || content.size() > sizeof g_raw - g_raw_len) {
    g_too_large = true;
    return;
  }
  if (!content.empty()) std::memcpy(g_raw + g_raw_len, content.data(), content.size());
  g_raw_len += content.size();
}

fcgi_params_state fcgi_params_finish() {
  if (g_too_large) return fcgi_params_state::too_large;
  std::string_view rest(g_raw, g_raw_len);
  fcgi_pair pair;
  while (!rest.empty()) {
    if (!fcgi_next_pair(&rest, &pair)) return fcgi_params_state::malformed;
    // A NUL cannot be part of an environment's name or value; such a pair
    // could never reach a CGI program either.
    if (pair.name.find('\0') != pair.name.npos || pair.value.find('\0') != pair.value.npos) continue;
    const stored_pair lengths{static_cast<uint32_t>(pair.name.size()), static_cast<uint32_t>(pair.value.size())};
    std::memcpy(g_pairs + g_pairs_len, &lengths, sizeof lengths);
    g_pairs_len += sizeof lengths;
    for (const std::string_view part : {pair.name, pair.value}) {
      if (!part.empty()) std::memcpy(g_pairs + g_pairs_len, part.data(), part.size());
      g_pairs_len += part.size();
      g_pairs[g_pairs_len++] = '\0';
    }
  }
  return fcgi_params_state::complete;
}

const char *fcgi_param(const char *name) {
  // The first pair of that name counts, as the first entry does in an environment.
  const size_t name_length = std::strlen(name);
  for (size_t at = 0; at < g_pairs_len;) {
    stored_pair lengths;
    std::memcpy(&lengths, g_pairs + at, sizeof lengths);
    const char *pair_name = g_pairs + at + sizeof lengths;
    const char *value = pair_name + lengths.name_length + 1;
    if (lengths.name_length == name_length && std::memcmp(pair_name, name, name_length) == 0) return value;
    at = static_cast<size_t>(value - g_pairs) + lengths.value_length + 1;
  }
  return nullptr;
}

cgi_env fcgi_params_env() { return cgi_env_read(fcgi_param, process_variable); }
