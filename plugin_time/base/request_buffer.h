// The size of the buffers an MCP line or a CGI request body is read into:
// each keeps at most REQUEST_BUFFER_SIZE - 1 bytes and a NUL.
#pragma once

#include <cstddef>

constexpr size_t REQUEST_BUFFER_SIZE = 1048576;
