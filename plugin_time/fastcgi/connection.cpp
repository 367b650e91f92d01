// A FastCGI connection: records in, each request's reply out as STDOUT
// records, then END_REQUEST. The protocol lets a web server run several
// requests at once on one connection; this application says it does not
// (FCGI_MPXS_CONNS 0) and refuses a second BEGIN_REQUEST with
// FCGI_CANT_MPX_CONN, as the protocol provides. The request runs once its
// parameters are complete; the CGI face reads the body through a stream that
// takes STDIN records as it needs them, and what it leaves unread is
// discarded before the request ends. All buffers are static and sized by the
// protocol's own limits, so no record makes the process take memory.
#include "fastcgi/connection.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cgi/cgi.h"
#include "cgi/replies.h"
#include "cgi/reply_headers.h"
#include "fastcgi/params.h"
#include "fastcgi/record.h"

namespace {

unsigned char g_record[FCGI_CONTENT_MAX + 255];  // the content and padding of the record just read
char g_input[65536];                             // read from the connection, not yet taken
size_t g_input_at = 0, g_input_end = 0;
unsigned char g_output[2 * (FCGI_HEADER_SIZE + FCGI_CONTENT_MAX)];  // records not yet written
size_t g_output_len = 0;
char g_body_buffer[16384], g_reply_buffer[65536];  // stdio's buffers for a request's two streams

struct connection {
  const fcgi_io &io;
  bool broken = false;    // input ended or failed, a record was malformed, or a write failed
  bool done = false;      // a request without FCGI_KEEP_CONN has been answered
  uint16_t request = 0;   // the request being served; 0 when none is
  bool keep_conn = false;
  bool stdin_ended = false;
  bool aborted = false;
  const unsigned char *stdin_data = nullptr;  // the STDIN record's bytes not yet taken
  size_t stdin_left = 0;
};

bool read_exact(connection &c, unsigned char *to, size_t n) {
  while (n > 0) {
    if (g_input_at == g_input_end) {
      g_input_at = 0;
      g_input_end = c.io.read(c.io.context, g_input, sizeof g_input);
      if (g_input_end == 0) return false;
    }
    const size_t take = std::min(n, g_input_end - g_input_at);
    std::memcpy(to, g_input + g_input_at, take);
    g_input_at += take;
    to += take;
    n -= take;
  }
  return true;
}

// The next record, its content and padding in g_record; false, with the
// connection broken, at the end of input or on a header of another version.
bool next_record(connection &c, fcgi_header *h) {
  unsigned char head[FCGI_HEADER_SIZE];
  if (c.broken || !read_exact(c, head, sizeof head) || !fcgi_read_header(head, h) ||
      !read_exact(c, g_record, size_t{h->content_length} + h->padding_length)) {
    c.broken = true;
    return false;
  }
  return true;
}

std::string_view content(const fcgi_header &h) {
  return {reinterpret_cast<const char *>(g_record), h.content_length};
}

void flush(connection &c) {
  if (!c.broken && g_output_len > 0 && !c.io.write(c.io.context, reinterpret_cast<const char *>(g_output), g_output_len))
    c.broken = true;
  g_output_len = 0;
}

// Queues one record (n <= FCGI_CONTENT_MAX), writing out what is queued
// first when there is no room for it.
void put_record(connection &c, uint8_t type, uint16_t request, const void *data, size_t n) {
  if (g_output_len + FCGI_HEADER_SIZE + n > sizeof g_output) flush(c);
  fcgi_write_header(g_output + g_output_len, type, request, static_cast<uint16_t>(n));
  if (n > 0) std::memcpy(g_output + g_output_len + FCGI_HEADER_SIZE, data, n);
  g_output_len += FCGI_HEADER_SIZE + n;
}

void put_stream(connection &c, uint8_t type, const char *data, size_t n) {
  while (n > 0) {
    const size_t part = std::min(n, FCGI_CONTENT_MAX);
    put_record(c, type, c.request, data, part);
    data += part;
    n -= part;
  }
}

void end_request(connection &c, uint16_t request, uint8_t protocol_status) {
  const unsigned char body[8] = {0, 0, 0, 0, protocol_status, 0, 0, 0};  // application status 0
  put_record(c, FCGI_END_REQUEST, request, body, sizeof body);
  flush(c);
}

// The values a web server may ask for before it sends requests; each is
// answered once, whatever the request repeats.
void answer_get_values(connection &c, const fcgi_header &h) {
  static constexpr fcgi_pair kValues[] = {
      {"FCGI_MAX_CONNS", "1"}, {"FCGI_MAX_REQS", "1"}, {"FCGI_MPXS_CONNS", "0"}};
  unsigned char reply[128];
  size_t len = 0;
  bool answered[std::size(kValues)] = {};
  std::string_view rest = content(h);
  fcgi_pair asked;
  while (fcgi_next_pair(&rest, &asked))
    for (size_t i = 0; i < std::size(kValues); ++i)
      if (asked.name == kValues[i].name && !answered[i]) {
        answered[i] = true;
        len += fcgi_write_pair(reply + len, kValues[i]);
      }
  put_record(c, FCGI_GET_VALUES_RESULT, 0, reply, len);
  flush(c);
}

// Records that may come at any time: management records (request id 0),
// and the BEGIN_REQUEST of a second request while one runs. True when h was
// one of them and has been answered.
bool answered_aside(connection &c, const fcgi_header &h) {
  if (h.request_id == 0) {
    if (h.type == FCGI_GET_VALUES) return answer_get_values(c, h), true;
    const unsigned char body[8] = {h.type, 0, 0, 0, 0, 0, 0, 0};
    put_record(c, FCGI_UNKNOWN_TYPE, 0, body, sizeof body);
    flush(c);
    return true;
  }
  if (h.type != FCGI_BEGIN_REQUEST || c.request == 0) return false;
  if (h.request_id == c.request)
    c.broken = true;  // the same request begun twice
  else
    end_request(c, h.request_id, FCGI_CANT_MPX_CONN);
  return true;
}

// Ends the request being served: the end of its STDOUT stream, then END_REQUEST.
void finish(connection &c) {
  put_record(c, FCGI_STDOUT, c.request, nullptr, 0);
  end_request(c, c.request, FCGI_REQUEST_COMPLETE);
  c.request = 0;
  c.done = !c.keep_conn;
}

// BEGIN_REQUEST when no request runs: the Responder role starts a request;
// any other role is refused.
void begin(connection &c, const fcgi_header &h) {
  if (h.content_length < 8) {
    c.broken = true;
    return;
  }
  const unsigned role = unsigned{g_record[0]} << 8 | g_record[1];
  c.keep_conn = (g_record[2] & FCGI_KEEP_CONN) != 0;
  if (role != FCGI_RESPONDER) {
    end_request(c, h.request_id, FCGI_UNKNOWN_ROLE);
    c.done = !c.keep_conn;
    return;
  }
  c.request = h.request_id;
  c.stdin_ended = c.aborted = false;
  c.stdin_left = 0;
  fcgi_params_reset();
}

// The request's body, as the CGI face reads it from its standard input.
ssize_t read_body(void *cookie, char *buf, size_t n) {
  connection &c = *static_cast<connection *>(cookie);
  fcgi_header h;
  while (c.stdin_left == 0) {
    if (c.stdin_ended || c.aborted || !next_record(c, &h)) return 0;
    if (answered_aside(c, h) || h.request_id != c.request) continue;
    if (h.type == FCGI_ABORT_REQUEST) {
      c.aborted = true;
    } else if (h.type == FCGI_STDIN) {
      c.stdin_ended = h.content_length == 0;
      c.stdin_data = g_record;
      c.stdin_left = h.content_length;
    }
  }
  const size_t take = std::min(n, c.stdin_left);
  std::memcpy(buf, c.stdin_data, take);
  c.stdin_data += take;
  c.stdin_left -= take;
  return static_cast<ssize_t>(take);
}

// The reply, as the CGI face writes it to its standard output. An aborted
// request's reply goes nowhere; a broken connection's is dropped as queued.
ssize_t write_reply(void *cookie, const char *data, size_t n) {
  connection &c = *static_cast<connection *>(cookie);
  if (!c.aborted) put_stream(c, FCGI_STDOUT, data, n);
  return static_cast<ssize_t>(n);
}

// The parameters are complete: the request is answered by the CGI face.
void respond(connection &c) {
  const fcgi_params_state params = fcgi_params_finish();
  if (params == fcgi_params_state::malformed) {
    c.broken = true;
    return;
  }
  FILE *body = fopencookie(&c, "r", {read_body, nullptr, nullptr, nullptr});
  FILE *reply = fopencookie(&c, "w", {nullptr, write_reply, nullptr, nullptr});
  if (body && reply) {
    setvbuf(body, g_body_buffer, _IOFBF, sizeof g_body_buffer);
    setvbuf(reply, g_reply_buffer, _IOFBF, sizeof g_reply_buffer);
    if (params == fcgi_params_state::too_large)
      cgi_reply_error(reply, 431, "request parameters too large");
    else
      cgi_main(fcgi_params_env(), body, reply);
  } else {
    put_stream(c, FCGI_STDOUT, OUT_OF_MEMORY_REPLY, sizeof OUT_OF_MEMORY_REPLY - 1);
  }
  if (body) std::fclose(body);
  if (reply) std::fclose(reply);
  char unread[4096];  // what the CGI face did not read: discarded, so the next record is found
  while (read_body(&c, unread, sizeof unread) > 0) {
  }
  finish(c);
}

}  // namespace

void fcgi_serve_connection(const fcgi_io &io) {
  connection c{io};
  g_input_at = g_input_end = 0;
  g_output_len = 0;
  fcgi_header h;
  while (!c.done && next_record(c, &h)) {
    if (answered_aside(c, h)) continue;
    if (h.type == FCGI_BEGIN_REQUEST) {
      begin(c, h);
    } else if (c.request == 0 || h.request_id != c.request) {
      // a record of a request that is not open: ignored, as the protocol says
    } else if (h.type == FCGI_ABORT_REQUEST) {
      finish(c);
    } else if (h.type == FCGI_PARAMS) {
      if (h.content_length > 0)
        fcgi_params_append(content(h));
      else
        respond(c);
    } else if (h.type == FCGI_STDIN) {
      c.broken = true;  // a body before the end of the parameters
    }
  }
  flush(c);
}
