// One MCP input line through the whole handler: parse, checks, dispatch,
// envelope, reply framing.
#include <cstdint>
#include <cstdlib>

#include "mcp/protocol.h"
#include "mcp/stdio_transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  setenv("KD_TIME_NOW", "2025-10-26T00:30:00Z", 1);
  if (size >= MCP_LINE_MAX) return 0;  // the reader never hands over more
  buf_t reply{};
  const mcp_outcome o = mcp_handle_message(reinterpret_cast<const char *>(data), size, &reply);
  if (o.replied) {
    // A reply is one line of JSON text: no raw line feed inside.
    if (o.reply.empty() || o.reply.find('\n') != o.reply.npos) std::abort();
  }
  buf_free(&reply);
  return 0;
}
