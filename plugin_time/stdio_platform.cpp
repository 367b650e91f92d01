// Binary standard streams: the CGI header block carries its own CR LF pairs
// and request bodies and MCP lines are read byte for byte, so no layer may
// translate them.
#include "stdio_platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

void kd_plugin_binary_stdio() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
}
