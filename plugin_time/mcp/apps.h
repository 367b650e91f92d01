// The MCP Apps extension (io.modelcontextprotocol/ui, 2026-01-26): the World
// time view that a host renders beside the results of convert_time and
// get_current_time. A client that declares the extension in its
// capabilities gets the view's resource, the tools' links to it and the
// extension in the server's capabilities; every other client gets the
// replies it got before, byte for byte.
#pragma once

#include <string_view>

#include "text/buf.h"
#include "text/json_doc.h"

#define MCP_APPS_EXTENSION "io.modelcontextprotocol/ui"
#define MCP_APPS_MIME_TYPE "text/html;profile=mcp-app"
#define MCP_APPS_VIEW_URI "ui://plugin_time/world-time.html"
constexpr std::string_view MCP_APPS_VIEW_URI_TEXT = MCP_APPS_VIEW_URI;

// The view: one HTML document, generated from web/app.html and the page's
// style blocks by web/embed_app.cmake (in the build tree).
extern const char APP_VIEW[];
extern const size_t APP_VIEW_SIZE;

// Whether client capabilities (an object, or null) declare the extension
// with the view's MIME type among its mimeTypes; false for null or any
// other shape.
bool mcp_apps_declared(yyjson_val *capabilities);

// "extensions":{"io.modelcontextprotocol/ui":{}}, a member of the server's
// capabilities.
void mcp_apps_capability(buf_t *b);
// The members of resources/list: "resources":[the view].
void mcp_apps_resources(buf_t *b);
// The members of resources/read of the view: "contents":[its text].
void mcp_apps_contents(buf_t *b);
