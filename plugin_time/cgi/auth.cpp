// The node password: compared whole, in time that tells nothing of it.
#include <cstring>
#include <string_view>

#include "cgi/auth.h"
#include "cgi/query.h"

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

}  // namespace

bool require_node_auth(const cgi_env &env, char *scratch, size_t size) {
  const char *secret = env.password;
  if (!secret || !*secret) return true;
  if (env.x_password && same_secret(env.x_password, secret)) return true;
  if (const char *auth = env.authorization) {
    while (*auth == ' ') ++auth;
    if (!std::strncmp(auth, "Bearer ", 7)) {
      auth += 7;
      while (*auth == ' ') ++auth;
    }
    if (same_secret(auth, secret)) return true;
  }
  // Whole: a value passes only when it is the password in full.
  const query_found pwd = query_value(env.query_string, "pwd", scratch, size);
  return pwd.found && pwd.whole && same_secret({scratch, pwd.len}, secret);
}
