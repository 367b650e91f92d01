// The node password.
#pragma once

#include <cstddef>

#include "cgi/env.h"

// True when the request carries the node password (or none is set): as the
// X-Vanto-Password header, as a Bearer token, or as the pwd query value,
// decoded into scratch (size bytes).
bool require_node_auth(const cgi_env &env, char *scratch, size_t size);
