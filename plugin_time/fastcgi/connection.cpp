// A FastCGI connection: records in, each request's reply out as STDOUT
// records, then END_REQUEST. The protocol lets a web server run several
// requests at once on one connection; this application says it does not
// (FCGI_MPXS_CONNS 0) and refuses a second BEGIN_REQUEST with
// FCGI_CANT_MPX_CONN, as the protocol provides. A request's parameters and
// body are gathered into its state (request.h), the body as far as the HTTP
// layer takes it and the rest discarded; at the end of its STDIN stream the
// HTTP layer answers it, the reply going out as STDOUT records. The
// connection's buffers are static and sized by the protocol's own limits.
#include "fastcgi/connection.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "fastcgi/record.h"
#include "fastcgi/request.h"
#include "http/reply.h"
#include "http/router.h"

namespace {

// What one connection reads and writes through.
struct connection_buffers {
  unsigned char record[FCGI_CONTENT_MAX + 255];  // the content and padding of the record just read
  char input[65536];                             // read from the connection, not yet taken
  size_t input_at = 0, input_end = 0;
  unsigned char output[2 * (FCGI_HEADER_SIZE + FCGI_CONTENT_MAX)];  // records not yet written
  size_t output_len = 0;
};
connection_buffers g_buffers;

struct connection {
  const fcgi_io &io;
  connection_buffers &b;
  fcgi_request *request = nullptr;  // the request being served; null when none is
  bool broken = false;  // input ended or failed, a record was malformed, or a write failed
  bool done = false;    // a request without FCGI_KEEP_CONN has been answered
};

bool read_exact(connection &c, unsigned char *to, size_t n) {
  while (n > 0) {
    if (c.b.input_at == c.b.input_end) {
      c.b.input_at = 0;
      c.b.input_end = c.io.read(c.io.context, c.b.input, sizeof c.b.input);
      if (c.b.input_end == 0) return false;
    }
    const size_t take = std::min(n, c.b.input_end - c.b.input_at);
    std::memcpy(to, c.b.input + c.b.input_at, take);
    c.b.input_at += take;
    to += take;
    n -= take;
  }
  return true;
}

// The next record, its content and padding in the record buffer; false,
// with the connection broken, at the end of input or on a header of another
// version.
bool next_record(connection &c, fcgi_header *h) {
  unsigned char head[FCGI_HEADER_SIZE];
  if (c.broken || !read_exact(c, head, sizeof head) || !fcgi_read_header(head, h) ||
      !read_exact(c, c.b.record, size_t{h->content_length} + h->padding_length)) {
    c.broken = true;
    return false;
  }
  return true;
}

std::string_view content(const connection &c, const fcgi_header &h) {
  return {reinterpret_cast<const char *>(c.b.record), h.content_length};
}

void flush(connection &c) {
  if (!c.broken && c.b.output_len > 0 &&
      !c.io.write(c.io.context, reinterpret_cast<const char *>(c.b.output), c.b.output_len))
    c.broken = true;
  c.b.output_len = 0;
}

// Queues one record (n <= FCGI_CONTENT_MAX), writing out what is queued
// first when there is no room for it.
void put_record(connection &c, uint8_t type, uint16_t request, const void *data, size_t n) {
  if (c.b.output_len + FCGI_HEADER_SIZE + n > sizeof c.b.output) flush(c);
  fcgi_write_header(c.b.output + c.b.output_len, type, request, static_cast<uint16_t>(n));
  if (n > 0) std::memcpy(c.b.output + c.b.output_len + FCGI_HEADER_SIZE, data, n);
  c.b.output_len += FCGI_HEADER_SIZE + n;
}

// The reply, as the HTTP layer writes it: STDOUT records of the request.
void write_reply(void *context, const char *data, size_t n) {
  connection &c = *static_cast<connection *>(context);
  while (n > 0) {
    const size_t part = std::min(n, FCGI_CONTENT_MAX);
    put_record(c, FCGI_STDOUT, c.request->id, data, part);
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
  std::string_view rest = content(c, h);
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
  if (h.type != FCGI_BEGIN_REQUEST || !c.request) return false;
  if (h.request_id == c.request->id)
    c.broken = true;  // the same request begun twice
  else
    end_request(c, h.request_id, FCGI_CANT_MPX_CONN);
  return true;
}

// Ends the request being served: the end of its STDOUT stream, then END_REQUEST.
void finish(connection &c) {
  const uint16_t id = c.request->id;
  put_record(c, FCGI_STDOUT, id, nullptr, 0);
  c.done = !c.request->keep_conn;
  fcgi_request_begin(0, false);  // nothing of it stays
  c.request = nullptr;
  end_request(c, id, FCGI_REQUEST_COMPLETE);
  if (c.io.request_done) c.io.request_done(c.io.context);
}

// BEGIN_REQUEST when no request runs: the Responder role starts a request;
// any other role is refused.
void begin(connection &c, const fcgi_header &h) {
  if (h.content_length < 8) {
    c.broken = true;
    return;
  }
  const unsigned role = unsigned{c.b.record[0]} << 8 | c.b.record[1];
  const bool keep_conn = (c.b.record[2] & FCGI_KEEP_CONN) != 0;
  if (role != FCGI_RESPONDER) {
    end_request(c, h.request_id, FCGI_UNKNOWN_ROLE);
    if (c.io.request_done) c.io.request_done(c.io.context);
    c.done = !keep_conn;
    return;
  }
  c.request = &fcgi_request_begin(h.request_id, keep_conn);
}

// The end of the PARAMS stream: the request's variables, and how much of
// its body the HTTP layer takes.
void params_done(connection &c) {
  fcgi_request &r = *c.request;
  r.params_state = fcgi_params_finish(r.params);
  if (r.params_state == fcgi_params_state::malformed) {
    c.broken = true;
    return;
  }
  if (r.params_state == fcgi_params_state::too_large) return;
  r.http.env = fcgi_params_env(r.params);
  r.intake = http_body_intake_of(r.http.env);
  r.http.body_too_large = r.intake.too_large;
  r.http.body = r.memory.body;
}

// A STDIN record: kept as far as the intake goes, the rest discarded.
void take_body(connection &c, std::string_view part) {
  fcgi_request &r = *c.request;
  const size_t keep = std::min(part.size(), r.intake.length - r.http.body_len);
  std::memcpy(r.memory.body + r.http.body_len, part.data(), keep);
  r.http.body_len += keep;
  r.memory.body[r.http.body_len] = '\0';
}

// The end of the STDIN stream: the request is answered.
void respond(connection &c) {
  fcgi_request &r = *c.request;
  const http_sink sink{&c, write_reply};
  if (r.params_state == fcgi_params_state::too_large)
    http_reply_error(sink, 431, "request parameters too large");
  else
    http_serve(r.http, sink);
  finish(c);
}

void on_request_record(connection &c, const fcgi_header &h) {
  const bool params_open = c.request->params_state == fcgi_params_state::open;
  if (h.type == FCGI_ABORT_REQUEST) {
    finish(c);
  } else if (h.type == FCGI_PARAMS && params_open) {
    if (h.content_length > 0)
      fcgi_params_append(c.request->params, content(c, h));
    else
      params_done(c);
  } else if (h.type == FCGI_STDIN) {
    if (params_open)
      c.broken = true;  // a body before the end of the parameters
    else if (h.content_length > 0)
      take_body(c, content(c, h));
    else
      respond(c);
  }
}

}  // namespace

void fcgi_serve_connection(const fcgi_io &io) {
  connection c{io, g_buffers};
  c.b.input_at = c.b.input_end = 0;
  c.b.output_len = 0;
  fcgi_header h;
  while (!c.done && next_record(c, &h)) {
    if (answered_aside(c, h)) continue;
    if (h.type == FCGI_BEGIN_REQUEST)
      begin(c, h);
    else if (c.request && h.request_id == c.request->id)
      on_request_record(c, h);
    // else: a record of a request that is not open: ignored, as the protocol says
  }
  flush(c);
}
