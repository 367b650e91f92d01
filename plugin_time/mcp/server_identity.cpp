// The server's identity, read by initialize and server/discover alike.
#include "mcp/server_identity.h"
#include "mcp/apps.h"
#include "tools/modern_table.h"
#include "tools/tool_table.h"
#include "tz/tz.h"

void mcp_server_info(buf_t *b) { buf_add(b, MCP_SERVER_INFO_JSON, sizeof MCP_SERVER_INFO_JSON - 1); }

void mcp_capabilities(buf_t *b, mcp_era era, bool apps) {
  buf_puts(b, era == mcp_era::legacy ? "{\"tools\":{\"listChanged\":false}" : "{\"tools\":{},\"resources\":{},\"prompts\":{}");
  if (apps) {
    // Only the legacy base lacks "resources", so it is added here for an apps client; the modern
    // base already has it.
    if (era == mcp_era::legacy) buf_puts(b, ",\"resources\":{}");
    buf_putc(b, ',');
    mcp_apps_capability(b);
  }
  buf_putc(b, '}');
}

namespace {

// "a, b and c"
void tool_names(buf_t *text, std::span<const tool_def> tools) {
  for (size_t i = 0; i < tools.size(); ++i) {
    // The separator comes before each name: none before the first, " and " before the last, ", "
    // before the rest, so three names give "a, b and c" and two give "a and b".
    buf_puts(text, i == 0 ? "" : i + 1 < tools.size() ? ", " : " and ");
    buf_puts(text, tools[i].name);
  }
}

}  // namespace

void mcp_instructions(buf_t *b, mcp_era era) {
  // The sentence is assembled in its own buffer so that json_strn can write it to b as one escaped
  // JSON string.
  buf_owner text;
  if (era == mcp_era::modern) {
    // This check keeps the word "four" in the text in step with the table's size.
    static_assert(std::size(MODERN_TOOLS) == 4, "the instructions say four tools");
    buf_puts(&text, "Time-zone queries and wall-clock conversion for four tools: ");
    tool_names(&text, MODERN_TOOLS);
    buf_puts(&text,
             ". Zones may be named as people write them: Region/City (America/New_York), a city (Tokyo), a "
             "Windows zone id, an abbreviation that names one zone (JST), or a UTC offset (+05:30); times as "
             "H:MM, HH:MM, HH:MM:SS or 12-hour (9:30pm); dates as YYYY-MM-DD. A name that may mean several "
             "zones (IST) is answered with the zones it may mean and their offsets, never a guess.");
  } else {
    static_assert(TOOL_COUNT == 3, "the instructions say three tools");
    buf_puts(&text, "IANA timezone queries and wall-clock conversion for three tools: ");
    tool_names(&text, TOOLS);
    buf_putc(&text, '.');
  }
  buf_puts(&text,
           " Times are resolved from an embedded tz database, so every platform answers identically. "
           "The server's local timezone is ");
  buf_puts(&text, tz_local_name());
  buf_putc(&text, '.');
  // If building the text ran out of memory, b is marked failed instead of getting a truncated
  // string.
  if (!buf_ok(&text)) buf_fail(b);
  json_strn(b, text.data, text.len);
}
