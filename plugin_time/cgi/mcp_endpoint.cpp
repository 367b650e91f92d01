// The MCP endpoint of the CGI face (PATH_INFO /mcp): Streamable HTTP in its
// stateless form, one JSON-RPC message per POST and one process per request,
// so any number of nodes can serve it behind any load balancer. The checks
// run in a fixed order and each answers on its own: Host and Origin (a
// foreign page learns nothing more, not even whether a password is set), a
// CORS preflight, the method, the content type, the node password, the
// body's size, then the message itself. A page of an allowed origin is
// granted CORS on every reply. No session id is minted, and Mcp-Session-Id
// and Last-Event-ID are ignored.
#include <cctype>
#include <cstring>
#include <string_view>

#include "base/request_buffer.h"
#include "cgi/auth.h"
#include "cgi/mcp_endpoint.h"
#include "cgi/replies.h"
#include "cgi/reply_headers.h"
#include "mcp/protocol.h"
#include "text/comma_list.h"

namespace {

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A host[:port] without its port; "[::1]:8080" keeps its brackets. For the
// operator's own list, which is read leniently.
std::string_view without_port(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    return close == host.npos ? host : host.substr(0, close + 1);
  }
  const size_t colon = host.find(':');
  return colon == host.npos ? host : host.substr(0, colon);
}

bool all_of(std::string_view s, bool (*ok)(unsigned char)) {
  for (const char c : s)
    if (!ok(static_cast<unsigned char>(c))) return false;
  return true;
}

// A request's authority, read strictly: a host name (letters, digits, '-'
// and '.') or a bracketed IPv6 address, then at most a ':' and a port of one
// to five digits. User info, a path, a second value or anything else makes
// it no authority at all. The host goes to *host.
bool authority_host(std::string_view authority, std::string_view *host) {
  size_t end = 0;
  if (!authority.empty() && authority.front() == '[') {
    end = authority.find(']');
    if (end == authority.npos || end == 1 ||
        !all_of(authority.substr(1, end - 1), [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; }))
      return false;
    ++end;
  } else {
    while (end < authority.size() && (std::isalnum(static_cast<unsigned char>(authority[end])) ||
                                      authority[end] == '-' || authority[end] == '.'))
      ++end;
    if (end == 0) return false;
  }
  const std::string_view port = authority.substr(end);
  if (!port.empty() && (port.front() != ':' || port.size() < 2 || port.size() > 6 ||
                        !all_of(port.substr(1), [](unsigned char c) { return std::isdigit(c) != 0; })))
    return false;
  *host = authority.substr(0, end);
  return true;
}

// The loopback names, and the node's own names from PLUGIN_TIME_MCP_HOSTS.
bool allowed_host(std::string_view authority, const char *node_names) {
  std::string_view host;
  if (!authority_host(authority, &host)) return false;
  for (const std::string_view loopback : {"localhost", "127.0.0.1", "[::1]"})
    if (same_letters(host, loopback)) return true;
  return comma_list_has(node_names ? node_names : "",
                        [&](std::string_view name) { return same_letters(host, without_port(name)); });
}

// A DNS-rebinding page reaches a loopback server with its own name in both
// Host and Origin, so each is held against the allowed names, never against
// the other. An Origin is exactly scheme://host[:port], of http or https.
bool allowed_origin(const cgi_env &env) {
  if (!env.host || !allowed_host(env.host, env.mcp_hosts)) return false;
  if (!env.origin) return true;
  const std::string_view origin = env.origin;
  for (const std::string_view scheme : {"http://", "https://"})
    if (same_letters(origin.substr(0, scheme.size()), scheme))
      return allowed_host(origin.substr(scheme.size()), env.mcp_hosts);
  return false;
}

// application/json, with or without parameters.
bool json_content(const char *content_type) {
  if (!content_type) return false;
  const std::string_view type = trimmed(std::string_view(content_type).substr(0, std::strcspn(content_type, ";")));
  return same_letters(type, "application/json");
}

// The header lines that let a page of an allowed origin read a reply, or
// with another grant answer its preflight (none without an Origin, as for
// every client that is not a browser).
void cors_grant(buf_t *b, const char *origin, const char *grant = "Access-Control-Expose-Headers: WWW-Authenticate, Allow\r\n") {
  if (!origin) return;
  buf_puts(b, "Access-Control-Allow-Origin: ");
  buf_puts(b, origin);
  buf_puts(b, "\r\n");
  buf_puts(b, grant);
  buf_puts(b, "Vary: Origin\r\n");
}

// A reply's header block: status line (may be empty), extra header lines,
// the CORS grant for origin (null: none), then the JSON header lines.
void json_head(buf_t *b, const char *origin, const char *status, const char *headers) {
  buf_puts(b, status);
  buf_puts(b, headers);
  cors_grant(b, origin);
  buf_puts(b, CGI_JSON_HEADER_LINES "\r\n");
}

// A transport refusal: a JSON-RPC error without an id.
void refuse(FILE *out, const char *origin, const char *status, const char *headers, const char *message) {
  buf_owner b;
  json_head(&b, origin, status, headers);
  jsonrpc_error_without_id(&b, JSONRPC_INVALID_REQUEST, message);
  buf_putc(&b, '\n');
  cgi_write_whole(out, b);
}

// A CORS preflight: a browser asks whether a page of its origin may POST
// with the MCP and authentication headers. It sends no credentials, so this
// is answered before the password is asked for.
void preflight(FILE *out, const cgi_env &env) {
  buf_owner b;
  buf_puts(&b, "Status: 204 No Content\r\n");
  if (!env.origin) buf_puts(&b, "Allow: POST, OPTIONS\r\n");
  cors_grant(&b, env.origin,
             "Access-Control-Allow-Methods: POST\r\n"
             "Access-Control-Allow-Headers: Authorization, Content-Type, Last-Event-ID, MCP-Protocol-Version, "
             "Mcp-Method, Mcp-Name, Mcp-Session-Id, X-Vanto-Password\r\n"
             "Access-Control-Max-Age: 600\r\n");
  buf_puts(&b, "Cache-Control: no-store\r\n\r\n");
  cgi_write_whole(out, b);
}

// The HTTP status of a JSON-RPC reply: a message refused as such is a bad
// request, a modern request for a method this server lacks is not found
// (the modern transport's rule), everything else is 200.
const char *reply_status(const mcp_outcome &o) {
  if (o.refused) return "Status: 400 Bad Request\r\n";
  if (o.era == mcp_era::modern && o.error == JSONRPC_METHOD_NOT_FOUND) return "Status: 404 Not Found\r\n";
  return "";
}

bool is_method(const cgi_env &env, const char *method) {
  return env.request_method && std::strcmp(env.request_method, method) == 0;
}

}  // namespace

void cgi_mcp_endpoint(cgi_request &r, FILE *in, FILE *out) {
  const cgi_env &env = r.env;
  if (!allowed_origin(env))
    return refuse(out, nullptr, "Status: 403 Forbidden\r\n", "",
                  "Forbidden: the Host or Origin header names a host this node does not serve");
  if (is_method(env, "OPTIONS")) return preflight(out, env);
  if (!is_method(env, "POST"))
    return refuse(out, env.origin, "Status: 405 Method Not Allowed\r\n", "Allow: POST, OPTIONS\r\n",
                  "Method not allowed: the MCP endpoint takes one JSON-RPC message per POST");
  if (!json_content(env.content_type))
    return refuse(out, env.origin, "Status: 415 Unsupported Media Type\r\n", "",
                  "Unsupported media type: the body must be application/json");
  if (!require_node_auth(env, r.scratch, r.scratch_size)) {
    buf_owner b;
    json_head(&b, env.origin, "Status: 401 Unauthorized\r\n", "WWW-Authenticate: Bearer realm=\"plugin_time\"\r\n");
    buf_puts(&b, CGI_UNAUTHORIZED_BODY);
    return cgi_write_whole(out, b);
  }
  static_assert(REQUEST_BUFFER_SIZE - 1 == 1048575, "the 413 message names the limit");
  if (!cgi_read_body(r, in))
    return refuse(out, env.origin, "Status: 413 Payload Too Large\r\n", "",
                  "Payload too large: the body may have at most 1048575 bytes");
  const mcp_http_headers headers{env.mcp_protocol_version, env.mcp_method, env.mcp_name};
  buf_owner reply;
  const mcp_outcome o = mcp_handle_message(r.body, r.body_len, &reply, &headers);
  buf_owner whole;
  if (!o.replied) {
    buf_puts(&whole, "Status: 202 Accepted\r\n");
    cors_grant(&whole, env.origin);
    buf_puts(&whole, "Cache-Control: no-store\r\n\r\n");
    return cgi_write_whole(out, whole);
  }
  json_head(&whole, env.origin, reply_status(o), "");
  buf_add(&whole, reply.data, reply.len);
  buf_putc(&whole, '\n');
  if (!buf_ok(&reply)) buf_fail(&whole);
  cgi_write_whole(out, whole);
}

void cgi_mcp_not_found(FILE *out) {
  refuse(out, nullptr, "Status: 404 Not Found\r\n", "", "Not found: the MCP endpoint is /mcp");
}
