// The MCP endpoint of the CGI face (PATH_INFO /mcp).
#pragma once

#include <cstdio>

#include "cgi/request.h"

// Answers one request to the endpoint, its own checks in their order.
void cgi_mcp_endpoint(cgi_request &r, FILE *in, FILE *out);

// A path under /mcp that is not the endpoint: a JSON 404 naming it.
void cgi_mcp_not_found(FILE *out);
