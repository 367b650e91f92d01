// The stdio seam: binary standard streams and the fastest byte-at-a-time read
// the platform has. The rest of the front end is platform-free.
#pragma once

#include <cstdio>

// Puts standard output, then standard input, in binary mode (no newline
// translation, no end-of-file byte). Nothing to do where there is no text mode.
void kd_plugin_binary_stdio();

// One byte of f, or EOF, without taking the stream lock per byte.
inline int stdio_getc(FILE *f) {
#ifdef _WIN32
  return _fgetc_nolock(f);
#else
  return getc_unlocked(f);
#endif
}
