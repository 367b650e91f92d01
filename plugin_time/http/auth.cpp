// The node password: compared whole, in time that tells nothing of it.
#include "http/auth.h"

#include <cstring>
#include <string_view>

#include "http/query.h"

namespace {

// Whole bytes, lengths included (a NUL ends neither), in time that depends
// only on the lengths, so a password cannot be guessed byte by byte from
// response times.
bool same_secret(std::string_view given, std::string_view secret) {
  const size_t n = given.size(), m = secret.size();
  unsigned char diff = n == m ? 0 : 1;
  for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(given[i] ^ secret[i % (m ? m : 1)]);
  return diff == 0 && n == m;
}

// A web server hands a header sent twice over as one value, the copies
// joined by ", " (FastCGI's reader joins them the same way): a value that
// is not the password and holds that join is no password at all.
bool joined_copies(std::string_view given) { return given.find(", ") != given.npos; }

const char *bearer_token(const char *auth) {
  while (*auth == ' ') ++auth;
  if (!std::strncmp(auth, "Bearer ", 7)) {
    auth += 7;
    while (*auth == ' ') ++auth;
  }
  return auth;
}

}  // namespace

node_auth node_auth_of(const http_env &env, char *scratch, size_t size) {
  const char *secret = env.password;
  if (!secret || !*secret) return node_auth::granted;
  bool repeated = false;
  for (const char *given : {env.x_password, env.authorization ? bearer_token(env.authorization) : nullptr}) {
    if (!given) continue;
    if (same_secret(given, secret)) return node_auth::granted;
    repeated = repeated || joined_copies(given);
  }
  if (repeated) return node_auth::repeated;
  // Whole: a value passes only when it is the password in full.
  const query_found pwd = query_value(env.query_string, "pwd", scratch, size);
  return pwd.found && pwd.whole && same_secret({scratch, pwd.len}, secret) ? node_auth::granted : node_auth::refused;
}
