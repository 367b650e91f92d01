// The MCP protocol: each request's era read from the request itself, then
// its method looked up in one table of name, eras and handler. A handler
// answers with its result's members (or an error); the reply around them is
// written in one place (mcp/reply.h), where the eras' frames differ.
#include "mcp/protocol.h"

#include <array>

#include "mcp/apps.h"
#include "mcp/reply.h"
#include "mcp/server_identity.h"
#include "text/json_doc.h"
#include "tools/catalogue.h"
#include "tools/envelope.h"
#include "tools/modern_table.h"
#include "tools/tool_table.h"

namespace {

void put(buf_t *b, std::string_view text) { buf_add(b, text.data(), text.size()); }

// A handler's answer: a result's members, appended to the reply inside the
// frame the reply writer opened, or an error.
struct mcp_answer {
  buf_t *members = nullptr;
  bool cacheable = false;  // the modern frame adds caching hints
  int error = 0;           // a JSON-RPC error code; 0 for a result
  buf_owner message;       // the error's message
  buf_owner data;          // the error's data, a JSON text; empty for none
};

// What the server knows of the client when it answers one request.
struct mcp_client {
  mcp_era era = mcp_era::legacy;
  bool apps = false;  // it declared the MCP Apps extension, for this request or its session
};

void fail(mcp_answer *a, int code, std::string_view message) {
  a->error = code;
  put(&a->message, message);
}

// -32602 "Unknown tool: NAME" and the like.
void unknown_name(mcp_answer *a, const char *what, std::string_view name) {
  fail(a, JSONRPC_INVALID_PARAMS, what);
  put(&a->message, name);
}

void handle_initialize(const jsonrpc_message &, const mcp_client &c, mcp_answer *a) {
  buf_t *b = a->members;
  buf_puts(b, "\"protocolVersion\":\"");
  put(b, MCP_VERSION_LEGACY);
  buf_puts(b, "\",\"capabilities\":");
  mcp_capabilities(b, c.era, c.apps);
  buf_puts(b, ",\"serverInfo\":");
  mcp_server_info(b);
  buf_puts(b, ",\"instructions\":");
  mcp_instructions(b, c.era);
}

void handle_discover(const jsonrpc_message &, const mcp_client &c, mcp_answer *a) {
  buf_t *b = a->members;
  buf_puts(b, "\"supportedVersions\":");
  put(b, MCP_SUPPORTED_VERSIONS_JSON);
  buf_puts(b, ",\"capabilities\":");
  mcp_capabilities(b, c.era, c.apps);
  buf_puts(b, ",\"instructions\":");
  mcp_instructions(b, c.era);
  a->cacheable = true;
}

void handle_ping(const jsonrpc_message &, const mcp_client &, mcp_answer *) {}

// Each era's tools: the 2026-07-28 era takes names and times as people
// write them and has a time-span tool; the 2025-06-18 era keeps its bytes.
std::span<const tool_def> tools_of(mcp_era era) {
  if (era == mcp_era::modern) return MODERN_TOOLS;
  return TOOLS;
}

void handle_tools_list(const jsonrpc_message &, const mcp_client &c, mcp_answer *a) {
  const heap_text catalogue(tools_list_json(tools_of(c.era), c.apps ? MCP_APPS_VIEW_URI : nullptr));
  if (!catalogue) buf_fail(a->members);
  buf_puts(a->members, "\"tools\":");
  buf_puts(a->members, catalogue.get());
  a->cacheable = true;
}

yyjson_val *param(const jsonrpc_message &m, const char *key) {
  return yyjson_is_obj(m.params) ? json_member(m.params, key) : nullptr;
}

void handle_tools_call(const jsonrpc_message &m, const mcp_client &c, mcp_answer *a) {
  yyjson_val *name = param(m, "name");
  if (!yyjson_is_str(name)) return fail(a, JSONRPC_INVALID_PARAMS, "tools/call needs params.name");
  // Arguments that are there but not an object would otherwise run the tool
  // with its defaults and report a success nobody asked for; null means none.
  yyjson_val *args = param(m, "arguments");
  if (args && !yyjson_is_obj(args) && !yyjson_is_null(args))
    return fail(a, JSONRPC_INVALID_PARAMS, "Invalid params: arguments must be an object");
  const tool_def *tool = tool_find(json_str_view(name), tools_of(c.era));
  if (!tool) return unknown_name(a, "Unknown tool: ", json_str_view(name));
  tool_record record;
  tool_call(*tool, yyjson_is_obj(args) ? args : nullptr, &record);
  tool_mcp_members(a->members, &record);
}

// The server has no prompts, and one resource, the MCP Apps view, for the
// clients that declared the extension: reading anything else is the
// revision's not-found error, the resource's URI in its data as the
// revisions show it.
void handle_resources_read(const jsonrpc_message &m, const mcp_client &c, mcp_answer *a) {
  yyjson_val *uri = param(m, "uri");
  if (!yyjson_is_str(uri)) return fail(a, JSONRPC_INVALID_PARAMS, "resources/read needs params.uri");
  if (c.apps && json_str_view(uri) == MCP_APPS_VIEW_URI_TEXT) {
    mcp_apps_contents(a->members);
    a->cacheable = true;
    return;
  }
  fail(a, c.era == mcp_era::modern ? JSONRPC_INVALID_PARAMS : MCP_RESOURCE_NOT_FOUND_LEGACY, "Resource not found");
  buf_puts(&a->data, "{\"uri\":");
  json_strn(&a->data, yyjson_get_str(uri), yyjson_get_len(uri));
  buf_putc(&a->data, '}');
}

void handle_prompts_get(const jsonrpc_message &m, const mcp_client &, mcp_answer *a) {
  yyjson_val *name = param(m, "name");
  if (!yyjson_is_str(name)) return fail(a, JSONRPC_INVALID_PARAMS, "prompts/get needs params.name");
  unknown_name(a, "Unknown prompt: ", json_str_view(name));
}

void empty_list(mcp_answer *a, const char *members) {
  buf_puts(a->members, members);
  a->cacheable = true;
}
void handle_resources_list(const jsonrpc_message &, const mcp_client &c, mcp_answer *a) {
  if (!c.apps) return empty_list(a, "\"resources\":[]");
  mcp_apps_resources(a->members);
  a->cacheable = true;
}
void handle_templates_list(const jsonrpc_message &, const mcp_client &, mcp_answer *a) { empty_list(a, "\"resourceTemplates\":[]"); }
void handle_prompts_list(const jsonrpc_message &, const mcp_client &, mcp_answer *a) { empty_list(a, "\"prompts\":[]"); }

constexpr unsigned kLegacy = 1u << static_cast<unsigned>(mcp_era::legacy);
constexpr unsigned kModern = 1u << static_cast<unsigned>(mcp_era::modern);

struct mcp_method {
  std::string_view name;
  unsigned eras;  // the eras that have it, as a set of kLegacy and kModern
  void (*handle)(const jsonrpc_message &m, const mcp_client &c, mcp_answer *a);
  bool reads_client = false;  // its answer depends on what the client declared (or, for initialize, declares)
};

// ping, logging/setLevel and subscriptions/listen are not offered in the
// modern era: the revision dropped ping, and this server has nothing to log
// or to notify of.
constexpr std::array<mcp_method, 10> kMethods = {{
    {"initialize", kLegacy, handle_initialize, true},
    {"server/discover", kModern, handle_discover, true},
    {"ping", kLegacy, handle_ping},
    {"tools/list", kLegacy | kModern, handle_tools_list, true},
    {"tools/call", kLegacy | kModern, handle_tools_call},
    {"resources/list", kLegacy | kModern, handle_resources_list, true},
    {"resources/read", kLegacy | kModern, handle_resources_read, true},
    {"resources/templates/list", kLegacy | kModern, handle_templates_list},
    {"prompts/list", kLegacy | kModern, handle_prompts_list},
    {"prompts/get", kLegacy | kModern, handle_prompts_get},
}};

const mcp_method *method_of(std::string_view name, mcp_era era) {
  for (const mcp_method &m : kMethods)
    if (m.name == name) return (m.eras & (1u << static_cast<unsigned>(era))) ? &m : nullptr;
  return nullptr;
}

// The era's verdict as an answer: the error that refuses the request, if any.
bool refused_by_era(const mcp_era_verdict &verdict, mcp_answer *a) {
  if (!verdict.error) return false;
  fail(a, verdict.error, {buf_str(&verdict.message), verdict.message.len});
  if (!buf_ok(&verdict.message)) buf_fail(&a->message);
  if (verdict.error == MCP_UNSUPPORTED_VERSION) {
    buf_puts(&a->data, "{\"supported\":");
    put(&a->data, MCP_SUPPORTED_VERSIONS_JSON);
    buf_puts(&a->data, ",\"requested\":");
    json_strn(&a->data, verdict.requested.data(), verdict.requested.size());
    buf_putc(&a->data, '}');
  }
  return true;
}

// A request: the envelope first (what the era check or a method would answer
// must have an id to answer with), then its era, then its method, whose
// members go straight into the result frame opened in reply. A handler that
// answers with an error leaves whatever it wrote to be discarded.
// The client as this request shows it: a modern request declares its
// capabilities in its _meta; a legacy one has the capabilities its session's
// initialize declared, and an initialize declares them for the session.
mcp_client client_of(const jsonrpc_message &m, mcp_era era, mcp_session *session) {
  if (era == mcp_era::modern)
    return {era, mcp_apps_declared(json_member(param(m, "_meta"), MCP_META_CLIENT_CAPABILITIES))};
  if (session && m.method == "initialize") session->apps = mcp_apps_declared(param(m, "capabilities"));
  return {era, session && session->apps};
}

void answer_request(const jsonrpc_message &m, bool modern_form, const mcp_http_headers *http, mcp_session *session,
                    const mcp_reply_to &to, buf_t *reply, mcp_outcome *o, mcp_answer *a) {
  if (modern_form && !jsonrpc_id_valid(m.id))
    return o->refused = true, fail(a, JSONRPC_INVALID_REQUEST, "Invalid request: id must be a string or an integer");
  if (modern_form && (!yyjson_is_str(m.jsonrpc) || json_str_view(m.jsonrpc) != "2.0"))
    return o->refused = true, fail(a, JSONRPC_INVALID_REQUEST, "Invalid request: jsonrpc must be \"2.0\"");
  mcp_era_verdict verdict;
  mcp_era_of(m, http, &verdict);
  if (refused_by_era(verdict, a)) return void(o->refused = true);
  o->era = verdict.era;
  const mcp_method *method = method_of(m.method, o->era);
  if (!method) return fail(a, JSONRPC_METHOD_NOT_FOUND, "Method not found");
  mcp_open_result(reply, to, o->era);
  a->members = reply;
  method->handle(m, method->reads_client ? client_of(m, o->era, session) : mcp_client{o->era, false}, a);
  if (!a->error) mcp_close_result(reply, o->era, a->cacheable);
}

}  // namespace

mcp_outcome mcp_handle_message(const char *bytes, size_t len, buf_t *reply, const mcp_http_headers *http,
                               mcp_session *session) {
  const jsonrpc_message msg = jsonrpc_classify(bytes, len);
  const bool modern_form = mcp_modern_form(msg, http);
  // An id a reply may not carry is left out in the modern form and is null
  // in the legacy one.
  const mcp_reply_to to{msg.id, !(modern_form && !jsonrpc_id_valid(msg.id))};
  mcp_outcome o;
  mcp_answer a;
  bool read = true;  // false: the message could not be read for want of memory
  switch (msg.kind) {
    case jsonrpc_kind::out_of_memory:
      read = false;
      break;
    case jsonrpc_kind::parse_error:
      o.refused = true;
      fail(&a, JSONRPC_PARSE_ERROR, "Parse error: not valid JSON");
      break;
    case jsonrpc_kind::not_object:
      o.refused = true;
      fail(&a, JSONRPC_INVALID_REQUEST, "Invalid request: expected an object");
      break;
    case jsonrpc_kind::no_method:
      o.refused = true;
      fail(&a, JSONRPC_INVALID_REQUEST, "Invalid request: missing method");
      break;
    case jsonrpc_kind::response:
    case jsonrpc_kind::notification:
      return o;
    case jsonrpc_kind::request:
      answer_request(msg, modern_form, http, session, to, reply, &o, &a);
      break;
  }
  o.replied = true;
  o.error = a.error;
  if (a.error && buf_ok(&a.message) && buf_ok(&a.data)) {
    buf_clear(reply);
    mcp_write_error(reply, to, a.error, {buf_str(&a.message), a.message.len}, {buf_str(&a.data), a.data.len});
  }
  if (read && buf_ok(reply) && buf_ok(&a.message) && buf_ok(&a.data)) {
    o.reply = {buf_str(reply), reply->len};
    return o;
  }
  // Memory ran out while the answer or its reply was written: this request
  // alone fails.
  o.error = JSONRPC_INTERNAL_ERROR;
  o.reply = mcp_out_of_memory_reply(to);
  return o;
}
