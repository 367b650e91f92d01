// The MCP protocol revisions the server speaks, and how a request's revision
// ("era") is read from the request itself: a legacy request is one of the
// initialize-handshake revision, a modern one names its revision in
// params._meta and stands alone.
#pragma once

#include <string_view>

#include "mcp/jsonrpc.h"

enum class mcp_era { legacy, modern };

// The revisions, newest first; server/discover and the unsupported-version
// error list them in this order.
#define MCP_VERSION_MODERN_TEXT "2026-07-28"
#define MCP_VERSION_LEGACY_TEXT "2025-06-18"
constexpr std::string_view MCP_VERSION_MODERN = MCP_VERSION_MODERN_TEXT;
constexpr std::string_view MCP_VERSION_LEGACY = MCP_VERSION_LEGACY_TEXT;
constexpr std::string_view MCP_SUPPORTED_VERSIONS_JSON = "[\"" MCP_VERSION_MODERN_TEXT "\",\"" MCP_VERSION_LEGACY_TEXT "\"]";

constexpr std::string_view MCP_META_PROTOCOL_VERSION = "io.modelcontextprotocol/protocolVersion";
constexpr std::string_view MCP_META_CLIENT_CAPABILITIES = "io.modelcontextprotocol/clientCapabilities";

// The HTTP request headers that mirror a message's fields (null: absent).
struct mcp_http_headers {
  const char *protocol_version;  // MCP-Protocol-Version
  const char *method;            // Mcp-Method
  const char *name;              // Mcp-Name, plain or in the Base64 sentinel form
};

// What a request says of its era: the era, or the error that refuses it
// (error 0: none) with its message. requested is the version named, for the
// unsupported-version error's data.
struct mcp_era_verdict {
  mcp_era era = mcp_era::legacy;
  int error = 0;
  buf_owner message;
  std::string_view requested;
};

// Whether a message speaks in the modern form, judged before its era is:
// its params._meta, or over HTTP its version header, names a revision other
// than the legacy one. Such a message is held to the modern schema's
// envelope (an id that is not a string or an integer is never echoed, and
// jsonrpc must be "2.0"); a legacy message keeps the legacy replies.
bool mcp_modern_form(const jsonrpc_message &m, const mcp_http_headers *http);

// A request without a protocol version in params._meta is legacy (so is
// every legacy client's initialize), and one that names a version is served
// under it when the server speaks it (a modern one must also carry the
// client's capabilities; a modern initialize is a method that revision
// removed). Over HTTP (http not null) the version header, when sent, must be
// the body's; a modern request's version, method and tool name must stand in
// its headers, and a legacy request's version header must name a version the
// server speaks.
void mcp_era_of(const jsonrpc_message &m, const mcp_http_headers *http, mcp_era_verdict *verdict);
