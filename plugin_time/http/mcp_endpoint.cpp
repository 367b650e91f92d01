// The MCP endpoint: Streamable HTTP in its stateless form, one JSON-RPC
// message per POST and nothing kept between requests, so any number of
// nodes can serve it behind any load balancer. The checks run in a fixed
// order and each answers on its own: Host and Origin (a foreign page learns
// nothing more, not even whether a password is set), a CORS preflight, the
// method, the content type, headers sent more than once, the node password,
// the body's size, then the message itself. A page of an allowed origin is
// granted CORS on every reply, and every reply varies by Origin. No session
// id is minted, and Mcp-Session-Id and Last-Event-ID are ignored. Every
// reply is a JSON-RPC message, whole and naming its request, even when
// memory runs out.
#include "http/mcp_endpoint.h"

#include <cstring>
#include <string_view>

#include "http/auth.h"
#include "http/origin.h"
#include "mcp/http_transport.h"
#include "mcp/jsonrpc.h"
#include "text/ascii_case.h"
#include "text/comma_list.h"

namespace {

// application/json, with or without parameters.
bool json_content(const char *content_type) {
  if (!content_type) return false;
  const std::string_view type = trimmed(std::string_view(content_type).substr(0, std::strcspn(content_type, ";")));
  return same_letters(type, "application/json");
}

// A header whose copies a web server joined with a comma: no value of these
// holds one.
bool repeated(const char *header) { return header && std::strchr(header, ','); }

bool is_method(const http_env &env, const char *method) {
  return env.request_method && std::strcmp(env.request_method, method) == 0;
}

// The head every reply of the endpoint has: the CORS grant for an allowed
// origin, and Vary: Origin.
http_head head(const http_env &env, int status, const char *headers = "") {
  return {.status = status, .headers = headers, .cors_origin = env.origin, .vary_origin = true};
}

// A transport refusal: a JSON-RPC error without an id.
void refuse(const http_sink &sink, const http_head &h, std::string_view message) {
  http_write_head(sink, h);
  http_write(sink, mcp_http_refusal(JSONRPC_INVALID_REQUEST, message));
  http_write(sink, "\n");
}

// A CORS preflight: a browser asks whether a page of its origin may POST
// with the MCP and authentication headers. It sends no credentials, so this
// is answered before the password is asked for.
void preflight(const http_sink &sink, const http_env &env) {
  http_head h = head(env, 204, env.origin ? "" : "Allow: POST, OPTIONS\r\n");
  h.cors_grant =
      "Access-Control-Allow-Methods: POST\r\n"
      "Access-Control-Allow-Headers: Authorization, Content-Type, Last-Event-ID, MCP-Protocol-Version, "
      "Mcp-Method, Mcp-Name, Mcp-Session-Id, X-Vanto-Password\r\n"
      "Access-Control-Max-Age: 600\r\n";
  h.content = http_content::none;
  http_write_head(sink, h);
}

}  // namespace

void http_mcp_endpoint(http_request &r, const http_sink &sink) {
  const http_env &env = r.env;
  if (!http_origin_allowed(env))
    return refuse(sink, {.status = 403, .vary_origin = true},
                  "Forbidden: the Host or Origin header names a host this node does not serve");
  if (is_method(env, "OPTIONS")) return preflight(sink, env);
  if (!is_method(env, "POST"))
    return refuse(sink, head(env, 405, "Allow: POST, OPTIONS\r\n"),
                  "Method not allowed: the MCP endpoint takes one JSON-RPC message per POST");
  if (!json_content(env.content_type))
    return refuse(sink, head(env, 415), "Unsupported media type: the body must be application/json");
  if (repeated(env.mcp_protocol_version) || repeated(env.mcp_method))
    return refuse(sink, head(env, 400),
                  "Bad request: the MCP-Protocol-Version and Mcp-Method headers may be sent once each");
  switch (node_auth_of(env, r.scratch, r.scratch_size)) {
    case node_auth::granted:
      break;
    case node_auth::refused:
      return http_reply_unauthorized(sink, head(env, 401, "WWW-Authenticate: Bearer realm=\"plugin_time\"\r\n"));
    case node_auth::repeated:
      return refuse(sink, head(env, 400), "Bad request: the password header may be sent once");
  }
  static_assert(HTTP_BODY_MAX == 1048575, "the 413 message names the limit");
  if (r.body_too_large)
    return refuse(sink, head(env, 413), "Payload too large: the body may have at most 1048575 bytes");
  buf_owner reply;
  const mcp_http_reply answer =
      mcp_http_answer(r.body, r.body_len, {env.mcp_protocol_version, env.mcp_method, env.mcp_name}, &reply);
  http_head h = head(env, answer.status);
  if (answer.body.empty()) {
    h.content = http_content::none;
    return http_write_head(sink, h);
  }
  http_write_head(sink, h);
  http_write(sink, answer.body);
  http_write(sink, "\n");
}

void http_mcp_not_found(const http_sink &sink) {
  refuse(sink, {.status = 404, .vary_origin = true}, "Not found: the MCP endpoint is /mcp");
}
