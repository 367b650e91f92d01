// Where a request goes. The MCP endpoint (/mcp) runs its own checks in its
// own order; everywhere else the node password is checked before anything
// else (the page is guarded too), then the body's size, then the action is
// found (query, body, format=json) and exactly one reply is written: the
// page, a fixed JSON reply, a tool answer or an error with its status line.
#include "http/router.h"

#include <cstring>
#include <string_view>

#include "http/api.h"
#include "http/auth.h"
#include "http/mcp_endpoint.h"
#include "http/page.h"
#include "http/query.h"
#include "text/ascii_case.h"
#include "text/utf8.h"
#include "tools/tool_table.h"

namespace {

// Every action of the JSON API: a tool's, or a fixed reply's.
struct api_action {
  std::string_view name;
  const tool_def *tool;     // the tool it runs, or null
  void (*fixed)(buf_t *b);  // the fixed reply it writes, or null
};
constexpr api_action kActions[] = {
    {"current", &tool_of(tool_id::current_time), nullptr},
    {"now", &tool_of(tool_id::current_time), nullptr},
    {"convert", &tool_of(tool_id::conversion), nullptr},
    {"ago", &tool_of(tool_id::time_ago), nullptr},
    {"zones", nullptr, api_zones_json},
    {"tools", nullptr, api_tools_json},
    {"info", nullptr, api_info_json},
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
size_t find_action(http_request &r, char action[64]) {
  const query_found q = query_value(r.query, "action", r.scratch, r.scratch_size);
  if (q.len > 0) return set_action(action, {r.scratch, q.len});
  yyjson_val *from_body = json_member(http_body_root(r), "action");
  if (yyjson_is_str(from_body) && yyjson_get_len(from_body) > 0)
    return set_action(action, {yyjson_get_str(from_body), yyjson_get_len(from_body)});
  if (std::strstr(r.query, "format=json")) return set_action(action, "current");
  return set_action(action, "");
}

void route_action(http_request &r, std::string_view action, const http_sink &sink) {
  for (const api_action &a : kActions) {
    if (a.name != action) continue;
    if (a.tool) return http_tool_action(r, *a.tool, sink);
    buf_owner b;
    a.fixed(&b);
    return http_reply_json(sink, {}, whole_text(b));
  }
  http_reply_error(sink, 400, "unknown action");
}

// /mcp and /mcp/ are the MCP endpoint; any other path that starts with /mcp
// (in any case) is a mistyped endpoint URL, answered with a JSON 404 rather
// than the page. Everything else is the JSON API and the page.
enum class http_path { mcp_endpoint, mcp_unknown, face };

http_path path_of(const char *path_info) {
  const std::string_view path = path_info ? path_info : "";
  if (path == "/mcp" || path == "/mcp/") return http_path::mcp_endpoint;
  return same_letters(path.substr(0, 4), "/mcp") ? http_path::mcp_unknown : http_path::face;
}

}  // namespace

void http_serve(http_request &r, const http_sink &sink) {
  r.query = r.env.query_string ? r.env.query_string : "";
  const http_path path = path_of(r.env.path_info);
  if (path == http_path::mcp_endpoint) return http_mcp_endpoint(r, sink);  // the password in its own order
  switch (node_auth_of(r.env, r.scratch, r.scratch_size)) {
    case node_auth::granted:
      break;
    case node_auth::refused:
      return http_reply_unauthorized(sink, {.status = 401});
    case node_auth::repeated:
      return http_reply_error(sink, 400, "the password header may be sent once");
  }
  if (path == http_path::mcp_unknown) return http_mcp_not_found(sink);
  if (r.body_too_large) return http_reply_error(sink, 413, "request body too large");
  char action[64];
  const size_t action_len = find_action(r, action);
  if (r.out_of_memory)  // a body that could not be read is not an absent one
    http_reply_out_of_memory(sink);
  else if (action_len == 0)
    http_reply_page(sink);
  else
    route_action(r, {action, action_len}, sink);
}
