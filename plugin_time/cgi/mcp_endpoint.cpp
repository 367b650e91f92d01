// The MCP endpoint of the CGI face (PATH_INFO /mcp): Streamable HTTP in its
// stateless form, one JSON-RPC message per POST and one process per request,
// so any number of nodes can serve it behind any load balancer. The checks
// run in a fixed order and each answers on its own: the node password (in
// cgi.cpp), Host and Origin, the method, the content type, the body's size,
// then the message itself. No session id is minted, and Mcp-Session-Id and
// Last-Event-ID are ignored.
#include <cctype>
#include <cstring>
#include <string_view>

#include "mcp/mcp.h"
#include "replies.h"
#include "reply_headers.h"
#include "request.h"
#include "request_buffer.h"

namespace {

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A host[:port] without its port; "[::1]:8080" keeps its brackets.
std::string_view without_port(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    return close == host.npos ? host : host.substr(0, close + 1);
  }
  const size_t colon = host.find(':');
  return colon == host.npos ? host : host.substr(0, colon);
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The loopback names, and the node's own names from PLUGIN_TIME_MCP_HOSTS.
bool allowed_host(std::string_view host, const char *node_names) {
  host = without_port(host);
  if (host.empty()) return false;
  for (const std::string_view loopback : {"localhost", "127.0.0.1", "[::1]"})
    if (same_letters(host, loopback)) return true;
  for (std::string_view rest = node_names ? node_names : ""; !rest.empty();) {
    const size_t comma = rest.find(',');
    const std::string_view name = without_port(trimmed(rest.substr(0, comma)));
    if (!name.empty() && same_letters(host, name)) return true;
    rest = comma == rest.npos ? std::string_view() : rest.substr(comma + 1);
  }
  return false;
}

// A DNS-rebinding page reaches a loopback server with its own name in both
// Host and Origin, so each is held against the allowed names, never against
// the other.
bool allowed_origin(const cgi_env &env) {
  if (!env.host || !allowed_host(env.host, env.mcp_hosts)) return false;
  if (!env.origin) return true;
  std::string_view origin = env.origin;
  for (const std::string_view scheme : {"http://", "https://"})
    if (origin.substr(0, scheme.size()) == scheme)
      return allowed_host(origin.substr(scheme.size()), env.mcp_hosts);
  return false;
}

// application/json, with or without parameters.
bool json_content(const char *content_type) {
  if (!content_type) return false;
  const std::string_view type = trimmed(std::string_view(content_type).substr(0, std::strcspn(content_type, ";")));
  return same_letters(type, "application/json");
}

// A transport refusal: its status line, extra header lines, and a JSON-RPC
// error without an id.
void refuse(FILE *out, const char *status, const char *headers, const char *message) {
  buf_owner b;
  buf_puts(&b, status);
  buf_puts(&b, headers);
  buf_puts(&b, CGI_JSON_HEADER_LINES "\r\n{\"jsonrpc\":\"2.0\",\"error\":{\"code\":-32600,\"message\":");
  json_str(&b, message);
  buf_puts(&b, "}}\n");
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

}  // namespace

void cgi_mcp_endpoint(cgi_request &r, FILE *in, FILE *out) {
  const cgi_env &env = r.env;
  if (!allowed_origin(env))
    return refuse(out, "Status: 403 Forbidden\r\n", "",
                  "Forbidden: the Host or Origin header names a host this node does not serve");
  if (!env.request_method || std::strcmp(env.request_method, "POST") != 0)
    return refuse(out, "Status: 405 Method Not Allowed\r\n", "Allow: POST\r\n",
                  "Method not allowed: the MCP endpoint takes one JSON-RPC message per POST");
  if (!json_content(env.content_type))
    return refuse(out, "Status: 415 Unsupported Media Type\r\n", "",
                  "Unsupported media type: the body must be application/json");
  static_assert(REQUEST_BUFFER_SIZE - 1 == 1048575, "the 413 message names the limit");
  if (!cgi_read_body(r, in))
    return refuse(out, "Status: 413 Payload Too Large\r\n", "",
                  "Payload too large: the body may have at most 1048575 bytes");
  const mcp_http_headers headers{env.mcp_protocol_version, env.mcp_method, env.mcp_name};
  buf_owner reply;
  const mcp_outcome o = mcp_handle_message(r.body, r.body_len, &reply, &headers);
  if (!o.replied) return cgi_write(out, "Status: 202 Accepted\r\nCache-Control: no-store\r\n\r\n");
  buf_owner whole;
  buf_puts(&whole, reply_status(o));
  buf_puts(&whole, CGI_JSON_HEADER_LINES "\r\n");
  buf_add(&whole, reply.data, reply.len);
  buf_putc(&whole, '\n');
  if (!buf_ok(&reply)) buf_fail(&whole);
  cgi_write_whole(out, whole);
}
