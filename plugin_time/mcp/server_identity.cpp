// The server's identity, read by initialize and server/discover alike.
#include "server_identity.h"
#include "tz.h"

void mcp_server_info(buf_t *b) { buf_add(b, MCP_SERVER_INFO_JSON, sizeof MCP_SERVER_INFO_JSON - 1); }

void mcp_capabilities(buf_t *b, mcp_era era) {
  buf_puts(b, era == mcp_era::legacy ? "{\"tools\":{\"listChanged\":false}}" : "{\"tools\":{},\"resources\":{},\"prompts\":{}}");
}

void mcp_instructions(buf_t *b) {
  buf_owner text;
  buf_puts(&text,
           "IANA timezone queries and wall-clock conversion for three tools: get_current_time, "
           "convert_time and get_time_ago. Times are resolved from an embedded tz database, so "
           "every platform answers identically. The server's local timezone is ");
  buf_puts(&text, tz_local_name());
  buf_putc(&text, '.');
  if (!buf_ok(&text)) buf_fail(b);
  json_strn(b, text.data, text.len);
}
