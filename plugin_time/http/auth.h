// The node password.
#pragma once

#include <cstddef>

#include "http/env.h"

enum class node_auth {
  granted,   // no password is set, or the request carries it
  refused,   // the password is set and the request does not carry it
  repeated,  // a password header came more than once (copies joined by a comma)
};

// Whether the request carries the node password: as the X-Vanto-Password
// header, as a Bearer token, or as the pwd query value, decoded into scratch
// (size bytes).
node_auth node_auth_of(const http_env &env, char *scratch, size_t size);
