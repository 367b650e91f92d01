// The MCP endpoint (PATH_INFO /mcp) as the HTTP layer serves it.
#pragma once

#include "http/reply.h"
#include "http/request.h"

// Answers one request to the endpoint, its own checks in their order.
void http_mcp_endpoint(http_request &r, const http_sink &sink);

// A path under /mcp that is not the endpoint: a JSON 404 naming it.
void http_mcp_not_found(const http_sink &sink);
