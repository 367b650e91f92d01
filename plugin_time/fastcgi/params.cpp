// A request's PARAMS stream: gathered raw, then read into NUL-terminated
// names and values for the HTTP layer.
#include "fastcgi/params.h"

#include <cstdint>
#include <cstring>

#include "fastcgi/record.h"

namespace {

struct stored_pair {
  uint32_t name_length, value_length;
};

// The stored pair at *at: its name and value, and *at moved past it.
fcgi_pair pair_at(const fcgi_params &p, size_t *at) {
  stored_pair lengths;
  std::memcpy(&lengths, p.pairs + *at, sizeof lengths);
  const char *name = p.pairs + *at + sizeof lengths;
  const char *value = name + lengths.name_length + 1;
  *at = static_cast<size_t>(value - p.pairs) + lengths.value_length + 1;
  return {{name, lengths.name_length}, {value, lengths.value_length}};
}

// Every value of name after the first, appended to the first's in joined.
const char *joined_values(fcgi_params &p, std::string_view name, size_t at) {
  char *start = p.joined + p.joined_len;
  size_t len = 0;
  bool first = true;
  while (at < p.pairs_len) {
    const fcgi_pair pair = pair_at(p, &at);
    if (pair.name != name) continue;
    const size_t need = (first ? 0 : 2) + pair.value.size() + 1;
    if (need > sizeof p.joined - p.joined_len - len) return nullptr;
    if (!first) std::memcpy(start + len, ", ", 2), len += 2;
    std::memcpy(start + len, pair.value.data(), pair.value.size());
    len += pair.value.size();
    first = false;
  }
  start[len] = '\0';
  p.joined_len += len + 1;
  return start;
}

const char *param_of(const void *context, const char *name) {
  return fcgi_param(*static_cast<fcgi_params *>(const_cast<void *>(context)), name);
}

}  // namespace

void fcgi_params_append(fcgi_params &p, std::string_view content) {
  if (p.too_large || content.size() > sizeof p.raw - p.raw_len) {
    p.too_large = true;
    return;
  }
  if (!content.empty()) std::memcpy(p.raw + p.raw_len, content.data(), content.size());
  p.raw_len += content.size();
}

fcgi_params_state fcgi_params_finish(fcgi_params &p) {
  if (p.too_large) return fcgi_params_state::too_large;
  std::string_view rest(p.raw, p.raw_len);
  fcgi_pair pair;
  while (!rest.empty()) {
    if (!fcgi_next_pair(&rest, &pair)) return fcgi_params_state::malformed;
    // A NUL cannot be part of an environment's name or value; such a pair
    // could never reach a CGI program either.
    if (pair.name.find('\0') != pair.name.npos || pair.value.find('\0') != pair.value.npos) continue;
    const stored_pair lengths{static_cast<uint32_t>(pair.name.size()), static_cast<uint32_t>(pair.value.size())};
    std::memcpy(p.pairs + p.pairs_len, &lengths, sizeof lengths);
    p.pairs_len += sizeof lengths;
    for (const std::string_view part : {pair.name, pair.value}) {
      if (!part.empty()) std::memcpy(p.pairs + p.pairs_len, part.data(), part.size());
      p.pairs_len += part.size();
      p.pairs[p.pairs_len++] = '\0';
    }
  }
  return fcgi_params_state::complete;
}

const char *fcgi_param(fcgi_params &p, const char *name) {
  const std::string_view wanted = name;
  for (size_t at = 0; at < p.pairs_len;) {
    const size_t this_pair = at;
    const fcgi_pair pair = pair_at(p, &at);
    if (pair.name.size() != wanted.size() || pair.name != wanted) continue;
    if (wanted.substr(0, 5) != "HTTP_") return pair.value.data();
    for (size_t next = at; next < p.pairs_len;)
      if (pair_at(p, &next).name == wanted) return joined_values(p, wanted, this_pair);
    return pair.value.data();
  }
  return nullptr;
}

http_env fcgi_params_env(fcgi_params &p) { return http_env_read({&p, param_of}, http_process_variables()); }
