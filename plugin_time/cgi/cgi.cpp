// The CGI face: one request per process. The MCP endpoint (/mcp) runs its
// own checks in its own order; everywhere else the node password is checked
// before anything else (the page is guarded too), then the body is read into static
// storage (request.cpp), the action is found (query, body, format=json) and
// exactly one reply is written: the page, a fixed JSON reply, a tool answer
// or an error with its status line. Nothing on this path throws.
#include <cctype>
#include <cstring>
#include <string_view>

#include "base/request_buffer.h"
#include "cgi/api.h"
#include "cgi/auth.h"
#include "cgi/cgi.h"
#include "cgi/mcp_endpoint.h"
#include "cgi/query.h"
#include "cgi/replies.h"
#include "cgi/request.h"
#include "text/utf8.h"
#include "tools/tool_table.h"

namespace {

char g_scratch[REQUEST_BUFFER_SIZE];  // one decoded query value at a time

// Every action of the JSON API: a tool's, or a fixed reply's.
struct cgi_action {
  std::string_view name;
  const tool_def *tool;     // the tool it runs, or null
  void (*fixed)(buf_t *b);  // the fixed reply it writes, or null
};
constexpr cgi_action kActions[] = {
    {"current", &tool_of(tool_id::current_time), nullptr},
    {"now", &tool_of(tool_id::current_time), nullptr},
    {"convert", &tool_of(tool_id::conversion), nullptr},
    {"ago", &tool_of(tool_id::time_ago), nullptr},
    {"zones", nullptr, cgi_zones_json},
    {"tools", nullptr, cgi_tools_json},
    {"info", nullptr, cgi_info_json},
};

// Copies text into action (64 bytes), cut to 63 between characters; returns
// the length, which may count an escaped NUL.
size_t set_action(char action[64], std::string_view text) {
  const size_t n = utf8_cut(text.data(), text.size(), 63);
  std::memcpy(action, text.data(), n);
  action[n] = '\0';
  return n;
}

// The requested action: query, else the body's first "action" member when
// it is a string, else "current" when the query mentions format=json.
size_t find_action(cgi_request &r, char action[64]) {
  const query_found q = query_value(r.query, "action", r.scratch, r.scratch_size);
  if (q.len > 0) return set_action(action, {r.scratch, q.len});
  yyjson_val *from_body = json_member(cgi_body_root(r), "action");
  if (yyjson_is_str(from_body) && yyjson_get_len(from_body) > 0)
    return set_action(action, {yyjson_get_str(from_body), yyjson_get_len(from_body)});
  if (std::strstr(r.query, "format=json")) return set_action(action, "current");
  return set_action(action, "");
}

void route(cgi_request &r, std::string_view action, FILE *out) {
  for (const cgi_action &a : kActions) {
    if (a.name != action) continue;
    if (a.tool) return cgi_tool_action(r, *a.tool, out);
    buf_owner b;
    a.fixed(&b);
    return cgi_reply_json(out, buf_ok(&b) ? b.data : nullptr);
  }
  cgi_reply_error(out, 400, "unknown action");
}

// /mcp and /mcp/ are the MCP endpoint; any other path that starts with /mcp
// (in any case) is a mistyped endpoint URL, answered with a JSON 404 rather
// than the page. Everything else is the JSON API and the page.
enum class cgi_path { mcp_endpoint, mcp_unknown, face };

cgi_path path_of(const char *path_info) {
  const std::string_view path = path_info ? path_info : "";
  if (path == "/mcp" || path == "/mcp/") return cgi_path::mcp_endpoint;
  constexpr std::string_view kMcp = "/mcp";
  if (path.size() >= kMcp.size()) {
    bool same = true;
    for (size_t i = 0; i < kMcp.size(); ++i) same = same && std::tolower(static_cast<unsigned char>(path[i])) == kMcp[i];
    if (same) return cgi_path::mcp_unknown;
  }
  return cgi_path::face;
}

}  // namespace

int cgi_main(const cgi_env &env, FILE *in, FILE *out) {
  cgi_request r{env, env.query_string ? env.query_string : "", "", 0, g_scratch, sizeof g_scratch, nullptr, false, false};
  const cgi_path path = path_of(env.path_info);
  if (path == cgi_path::mcp_endpoint) {
    cgi_mcp_endpoint(r, in, out);  // which asks for the password in its own order
  } else if (!require_node_auth(env, g_scratch, sizeof g_scratch)) {
    cgi_reply_unauthorized(out);
  } else if (path == cgi_path::mcp_unknown) {
    cgi_mcp_not_found(out);
  } else if (!cgi_read_body(r, in)) {
    cgi_reply_error(out, 413, "request body too large");
  } else {
    char action[64];
    const size_t action_len = find_action(r, action);
    if (r.out_of_memory)  // a body that could not be read is not an absent one
      cgi_reply_out_of_memory(out);
    else if (action_len == 0)
      cgi_reply_page(out);
    else
      route(r, {action, action_len}, out);
  }
  return 0;
}
