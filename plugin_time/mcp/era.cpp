// Reading a request's era from its params._meta, and over HTTP checking the
// headers that mirror the body.
#include "mcp/era.h"

#include <cstring>

namespace {

void refuse(mcp_era_verdict *v, int code, const char *message) {
  v->error = code;
  buf_puts(&v->message, message);
}

void refuse_version(mcp_era_verdict *v, std::string_view requested) {
  refuse(v, MCP_UNSUPPORTED_VERSION, "Unsupported protocol version");
  v->requested = requested;
}

void quoted(buf_t *b, std::string_view text) {
  buf_putc(b, '\'');
  buf_add(b, text.data(), text.size());
  buf_putc(b, '\'');
}

// "Header mismatch: NAME header is missing" or "... value 'X' does not match
// body value 'Y'".
void mismatch(mcp_era_verdict *v, const char *header, const char *given, std::string_view body) {
  v->error = MCP_HEADER_MISMATCH;
  buf_puts(&v->message, "Header mismatch: ");
  buf_puts(&v->message, header);
  if (!given) {
    buf_puts(&v->message, " header is missing");
    return;
  }
  buf_puts(&v->message, " header value ");
  quoted(&v->message, given);
  buf_puts(&v->message, " does not match body value ");
  quoted(&v->message, body);
}

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Whether Base64 text decodes to exactly these bytes, read strictly: the
// standard alphabet, a length that is a multiple of four, '=' only as one or
// two final pad characters, and no bits set past the last byte.
bool base64_is(std::string_view code, std::string_view bytes) {
  if (code.size() % 4 != 0) return false;
  size_t pad = 0;
  while (pad < 2 && pad < code.size() && code[code.size() - 1 - pad] == '=') ++pad;
  size_t at = 0;
  unsigned bits = 0, count = 0;
  for (const char c : code.substr(0, code.size() - pad)) {
    const int v = base64_value(c);
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      if (at >= bytes.size() || bytes[at++] != static_cast<char>((bits >> count) & 0xff)) return false;
    }
  }
  return (bits & ((1u << count) - 1)) == 0 && at == bytes.size();
}

// Whether a header value stands for these body bytes: the value itself, or
// "=?base64?...?=" whose decoded bytes they are.
bool header_names(const char *header, std::string_view body) {
  constexpr std::string_view kOpen = "=?base64?", kClose = "?=";
  const std::string_view h = header;
  if (h.size() < kOpen.size() + kClose.size() || h.substr(0, kOpen.size()) != kOpen ||
      h.substr(h.size() - kClose.size()) != kClose)
    return h == body;
  return base64_is(h.substr(kOpen.size(), h.size() - kOpen.size() - kClose.size()), body);
}

void check_modern_headers(const jsonrpc_message &m, const mcp_http_headers &h, mcp_era_verdict *v) {
  if (!h.protocol_version || MCP_VERSION_MODERN != h.protocol_version)
    return mismatch(v, "MCP-Protocol-Version", h.protocol_version, MCP_VERSION_MODERN);
  if (!h.method || m.method != h.method) return mismatch(v, "Mcp-Method", h.method, m.method);
  // The methods that name what they act on mirror that name in Mcp-Name.
  const char *source = m.method == "tools/call" || m.method == "prompts/get" ? "name"
                       : m.method == "resources/read"                        ? "uri"
                                                                             : nullptr;
  if (!source) return;
  yyjson_val *name = yyjson_is_obj(m.params) ? json_member(m.params, source) : nullptr;
  if (!yyjson_is_str(name)) return;  // the method refuses it itself
  if (!h.name || !header_names(h.name, json_str_view(name))) mismatch(v, "Mcp-Name", h.name, json_str_view(name));
}

// A legacy request over HTTP: the version header, when sent, must be one the
// server speaks, and a modern one would need the body to say so too. Not on
// initialize, whose body negotiates the version the later headers name.
void check_legacy_headers(const jsonrpc_message &m, const mcp_http_headers &h, mcp_era_verdict *v) {
  if (m.method == "initialize" || !h.protocol_version || MCP_VERSION_LEGACY == h.protocol_version) return;
  if (MCP_VERSION_MODERN == h.protocol_version)
    return mismatch(v, "MCP-Protocol-Version", h.protocol_version, "");
  refuse_version(v, h.protocol_version);
}

yyjson_val *meta_version(const jsonrpc_message &m) {
  yyjson_val *meta = yyjson_is_obj(m.params) ? json_member(m.params, "_meta") : nullptr;
  return yyjson_is_obj(meta) ? json_member(meta, MCP_META_PROTOCOL_VERSION) : nullptr;
}

}  // namespace

bool mcp_modern_form(const jsonrpc_message &m, const mcp_http_headers *http) {
  if (http && http->protocol_version && MCP_VERSION_LEGACY != http->protocol_version) return true;
  yyjson_val *version = meta_version(m);
  return version && !(yyjson_is_str(version) && json_str_view(version) == MCP_VERSION_LEGACY);
}

void mcp_era_of(const jsonrpc_message &m, const mcp_http_headers *http, mcp_era_verdict *v) {
  v->era = mcp_era::legacy;
  yyjson_val *version = meta_version(m);
  if (!version) {
    // Discovery exists only in the modern revision, which requires the field.
    if (m.method == "server/discover")
      return refuse(v, JSONRPC_INVALID_PARAMS, "Invalid params: _meta io.modelcontextprotocol/protocolVersion is required");
    if (http) check_legacy_headers(m, *http, v);
    return;
  }
  if (!yyjson_is_str(version))
    return refuse(v, JSONRPC_INVALID_PARAMS, "Invalid params: _meta io.modelcontextprotocol/protocolVersion must be a string");
  const std::string_view named = json_str_view(version);
  // Over HTTP the header mirrors the body's version, whatever it names.
  if (http && http->protocol_version && named != http->protocol_version)
    return mismatch(v, "MCP-Protocol-Version", http->protocol_version, named);
  if (named == MCP_VERSION_LEGACY) return;
  if (named != MCP_VERSION_MODERN) return refuse_version(v, named);
  yyjson_val *capabilities = json_member(json_member(m.params, "_meta"), MCP_META_CLIENT_CAPABILITIES);
  if (!capabilities)
    return refuse(v, JSONRPC_INVALID_PARAMS, "Invalid params: _meta io.modelcontextprotocol/clientCapabilities is required");
  if (!yyjson_is_obj(capabilities))
    return refuse(v, JSONRPC_INVALID_PARAMS, "Invalid params: _meta io.modelcontextprotocol/clientCapabilities must be an object");
  if (http) check_modern_headers(m, *http, v);
  if (!v->error) v->era = mcp_era::modern;
}
