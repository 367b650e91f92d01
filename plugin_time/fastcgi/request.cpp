// The one FastCGI request of the process. Its buffers are static storage
// sized by the protocol's own limits, so no record makes the process take
// memory; starting afresh resets their lengths, which is all that says what
// they hold.
#include "fastcgi/request.h"

namespace {

fcgi_request g_request;

}  // namespace

fcgi_request &fcgi_request_begin(uint16_t id, bool keep_conn) {
  fcgi_request &r = g_request;
  r.id = id;
  r.keep_conn = keep_conn;
  r.params_state = fcgi_params_state::open;
  r.params.raw_len = r.params.pairs_len = r.params.joined_len = 0;
  r.params.too_large = false;
  http_request_start(&r.http, {}, r.memory);
  r.intake = {};
  return r;
}
