// The fixed CGI header blocks. Byte-exact: web servers and the host parse
// them, and the CR LF pairs are part of the protocol.
#pragma once

#include "text/out_of_memory.h"

#define CGI_JSON_HEADER_LINES                          \
  "Content-Type: application/json; charset=utf-8\r\n" \
  "Cache-Control: no-store\r\n"                       \
  "X-Content-Type-Options: nosniff\r\n"
#define CGI_UNAUTHORIZED_BODY "{\"ok\":false,\"error\":\"invalid node password\"}\n"

constexpr char HTML_HEADERS[] =
    "Content-Type: text/html; charset=utf-8\r\n"
    "Cache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: SAMEORIGIN\r\n"
    "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; style-src "
    "'unsafe-inline'; img-src 'self' data:; connect-src 'self'; form-action 'none'; base-uri "
    "'none'\r\n"
    "\r\n";

constexpr char JSON_HEADERS[] = CGI_JSON_HEADER_LINES "\r\n";

constexpr char UNAUTHORIZED_REPLY[] =
    "Status: 401 Unauthorized\r\n" CGI_JSON_HEADER_LINES "\r\n" CGI_UNAUTHORIZED_BODY;


constexpr char OUT_OF_MEMORY_REPLY[] =
    "Status: 500 Internal Server Error\r\n" CGI_JSON_HEADER_LINES "\r\n"
    "{\"ok\":false,\"error\":\"" OUT_OF_MEMORY_TEXT "\"}\n";
