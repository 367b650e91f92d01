// The server's identity, read by initialize and server/discover alike.
#include "mcp/server_identity.h"
#include "tools/tool_table.h"
#include "tz/tz.h"

void mcp_server_info(buf_t *b) { buf_add(b, MCP_SERVER_INFO_JSON, sizeof MCP_SERVER_INFO_JSON - 1); }

void mcp_capabilities(buf_t *b, mcp_era era) {
  buf_puts(b, era == mcp_era::legacy ? "{\"tools\":{\"listChanged\":false}}" : "{\"tools\":{},\"resources\":{},\"prompts\":{}}");
}

void mcp_instructions(buf_t *b) {
  buf_owner text;
  static_assert(TOOL_COUNT == 3, "the instructions say three tools");
  buf_puts(&text, "IANA timezone queries and wall-clock conversion for three tools: ");
  for (int i = 0; i < TOOL_COUNT; ++i) {
    buf_puts(&text, i == 0 ? "" : i + 1 < TOOL_COUNT ? ", " : " and ");
    buf_puts(&text, TOOLS[i].name);
  }
  buf_puts(&text,
           ". Times are resolved from an embedded tz database, so every platform answers identically. "
           "The server's local timezone is ");
  buf_puts(&text, tz_local_name());
  buf_putc(&text, '.');
  if (!buf_ok(&text)) buf_fail(b);
  json_strn(b, text.data, text.len);
}
