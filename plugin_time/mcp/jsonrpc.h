// JSON-RPC 2.0 for the MCP server: what a message is and the error codes
// the server answers with (mcp/reply.h writes the replies).
#pragma once

#include <cstddef>
#include <string_view>

#include "text/buf.h"
#include "text/out_of_memory.h"
#include "text/json_doc.h"

// The error codes: JSON-RPC's own, then those MCP defines in its reserved range.
enum jsonrpc_code : int {
  JSONRPC_PARSE_ERROR = -32700,
  JSONRPC_INVALID_REQUEST = -32600,
  JSONRPC_METHOD_NOT_FOUND = -32601,
  JSONRPC_INVALID_PARAMS = -32602,
  JSONRPC_INTERNAL_ERROR = -32603,
  MCP_RESOURCE_NOT_FOUND_LEGACY = -32002,  // 2025-06-18; the current revision uses -32602
  MCP_HEADER_MISMATCH = -32020,
  MCP_UNSUPPORTED_VERSION = -32022,
};

// The message of the -32603 a request gets when memory runs out.
#define JSONRPC_OUT_OF_MEMORY_MESSAGE "Internal error: " OUT_OF_MEMORY_TEXT
// That whole error for a request whose id is not known, as static text for
// when not even it can be built.
#define JSONRPC_OUT_OF_MEMORY_NULL_ID \
  "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32603,\"message\":\"" JSONRPC_OUT_OF_MEMORY_MESSAGE "\"}}"

enum class jsonrpc_kind {
  out_of_memory, // not read for want of memory
  parse_error,   // not JSON
  not_object,    // JSON, but not an object (a batch among them)
  no_method,     // an object with neither a string method nor a result or error
  response,      // a peer's result or error: nothing to answer
  notification,  // a method and no id: no reply, no effect
  request,       // a method and an id
};

// One message, parsed. The values point into doc.
struct jsonrpc_message {
  json_doc_ptr doc;
  jsonrpc_kind kind = jsonrpc_kind::parse_error;
  yyjson_val *jsonrpc = nullptr; // the "jsonrpc" member; null when absent
  yyjson_val *id = nullptr;      // null when absent
  yyjson_val *params = nullptr;  // null when absent
  std::string_view method;       // all its bytes (an escaped NUL included)
};

// The longest message the server reads, and the memory that reading one
// can take at most. Messages are read in memory set aside for this alone, so
// a request is never refused for want of memory before its id is known.
// One message at a time: reading the next reuses the memory of the last.
constexpr size_t JSONRPC_MESSAGE_MAX = 1048575;
// yyjson_read_max_memory_usage's bound, and room for the pool's own records.
constexpr size_t JSONRPC_READ_MEMORY = JSONRPC_MESSAGE_MAX * 13 + 256 + 1024;

jsonrpc_message jsonrpc_classify(const char *bytes, size_t len);

// An id a reply may carry in every revision: a string or an integer.
inline bool jsonrpc_id_valid(yyjson_val *id) { return yyjson_is_str(id) || yyjson_is_int(id); }

// A string value's whole bytes.
inline std::string_view json_str_view(yyjson_val *v) { return {yyjson_get_str(v), yyjson_get_len(v)}; }
