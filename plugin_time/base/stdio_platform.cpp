// Binary standard streams: the CGI header block carries its own CR LF pairs
// and request bodies and MCP lines are read byte for byte, so no layer may
// translate them.
#include "base/stdio_platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

void stdio_set_binary() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
}

void stdio_ignore_broken_pipe() {
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

size_t stdio_read_some(FILE *f, char *buf, size_t n) {
#ifdef _WIN32
  const int got = _read(_fileno(f), buf, static_cast<unsigned>(n > 0x40000000 ? 0x40000000 : n));
  return got > 0 ? static_cast<size_t>(got) : 0;
#else
  for (;;) {
    const ssize_t got = read(fileno(f), buf, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return 0;
  }
#endif
}
