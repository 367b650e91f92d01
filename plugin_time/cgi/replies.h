// The CGI replies: the World time page and the JSON replies with their
// status lines. Each writes one whole reply and flushes.
#pragma once

#include <cstdio>
#include <string_view>

#include "text/buf.h"

void cgi_reply_page(FILE *out);
// 200 with a JSON text; a null text (memory ran out) is the 500 reply.
void cgi_reply_json(FILE *out, const char *text);
// A status other than 200 with {"ok":false,"error":message}.
void cgi_reply_error(FILE *out, int status, const char *message);
// The 500 "out of memory" reply, from static storage.
void cgi_reply_out_of_memory(FILE *out);
// 401 for a request without the node password.
void cgi_reply_unauthorized(FILE *out);
// Writes a whole header block and body as they are.
void cgi_write(FILE *out, std::string_view text);
// Writes the buffer's text, or the out-of-memory reply when it is not whole.
void cgi_write_whole(FILE *out, const buf_t &b);

// The fixed actions' JSON texts.
void cgi_zones_json(buf_t *b);
void cgi_tools_json(buf_t *b);
void cgi_info_json(buf_t *b);
