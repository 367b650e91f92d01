// Who the server says it is, in both eras: its name and version, its
// capabilities and the instructions for the model.
#pragma once

#include "mcp/era.h"
#include "base/program_identity.h"

#define MCP_SERVER_INFO_JSON "{\"name\":\"time-server\",\"version\":\"" PLUGIN_TIME_VERSION "\"}"
// The server's identity as a result's _meta carries it in the modern era.
#define MCP_SERVER_META_JSON "\"_meta\":{\"io.modelcontextprotocol/serverInfo\":" MCP_SERVER_INFO_JSON "}"

// {"name":"time-server","version":"..."}
void mcp_server_info(buf_t *b);
// Legacy: {"tools":{"listChanged":false}}; modern: the tools, and the
// resources and prompts whose (empty) lists it serves, without listChanged
// (a stateless server has no stream to announce a change on). For a client
// that declared the MCP Apps extension (apps), the resources that the view
// is (legacy) and the extension follow.
void mcp_capabilities(buf_t *b, mcp_era era, bool apps = false);
// The era's instructions as a JSON string; they name the host's local zone.
void mcp_instructions(buf_t *b, mcp_era era);
