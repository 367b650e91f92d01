// Which hosts a request may name: the Host and Origin headers held against
// the loopback names and the node's own (PLUGIN_TIME_MCP_HOSTS).
#pragma once

#include "http/env.h"

// A DNS-rebinding page reaches a loopback server with its own name in both
// Host and Origin, so each is held against the allowed names, never against
// the other. Host is required; an Origin, when sent, is exactly
// scheme://host[:port] of http or https.
bool http_origin_allowed(const http_env &env);
