// The MCP stdio transport: newline-delimited messages in, one reply line per
// request out. Each line is answered and the reply flushed before the next
// input byte is waited for, since a host sends a request and waits.
// Malformed input never ends the server.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/program_identity.h"
#include "base/stdio_platform.h"
#include "mcp/protocol.h"
#include "mcp/stdio_transport.h"
#include "text/json_doc.h"

namespace {

// Answers one complete line (an empty one gets no reply) and flushes.
void serve_line(char *line, size_t len, FILE *out, mcp_session *session) {
  if (len == 0) return;
  line[len] = '\0';
  buf_owner reply;
  const mcp_outcome o = mcp_handle_message(line, len, &reply, nullptr, session);
  if (!o.replied) return;
  std::fwrite(o.reply.data(), 1, o.reply.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace

int mcp_serve(FILE *in, FILE *out, FILE *err) {
  // Input comes in whatever pieces the pipe holds; every complete line in a
  // piece is answered before the next read, which waits only when no whole
  // line is left. A line keeps its first MCP_LINE_MAX - 1 bytes.
  constexpr size_t kPiece = 65536;
  static_assert(MCP_LINE_MAX == 1 << 20, "the start-up message below names the size");
  const heap_text line_buffer(static_cast<char *>(std::malloc(MCP_LINE_MAX)));
  const heap_text piece_buffer(static_cast<char *>(std::malloc(kPiece)));
  char *line = line_buffer.get(), *piece = piece_buffer.get();
  if (!line || !piece) {
    std::fprintf(err, "%s: the MCP server cannot start: " OUT_OF_MEMORY_TEXT " for its 1 MiB line buffer\n", PROGRAM_NAME);
    return 1;
  }
  mcp_session session;  // what this client's initialize declared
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
        serve_line(line, len, out, &session);
        len = 0;
        ++at;
      }
    }
  }
  serve_line(line, len, out, &session);  // a last line without its line feed
  return 0;
}

int mode_mcp() { return mcp_serve(stdin, stdout, stderr); }
