// The stdio seam: binary standard streams and a read of whatever input is
// there. The rest of the front end is platform-free.
#pragma once

#include <cstdio>

// Puts standard output, then standard input, in binary mode (no newline
// translation, no end-of-file byte). Nothing to do where there is no text mode.
void stdio_set_binary();

// Makes a write to a pipe whose reader has gone (an MCP host that quit, a web
// server that dropped the request) fail like any other write error, which the
// front ends ignore, instead of ending the process. Nothing to do on Windows,
// where such a write only fails.
void stdio_ignore_broken_pipe();

// Up to n bytes of f's descriptor, as many as are there (waiting only when
// none are); 0 at the end of input or on an error. Reads past f's own buffer,
// so a stream is read either this way or through stdio, never both.
size_t stdio_read_some(FILE *f, char *buf, size_t n);
