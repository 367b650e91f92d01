// The MCP protocol revisions the server speaks, and how a request's revision
// ("era") is read from the request itself: a legacy request is one of the
// initialize-handshake revision, a modern one names its revision in
// params._meta and stands alone.
#pragma once

#include <string_view>

#include "jsonrpc.h"

enum class mcp_era { legacy, modern };

constexpr std::string_view MCP_VERSION_MODERN = "2026-07-28";
constexpr std::string_view MCP_VERSION_LEGACY = "2025-06-18";
// The versions as server/discover and the unsupported-version error list them.
constexpr std::string_view MCP_SUPPORTED_VERSIONS_JSON = "[\"2026-07-28\",\"2025-06-18\"]";

constexpr std::string_view MCP_META_PROTOCOL_VERSION = "io.modelcontextprotocol/protocolVersion";
constexpr std::string_view MCP_META_CLIENT_CAPABILITIES = "io.modelcontextprotocol/clientCapabilities";

// What a request's own bytes say of its era: the era, or the error that
// refuses it (error 0: none). requested is the version named, for the
// unsupported-version error's data.
struct mcp_era_verdict {
  mcp_era era = mcp_era::legacy;
  int error = 0;
  const char *message = nullptr;
  yyjson_val *requested = nullptr;
};

// initialize is always legacy. Otherwise a request without a protocol
// version in params._meta is legacy, and one that names a version is served
// under it when the server speaks it (a modern one must also carry the
// client's capabilities).
mcp_era_verdict mcp_era_of(const jsonrpc_message &m);
