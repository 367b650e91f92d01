// The HTTP replies the tests expect again and again, byte for byte: the
// header blocks, and the replies made of nothing else but them and a fixed
// body. Every CGI reply is a Status line (not for 200), header lines, a
// blank line and the body.
#pragma once

#include <string>

#include "program_facts.h"

inline const std::string kJsonHeaders =
    "Content-Type: application/json; charset=utf-8\r\nCache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n\r\n";
inline const std::string kHtmlHeaders =
    "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: SAMEORIGIN\r\nContent-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; "
    "style-src 'unsafe-inline'; img-src 'self' data:; connect-src 'self'; form-action 'none'; base-uri 'none'\r\n\r\n";

// A JSON error reply: "Status: LINE" and {"ok":false,"error":message}.
inline std::string status_error(const std::string &line, const std::string &message) {
  return "Status: " + line + "\r\n" + kJsonHeaders + "{\"ok\":false,\"error\":\"" + message + "\"}\n";
}
inline const std::string kUnauthorized = status_error("401 Unauthorized", "invalid node password");
inline const std::string kOutOfMemoryReply = status_error("500 Internal Server Error", "out of memory");
// action=info from a node whose local zone is UTC.
inline const std::string kInfo = kJsonHeaders + "{\"ok\":true,\"id\":\"plugin_time\",\"version\":\"" + kVersion +
                                 "\",\"kind\":\"mcp\",\"mcp\":true,\"zones\":" + kZoneCount + ",\"local\":\"UTC\"}\n";
