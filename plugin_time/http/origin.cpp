// Host and Origin, read strictly.
#include "http/origin.h"

#include <cctype>
#include <string_view>

#include "text/ascii_case.h"
#include "text/comma_list.h"

namespace {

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

// A TCP port as a URL writes it: 1 to 65535, without leading zeros.
bool port_number(std::string_view digits) {
  if (digits.empty() || digits.size() > 5 || digits.front() == '0' ||
      !all_of(digits, [](unsigned char c) { return std::isdigit(c) != 0; }))
    return false;
  unsigned value = 0;
  for (const char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
  return value <= 65535;
}

// A request's authority, read strictly: a host name (letters, digits, '-'
// and '.') or a bracketed IPv6 address, then at most a ':' and a port. User
// info, a path, a second value or anything else makes it no authority at
// all. The host goes to *host.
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
  if (!port.empty() && (port.front() != ':' || !port_number(port.substr(1)))) return false;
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

}  // namespace

bool http_origin_allowed(const http_env &env) {
  if (!env.host || !allowed_host(env.host, env.mcp_hosts)) return false;
  if (!env.origin) return true;
  const std::string_view origin = env.origin;
  for (const std::string_view scheme : {"http://", "https://"})
    if (same_letters(origin.substr(0, scheme.size()), scheme))
      return allowed_host(origin.substr(scheme.size()), env.mcp_hosts);
  return false;
}
