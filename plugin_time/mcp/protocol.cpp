// The MCP protocol: each request's era read from the request itself, then
// its method looked up in one table of name, eras and handler. A handler
// writes its result's members; the result frame around them is the only
// place the eras differ: a modern result also carries resultType, caching
// hints where the method's result is cacheable, and the server's identity.
#include <array>
#include <cstdint>
#include <cstring>

#include "mcp/era.h"
#include "mcp/protocol.h"
#include "mcp/server_identity.h"
#include "text/json_doc.h"
#include "tools/catalogue.h"
#include "tools/envelope.h"
#include "tools/tool_table.h"

namespace {

// The modern frame's fixed texts. How long a host may keep a list or
// discovery result: they change only when the host's local zone does (they
// name it), so five minutes keeps a moved laptop's defaults current. Private:
// they tell the node's zone, which an authorised caller may see and a shared
// cache must not pass on.
constexpr std::string_view kModernOpen = "{\"resultType\":\"complete\",";
constexpr std::string_view kModernClose = "," MCP_SERVER_META_JSON "}}";
constexpr std::string_view kModernCacheableClose =
    ",\"ttlMs\":300000,\"cacheScope\":\"private\"," MCP_SERVER_META_JSON "}}";

void put(buf_t *b, std::string_view text) { buf_add(b, text.data(), text.size()); }

struct mcp_call {
  const jsonrpc_message &msg;
  bool modern_form;  // held to the modern envelope (mcp_modern_form)
  buf_t *reply;
  mcp_era era = mcp_era::legacy;
  int error = 0;
  bool refused = false;  // refused before any method ran
};

// An error names its request by the id it sent. An id a reply may not carry
// is left out in the modern form and is null in the legacy one, as before.
void reply_error(mcp_call &c, int code, std::string_view message, std::string_view data = {}) {
  if (c.modern_form && !jsonrpc_id_valid(c.msg.id))
    jsonrpc_error_without_id(c.reply, code, message, data);
  else
    jsonrpc_error(c.reply, c.msg.id, code, message, data);
  c.error = code;
}

void refuse_message(mcp_call &c, int code, std::string_view message) {
  reply_error(c, code, message);
  c.refused = true;
}

// The result frame: open, the handler's members, close. Every modern result
// has at least one member of its own.
void result_open(mcp_call &c) {
  jsonrpc_result_open(c.reply, c.msg.id);
  if (c.era == mcp_era::modern)
    put(c.reply, kModernOpen);
  else
    buf_putc(c.reply, '{');
}

void result_close(mcp_call &c, bool cacheable) {
  if (c.era == mcp_era::modern)
    put(c.reply, cacheable ? kModernCacheableClose : kModernClose);
  else
    put(c.reply, "}}");
}

void result_of(mcp_call &c, const char *members, bool cacheable) {
  result_open(c);
  buf_puts(c.reply, members);
  result_close(c, cacheable);
}

void handle_initialize(mcp_call &c) {
  result_open(c);
  buf_puts(c.reply, "\"protocolVersion\":\"");
  put(c.reply, MCP_VERSION_LEGACY);
  buf_puts(c.reply, "\",\"capabilities\":");
  mcp_capabilities(c.reply, c.era);
  buf_puts(c.reply, ",\"serverInfo\":");
  mcp_server_info(c.reply);
  buf_puts(c.reply, ",\"instructions\":");
  mcp_instructions(c.reply);
  result_close(c, false);
}

void handle_discover(mcp_call &c) {
  result_open(c);
  buf_puts(c.reply, "\"supportedVersions\":");
  put(c.reply, MCP_SUPPORTED_VERSIONS_JSON);
  buf_puts(c.reply, ",\"capabilities\":");
  mcp_capabilities(c.reply, c.era);
  buf_puts(c.reply, ",\"instructions\":");
  mcp_instructions(c.reply);
  result_close(c, true);
}

// -32602 "Unknown tool: NAME" and the like.
void unknown_name(mcp_call &c, const char *what, std::string_view name) {
  buf_owner message;
  buf_puts(&message, what);
  buf_add(&message, name.data(), name.size());
  if (!buf_ok(&message)) buf_fail(c.reply);
  reply_error(c, JSONRPC_INVALID_PARAMS, {buf_str(&message), message.len});
}

void handle_ping(mcp_call &c) { result_of(c, "", false); }

void handle_tools_list(mcp_call &c) {
  const heap_text catalogue(tools_list_json());
  if (!catalogue) {
    reply_error(c, JSONRPC_INTERNAL_ERROR, JSONRPC_OUT_OF_MEMORY_MESSAGE);
    return;
  }
  result_open(c);
  buf_puts(c.reply, "\"tools\":");
  buf_puts(c.reply, catalogue.get());
  result_close(c, true);
}

void handle_tools_call(mcp_call &c) {
  yyjson_val *params = c.msg.params;
  yyjson_val *name = yyjson_is_obj(params) ? json_member(params, "name") : nullptr;
  if (!yyjson_is_str(name)) {
    reply_error(c, JSONRPC_INVALID_PARAMS, "tools/call needs params.name");
    return;
  }
  // Arguments that are there but not an object would otherwise run the tool
  // with its defaults and report a success nobody asked for; null means none.
  yyjson_val *args = json_member(params, "arguments");
  if (args && !yyjson_is_obj(args) && !yyjson_is_null(args)) {
    reply_error(c, JSONRPC_INVALID_PARAMS, "Invalid params: arguments must be an object");
    return;
  }
  if (!yyjson_is_obj(args)) args = nullptr;
  const std::string_view tool_name = json_str_view(name);
  const tool_def *tool = tool_find(tool_name);
  if (!tool) return unknown_name(c, "Unknown tool: ", tool_name);
  tool_record record;
  tool_call(*tool, args, &record);
  result_open(c);
  tool_mcp_members(c.reply, &record);
  result_close(c, false);
}

// The server has no resources and no prompts: reading any is the revision's
// not-found error, the resource's URI in its data as the revisions show it.
yyjson_val *string_param(mcp_call &c, const char *key) {
  yyjson_val *v = yyjson_is_obj(c.msg.params) ? json_member(c.msg.params, key) : nullptr;
  return yyjson_is_str(v) ? v : nullptr;
}

void handle_resources_read(mcp_call &c) {
  yyjson_val *uri = string_param(c, "uri");
  if (!uri) return reply_error(c, JSONRPC_INVALID_PARAMS, "resources/read needs params.uri");
  buf_owner data;
  buf_puts(&data, "{\"uri\":");
  json_strn(&data, yyjson_get_str(uri), yyjson_get_len(uri));
  buf_putc(&data, '}');
  if (!buf_ok(&data)) buf_fail(c.reply);
  const int code = c.era == mcp_era::modern ? JSONRPC_INVALID_PARAMS : MCP_RESOURCE_NOT_FOUND_LEGACY;
  reply_error(c, code, "Resource not found", {buf_str(&data), data.len});
}

void handle_prompts_get(mcp_call &c) {
  yyjson_val *name = string_param(c, "name");
  if (!name) return reply_error(c, JSONRPC_INVALID_PARAMS, "prompts/get needs params.name");
  unknown_name(c, "Unknown prompt: ", json_str_view(name));
}

void handle_resources_list(mcp_call &c) { result_of(c, "\"resources\":[]", true); }
void handle_templates_list(mcp_call &c) { result_of(c, "\"resourceTemplates\":[]", true); }
void handle_prompts_list(mcp_call &c) { result_of(c, "\"prompts\":[]", true); }

constexpr unsigned kLegacy = 1u << static_cast<unsigned>(mcp_era::legacy);
constexpr unsigned kModern = 1u << static_cast<unsigned>(mcp_era::modern);

struct mcp_method {
  std::string_view name;
  unsigned eras;  // the eras that have it, as a set of kLegacy and kModern
  void (*handle)(mcp_call &c);
};

// ping, logging/setLevel and subscriptions/listen are not offered in the
// modern era: the revision dropped ping, and this server has nothing to log
// or to notify of.
constexpr std::array<mcp_method, 10> kMethods = {{
    {"initialize", kLegacy, handle_initialize},
    {"server/discover", kModern, handle_discover},
    {"ping", kLegacy, handle_ping},
    {"tools/list", kLegacy | kModern, handle_tools_list},
    {"tools/call", kLegacy | kModern, handle_tools_call},
    {"resources/list", kLegacy | kModern, handle_resources_list},
    {"resources/read", kLegacy | kModern, handle_resources_read},
    {"resources/templates/list", kLegacy | kModern, handle_templates_list},
    {"prompts/list", kLegacy | kModern, handle_prompts_list},
    {"prompts/get", kLegacy | kModern, handle_prompts_get},
}};

const mcp_method *method_of(std::string_view name, mcp_era era) {
  for (const mcp_method &m : kMethods)
    if (m.name == name) return (m.eras & (1u << static_cast<unsigned>(era))) ? &m : nullptr;
  return nullptr;
}

void answer_request(mcp_call &c, const mcp_http_headers *http) {
  // The envelope first: what the era check or a method would answer must
  // have an id to answer with.
  if (c.modern_form) {
    if (!jsonrpc_id_valid(c.msg.id))
      return refuse_message(c, JSONRPC_INVALID_REQUEST, "Invalid request: id must be a string or an integer");
    if (!yyjson_is_str(c.msg.jsonrpc) || json_str_view(c.msg.jsonrpc) != "2.0")
      return refuse_message(c, JSONRPC_INVALID_REQUEST, "Invalid request: jsonrpc must be \"2.0\"");
  }
  mcp_era_verdict verdict;
  mcp_era_of(c.msg, http, &verdict);
  if (verdict.error) {
    c.refused = true;
    buf_owner data;
    if (verdict.error == MCP_UNSUPPORTED_VERSION) {
      buf_puts(&data, "{\"supported\":");
      put(&data, MCP_SUPPORTED_VERSIONS_JSON);
      buf_puts(&data, ",\"requested\":");
      json_strn(&data, verdict.requested.data(), verdict.requested.size());
      buf_putc(&data, '}');
    }
    if (!buf_ok(&data) || !buf_ok(&verdict.message)) buf_fail(c.reply);
    reply_error(c, verdict.error, {buf_str(&verdict.message), verdict.message.len}, {buf_str(&data), data.len});
    return;
  }
  c.era = verdict.era;
  const mcp_method *method = method_of(c.msg.method, c.era);
  if (!method) {
    reply_error(c, JSONRPC_METHOD_NOT_FOUND, "Method not found");
    return;
  }
  method->handle(c);
}

}  // namespace

mcp_outcome mcp_handle_message(const char *bytes, size_t len, buf_t *reply, const mcp_http_headers *http) {
  const jsonrpc_message msg = jsonrpc_classify(bytes, len);
  mcp_call c{msg, mcp_modern_form(msg, http), reply};
  switch (msg.kind) {
    case jsonrpc_kind::out_of_memory:
      reply_error(c, JSONRPC_INTERNAL_ERROR, JSONRPC_OUT_OF_MEMORY_MESSAGE);
      break;
    case jsonrpc_kind::parse_error:
      refuse_message(c, JSONRPC_PARSE_ERROR, "Parse error: not valid JSON");
      break;
    case jsonrpc_kind::not_object:
      refuse_message(c, JSONRPC_INVALID_REQUEST, "Invalid request: expected an object");
      break;
    case jsonrpc_kind::no_method:
      refuse_message(c, JSONRPC_INVALID_REQUEST, "Invalid request: missing method");
      break;
    case jsonrpc_kind::response:
    case jsonrpc_kind::notification:
      return {};
    case jsonrpc_kind::request:
      answer_request(c, http);
      break;
  }
  if (!buf_ok(reply)) {
    // Memory ran out while the reply was written: this request alone fails.
    buf_free(reply);
    reply_error(c, JSONRPC_INTERNAL_ERROR, JSONRPC_OUT_OF_MEMORY_MESSAGE);
  }
  return {true, c.error, c.refused, c.era};
}
