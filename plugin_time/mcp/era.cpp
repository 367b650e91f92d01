// Reading a request's era from its params._meta.
#include "era.h"

namespace {

yyjson_val *member(yyjson_val *obj, std::string_view key) {
  return yyjson_obj_getn(obj, key.data(), key.size());
}

mcp_era_verdict refuse(int code, const char *message, yyjson_val *requested = nullptr) {
  return {mcp_era::legacy, code, message, requested};
}

}  // namespace

mcp_era_verdict mcp_era_of(const jsonrpc_message &m) {
  if (m.method == "initialize") return {};
  yyjson_val *meta = yyjson_is_obj(m.params) ? json_member(m.params, "_meta") : nullptr;
  yyjson_val *version = yyjson_is_obj(meta) ? member(meta, MCP_META_PROTOCOL_VERSION) : nullptr;
  if (!version) {
    // Discovery exists only in the modern revision, which requires the field.
    if (m.method == "server/discover")
      return refuse(JSONRPC_INVALID_PARAMS,
                    "Invalid params: _meta io.modelcontextprotocol/protocolVersion is required");
    return {};
  }
  if (!yyjson_is_str(version))
    return refuse(JSONRPC_INVALID_PARAMS,
                  "Invalid params: _meta io.modelcontextprotocol/protocolVersion must be a string");
  const std::string_view named = json_str_view(version);
  if (named == MCP_VERSION_LEGACY) return {};
  if (named != MCP_VERSION_MODERN) return refuse(MCP_UNSUPPORTED_VERSION, "Unsupported protocol version", version);
  yyjson_val *capabilities = member(meta, MCP_META_CLIENT_CAPABILITIES);
  if (!capabilities)
    return refuse(JSONRPC_INVALID_PARAMS,
                  "Invalid params: _meta io.modelcontextprotocol/clientCapabilities is required");
  if (!yyjson_is_obj(capabilities))
    return refuse(JSONRPC_INVALID_PARAMS,
                  "Invalid params: _meta io.modelcontextprotocol/clientCapabilities must be an object");
  return {mcp_era::modern, 0, nullptr, nullptr};
}
