// The MCP Apps extension's part of the replies: the declaration read from a
// client's capabilities, and the view's resource as the lists and reads
// show it.
#include "mcp/apps.h"

#include "mcp/jsonrpc.h"

namespace {

// The resource's hints for the host: a border around the frame, and a
// security policy that grants no origin (the view has everything inline and
// talks only to the host).
#define VIEW_UI_META                                                                    \
  "\"_meta\":{\"ui\":{\"csp\":{\"connectDomains\":[],\"resourceDomains\":[]},"        \
  "\"prefersBorder\":true}}"

constexpr std::string_view kResource =
    "{\"uri\":\"" MCP_APPS_VIEW_URI "\",\"name\":\"world-time\",\"title\":\"World time\","
    "\"description\":\"A conversion with both sides and their difference, or a live clock of a zone, and a world "
    "clock; every time in it is a tool's answer\",\"mimeType\":\"" MCP_APPS_MIME_TYPE "\"," VIEW_UI_META "}";

void put(buf_t *b, std::string_view text) { buf_add(b, text.data(), text.size()); }

}  // namespace

bool mcp_apps_declared(yyjson_val *capabilities) {
  yyjson_val *extensions = yyjson_is_obj(capabilities) ? json_member(capabilities, "extensions") : nullptr;
  yyjson_val *ui = yyjson_is_obj(extensions) ? json_member(extensions, MCP_APPS_EXTENSION) : nullptr;
  yyjson_val *types = yyjson_is_obj(ui) ? json_member(ui, "mimeTypes") : nullptr;
  if (!yyjson_is_arr(types)) return false;
  size_t i, n;
  yyjson_val *type;
  yyjson_arr_foreach(types, i, n, type) {
    if (yyjson_is_str(type) && json_str_view(type) == MCP_APPS_MIME_TYPE) return true;
  }
  return false;
}

void mcp_apps_capability(buf_t *b) { buf_puts(b, "\"extensions\":{\"" MCP_APPS_EXTENSION "\":{}}"); }

void mcp_apps_resources(buf_t *b) {
  buf_puts(b, "\"resources\":[");
  put(b, kResource);
  buf_putc(b, ']');
}

void mcp_apps_contents(buf_t *b) {
  buf_puts(b, "\"contents\":[{\"uri\":\"" MCP_APPS_VIEW_URI "\",\"mimeType\":\"" MCP_APPS_MIME_TYPE "\",\"text\":");
  json_strn(b, APP_VIEW, APP_VIEW_SIZE);
  buf_puts(b, "," VIEW_UI_META "}]");
}
