// The CGI face: one request per process. The node password is checked
// before anything else (the page is guarded too), then the body is read into
// a static buffer, the action is found (query, body, format=json) and exactly
// one reply is written: the page, a fixed JSON reply, a tool answer or an
// error with its status line.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "cgi_replies.h"
#include "json_doc.h"
#include "plugin_time.h"
#include "web_assets.h"

namespace {

constexpr size_t kBodyMax = REQUEST_BUFFER_SIZE - 1;  // g_body keeps one more byte for the NUL
char g_body[kBodyMax + 1];
json_doc_ptr g_body_doc;

// Whole bytes, lengths included (a NUL ends neither), in time that depends
// only on the lengths, so a password cannot be guessed byte by byte from
// response times.
bool same_secret(std::string_view given, std::string_view secret) {
  const size_t n = given.size(), m = secret.size();
  unsigned char diff = n == m ? 0 : 1;
  for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(given[i] ^ secret[i % (m ? m : 1)]);
  return diff == 0 && n == m;
}

// CONTENT_LENGTH as strtol reads it, clamped to the 32-bit range.
long content_length(const char *text) {
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return v;
}

void write_all(FILE *out, const char *p, size_t n) { std::fwrite(p, 1, n, out); }

void write_page(FILE *out) {
  write_all(out, HTML_HEADERS, sizeof HTML_HEADERS - 1);
  // Streamed from the template: runs between markers go out as they are.
  size_t start = 0;
  for (size_t i = 0; i < PAGE_TEMPLATE_SIZE; ++i) {
    const char c = PAGE_TEMPLATE[i];
    if (c != '\x01' && c != '\x02') continue;
    write_all(out, PAGE_TEMPLATE + start, i - start);
    if (c == '\x01') write_all(out, THEME_BOOT, THEME_BOOT_SIZE);
    else write_all(out, THEME_APPLY, THEME_APPLY_SIZE);
    start = i + 1;
  }
  write_all(out, PAGE_TEMPLATE + start, PAGE_TEMPLATE_SIZE - start);
  std::fflush(out);
}

void zones_reply(buf_t *b) {
  const int n = tz_count();
  buf_printf(b, "{\"ok\":true,\"count\":%d,\"local\":", n);
  json_str(b, tz_local_name());
  buf_puts(b, ",\"zones\":[");
  for (int i = 0; i < n; ++i) {
    if (i) buf_putc(b, ',');
    json_str(b, tz_name_at(i));
  }
  buf_puts(b, "]}");
}

void tools_reply(buf_t *b) {
  const heap_text catalogue(tools_list_json());
  buf_puts(b, "{\"ok\":true,\"tools\":");
  buf_puts(b, catalogue ? catalogue.get() : "[]");
  buf_putc(b, '}');
}

void info_reply(buf_t *b) {
  buf_printf(b,
             "{\"ok\":true,\"id\":\"%s\",\"version\":\"%s\",\"kind\":\"mcp\",\"mcp\":true,"
             "\"zones\":%d,\"local\":",
             PROGRAM_NAME, PROGRAM_VERSION, tz_count());
  json_str(b, tz_local_name());
  buf_putc(b, '}');
}

// Copies text into action (64 bytes), cut to 63 between characters; returns
// the length, which may count an escaped NUL.
size_t set_action(char action[64], std::string_view text) {
  const size_t n = utf8_cut(text.data(), text.size(), 63);
  std::memcpy(action, text.data(), n);
  action[n] = '\0';
  return n;
}

// The requested action: query, else the body's first "action" member when
// it is a string, else "current" when the query mentions format=json.
size_t find_action(const char *query, char action[64]) {
  std::string value;
  query_value(query, "action", value);
  if (!value.empty()) return set_action(action, value);
  yyjson_val *from_body = json_member(body_root(), "action");
  if (yyjson_is_str(from_body) && yyjson_get_len(from_body) > 0)
    return set_action(action, {yyjson_get_str(from_body), yyjson_get_len(from_body)});
  if (std::strstr(query, "format=json")) return set_action(action, "current");
  return set_action(action, "");
}

void route(FILE *out, std::string_view action, const char *query) {
  if (const tool_def *tool = tool_for_action(action.data(), action.size())) {
    const api_answer answer = api_run(*tool, query, body_root());
    if (answer.status != 200) return json_err(out, answer.status, answer.message);
    return json_raw(out, answer.envelope ? answer.envelope.get() : "{\"ok\":false,\"error\":\"no result\"}");
  }

  void (*fixed)(buf_t *) = action == "zones"   ? zones_reply
                           : action == "tools" ? tools_reply
                           : action == "info"  ? info_reply
                                               : nullptr;
  if (!fixed) return json_err(out, 400, "unknown action");
  buf_owner b;
  fixed(&b);
  json_raw(out, b.data);  // out of memory: null, answered as {"ok":true}
}

}  // namespace

cgi_env cgi_env_from_environment() {
  return cgi_env{std::getenv("QUERY_STRING"),  std::getenv("REQUEST_METHOD"),
                 std::getenv("CONTENT_LENGTH"), std::getenv("VANTO_PASSWORD"),
                 std::getenv("HTTP_X_VANTO_PASSWORD"), std::getenv("HTTP_AUTHORIZATION")};
}

bool require_node_auth(const cgi_env &env) {
  const char *secret = env.password;
  if (!secret || !*secret) return true;
  if (env.x_password && same_secret(env.x_password, secret)) return true;
  if (const char *auth = env.authorization) {
    while (*auth == ' ') ++auth;
    if (!std::strncmp(auth, "Bearer ", 7)) {
      auth += 7;
      while (*auth == ' ') ++auth;
    }
    if (same_secret(auth, secret)) return true;
  }
  std::string pwd;  // whole: a value passes only when it is the password in full
  return query_value(env.query_string, "pwd", pwd) && same_secret(pwd, secret);
}

void json_raw(FILE *out, const char *text) {
  write_all(out, JSON_HEADERS, sizeof JSON_HEADERS - 1);
  std::fputs(text ? text : "{\"ok\":true}", out);
  std::fputc('\n', out);
  std::fflush(out);
}

void json_err(FILE *out, int status, const char *message) {
  buf_owner b;
  buf_puts(&b, status == 400   ? "Status: 400 Bad Request\r\n"
               : status == 413 ? "Status: 413 Payload Too Large\r\n"
                               : "Status: 500 Internal Server Error\r\n");
  buf_puts(&b, JSON_HEADERS);
  buf_puts(&b, "{\"ok\":false,\"error\":");
  json_str(&b, message);
  buf_puts(&b, "}\n");
  write_all(out, buf_str(&b), b.len);
  std::fflush(out);
}

yyjson_val *body_root() {
  if (g_body_doc) return yyjson_doc_get_root(g_body_doc.get());
  if (!g_body[0]) return nullptr;
  g_body_doc.reset(yyjson_read(g_body, std::strlen(g_body), 0));
  return g_body_doc ? yyjson_doc_get_root(g_body_doc.get()) : nullptr;
}

namespace {

void answer(const cgi_env &env, FILE *in, FILE *out) {
  const char *query = env.query_string ? env.query_string : "";
  g_body[0] = '\0';
  g_body_doc.reset();
  if (!require_node_auth(env)) {
    write_all(out, UNAUTHORIZED_REPLY, sizeof UNAUTHORIZED_REPLY - 1);
    std::fflush(out);
    return;
  }
  if (env.request_method && std::strcmp(env.request_method, "GET") != 0 && env.content_length &&
      *env.content_length) {
    const long n = content_length(env.content_length);
    if (n > static_cast<long>(kBodyMax)) return json_err(out, 413, "request body too large");
    if (n > 0) g_body[std::fread(g_body, 1, static_cast<size_t>(n), in)] = '\0';
  }
  char action[64];
  const size_t action_len = find_action(query, action);
  if (action_len == 0) return write_page(out);
  route(out, {action, action_len}, query);
}

}  // namespace

int cgi_main(const cgi_env &env, FILE *in, FILE *out) {
  // Query values are decoded into strings; when memory runs out for one,
  // nothing has been written yet, and the request gets its one reply here.
  try {
    answer(env, in, out);
  } catch (const std::bad_alloc &) {
    json_err(out, 500, "out of memory");
  }
  g_body_doc.reset();
  return 0;
}
