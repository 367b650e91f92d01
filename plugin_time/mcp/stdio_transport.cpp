// The MCP stdio transport: newline-delimited messages in, one reply line per
// request out. Every line at hand is answered and the replies flushed before
// the next input byte is waited for, since a host sends a request and waits.
// Malformed input never ends the server.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/program_identity.h"
#include "base/stdio_platform.h"
#include "mcp/protocol.h"
#include "mcp/stdio_transport.h"
#include "text/json_doc.h"

namespace {

// Replies wait here while more complete lines are at hand, and go out in one
// write before the server waits for input: a pipelined client gets them all
// at once, and one that sends a request and waits gets its reply at once.
// Past kHeld bytes they go out early, so a run of large replies needs no
// more memory.
struct reply_queue {
  buf_owner held;
  FILE *out;
};
constexpr size_t kHeld = 65536;

void flush(reply_queue *q) {
  if (q->held.len) std::fwrite(q->held.data, 1, q->held.len, q->out);
  std::fflush(q->out);
  buf_clear(&q->held);
}

void queue_reply(reply_queue *q, std::string_view reply) {
  if (buf_need(&q->held, reply.size() + 1) != 0) {
    // No memory to hold it: what is held goes first, then this reply as it is.
    flush(q);
    buf_free(&q->held);  // the failed growth is forgotten; the next reply tries again
    std::fwrite(reply.data(), 1, reply.size(), q->out);
    std::fputc('\n', q->out);
    std::fflush(q->out);
    return;
  }
  std::memcpy(q->held.data + q->held.len, reply.data(), reply.size());
  q->held.len += reply.size();
  q->held.data[q->held.len++] = '\n';
  q->held.data[q->held.len] = '\0';
  if (q->held.len >= kHeld) flush(q);
}

// Answers one complete line (an empty one gets no reply). reply is the
// memory every answer is written in, kept from line to line.
void serve_line(char *line, size_t len, reply_queue *q, buf_owner *reply, mcp_session *session) {
  if (len == 0) return;
  line[len] = '\0';
  if (buf_ok(reply))
    buf_clear(reply);
  else
    buf_free(reply);  // a failed answer's memory is not reused
  const mcp_outcome o = mcp_handle_message(line, len, reply, nullptr, session);
  if (o.replied) queue_reply(q, o.reply);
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
  reply_queue queue{{}, out};
  buf_owner reply;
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
        serve_line(line, len, &queue, &reply, &session);
        len = 0;
        ++at;
      }
    }
    flush(&queue);  // before the read that may wait
  }
  serve_line(line, len, &queue, &reply, &session);  // a last line without its line feed
  flush(&queue);
  return 0;
}

int mode_mcp() { return mcp_serve(stdin, stdout, stderr); }
