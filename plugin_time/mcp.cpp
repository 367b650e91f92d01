// The MCP server: JSON-RPC 2.0 over stdio, one message per line. Each line
// is answered (or dropped) and the reply flushed before the next input byte
// is waited for, since an MCP host sends one request and waits. Malformed
// input never ends the server.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "json_doc.h"
#include "plugin_time.h"
#include "stdio_platform.h"

namespace {

constexpr const char *kProtocolVersion = "2025-06-18";

void reply_head(buf_t *b, yyjson_val *id) {
  buf_puts(b, "{\"jsonrpc\":\"2.0\",\"id\":");
  const heap_text id_text(id ? yyjson_val_write(id, 0, nullptr) : nullptr);
  buf_puts(b, id_text ? id_text.get() : "null");
}

void send_result(buf_t *b, yyjson_val *id, const char *result) {
  reply_head(b, id);
  buf_puts(b, ",\"result\":");
  buf_puts(b, result ? result : "{}");
  buf_putc(b, '}');
}

void send_error(buf_t *b, yyjson_val *id, int code, const char *message, size_t len) {
  reply_head(b, id);
  buf_printf(b, ",\"error\":{\"code\":%d,\"message\":", code);
  json_strn(b, message, len);
  buf_puts(b, "}}");
}

void send_error(buf_t *b, yyjson_val *id, int code, const char *message) {
  send_error(b, id, code, message, std::strlen(message));
}

// A string's whole bytes: a name with an escaped NUL is not the name before it.
std::string_view str_of(yyjson_val *v) { return {yyjson_get_str(v), yyjson_get_len(v)}; }

void initialize_result(buf_t *b) {
  buf_puts(b, "{\"protocolVersion\":\"");
  buf_puts(b, kProtocolVersion);
  buf_puts(b, "\",\"capabilities\":{\"tools\":{\"listChanged\":false}},\"serverInfo\":{\"name\":\"time-server\",\"version\":\"");
  buf_puts(b, PROGRAM_VERSION);
  buf_puts(b, "\"},\"instructions\":");
  buf_owner text;
  buf_puts(&text,
           "IANA timezone queries and wall-clock conversion for three tools: get_current_time, "
           "convert_time and get_time_ago. Times are resolved from an embedded tz database, so "
           "every platform answers identically. The server's local timezone is ");
  buf_puts(&text, tz_local_name());
  buf_putc(&text, '.');
  json_str(b, buf_str(&text));
  buf_putc(b, '}');
}

void tools_call(buf_t *reply, yyjson_val *id, yyjson_val *msg) {
  yyjson_val *params = json_member(msg, "params");
  yyjson_val *name = yyjson_is_obj(params) ? json_member(params, "name") : nullptr;
  if (!yyjson_is_str(name)) {
    send_error(reply, id, -32602, "tools/call needs params.name");
    return;
  }
  // Arguments that are there but not an object would otherwise run the tool
  // with its defaults and report a success nobody asked for; null means none.
  yyjson_val *args = json_member(params, "arguments");
  if (args && !yyjson_is_obj(args) && !yyjson_is_null(args)) {
    send_error(reply, id, -32602, "Invalid params: arguments must be an object");
    return;
  }
  if (!yyjson_is_obj(args)) args = nullptr;
  tool_record record;
  const std::string_view tool = str_of(name);
  if (tool.find('\0') != tool.npos || tool_dispatch(tool.data(), args, &record) != 0) {
    buf_owner message;
    buf_puts(&message, "Unknown tool: ");
    buf_add(&message, tool.data(), tool.size());
    send_error(reply, id, -32602, buf_str(&message), message.len);
  } else {
    const heap_text result(tool_mcp_result(&record));
    send_result(reply, id, result ? result.get() : "{\"content\":[],\"isError\":true}");
  }
}

void answer(buf_t *reply, std::string_view method, yyjson_val *id, yyjson_val *msg) {
  if (method == "initialize") {
    buf_owner result;
    initialize_result(&result);
    send_result(reply, id, buf_str(&result));
  } else if (method == "ping") {
    send_result(reply, id, "{}");
  } else if (method == "tools/list") {
    const heap_text catalogue(tools_list_json());
    buf_owner result;
    buf_puts(&result, "{\"tools\":");
    buf_puts(&result, catalogue ? catalogue.get() : "[]");
    buf_putc(&result, '}');
    send_result(reply, id, buf_str(&result));
  } else if (method == "tools/call") {
    tools_call(reply, id, msg);
  } else if (method == "resources/list") {
    send_result(reply, id, "{\"resources\":[]}");
  } else if (method == "resources/templates/list") {
    send_result(reply, id, "{\"resourceTemplates\":[]}");
  } else if (method == "prompts/list") {
    send_result(reply, id, "{\"prompts\":[]}");
  } else {
    send_error(reply, id, -32601, "Method not found");
  }
}

}  // namespace

bool mcp_handle_line(const char *line, size_t len, buf_t *reply) {
  const json_doc_ptr doc(yyjson_read(line, len, 0));
  if (!doc) {
    send_error(reply, nullptr, -32700, "Parse error: not valid JSON");
    return true;
  }
  yyjson_val *msg = yyjson_doc_get_root(doc.get());
  if (!yyjson_is_obj(msg)) {
    send_error(reply, nullptr, -32600, "Invalid request: expected an object");
    return true;
  }
  yyjson_val *method = json_member(msg, "method");
  yyjson_val *id = json_member(msg, "id");
  if (!yyjson_is_str(method)) {
    // A client's response to us: nothing to answer.
    if (json_member(msg, "result") || json_member(msg, "error")) return false;
    send_error(reply, id, -32600, "Invalid request: missing method");
    return true;
  }
  if (!id) return false;  // a notification: no reply, no effect
  answer(reply, str_of(method), id, msg);
  return true;
}

namespace {

// Answers one complete line (an empty one gets no reply) and flushes.
void serve_line(char *line, size_t len, FILE *out) {
  if (len == 0) return;
  line[len] = '\0';
  buf_owner reply;
  if (mcp_handle_line(line, len, &reply)) {
    buf_putc(&reply, '\n');
    std::fwrite(buf_str(&reply), 1, reply.len, out);
    std::fflush(out);
  }
}

}  // namespace

int mcp_serve(FILE *in, FILE *out) {
  // Input comes in whatever pieces the pipe holds; every complete line in a
  // piece is answered before the next read, which waits only when no whole
  // line is left. A line keeps its first MCP_LINE_MAX - 1 bytes.
  constexpr size_t kPiece = 65536;
  char *line = static_cast<char *>(std::malloc(MCP_LINE_MAX));
  char *piece = static_cast<char *>(std::malloc(kPiece));
  if (!line || !piece) {
    std::free(line);
    std::free(piece);
    return 1;
  }
  size_t len = 0;
  for (size_t got; (got = stdio_read_some(in, piece, kPiece)) > 0;) {
    for (size_t at = 0; at < got;) {
      const auto *nl = static_cast<const char *>(std::memchr(piece + at, '\n', got - at));
      const size_t run = nl ? static_cast<size_t>(nl - (piece + at)) : got - at;
      const size_t keep = std::min(run, MCP_LINE_MAX - 1 - len);
      std::memcpy(line + len, piece + at, keep);
      len += keep;
      at += run;
      if (nl) {
        serve_line(line, len, out);
        len = 0;
        ++at;
      }
    }
  }
  serve_line(line, len, out);  // a last line without its line feed
  std::free(piece);
  std::free(line);
  return 0;
}

int mode_mcp() { return mcp_serve(stdin, stdout); }
