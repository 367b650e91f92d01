// The CGI carrier: the request's variables and body handed to the HTTP
// layer, the reply written to standard output as it comes.
#include "cgi/cgi.h"

#include "http/router.h"

namespace {

http_request_memory g_memory;  // the process's one request

void write_out(void *context, const char *data, size_t n) { std::fwrite(data, 1, n, static_cast<FILE *>(context)); }

}  // namespace

int cgi_main(const http_env &env, FILE *in, FILE *out) {
  http_request r;
  http_request_start(&r, env, g_memory);
  const http_body_intake intake = http_body_intake_of(env);
  r.body_too_large = intake.too_large;
  if (intake.length > 0) {
    r.body_len = std::fread(g_memory.body, 1, intake.length, in);
    g_memory.body[r.body_len] = '\0';
    r.body = g_memory.body;
  }
  http_serve(r, {out, write_out});
  std::fflush(out);
  return 0;
}

http_env cgi_env_from_environment() { return http_env_read(http_process_variables(), http_process_variables()); }
