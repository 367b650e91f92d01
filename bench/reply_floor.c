/* The floor for MCP throughput: a static program that answers each request
 * line with the reply line recorded for it (the same bytes plugin_time
 * writes), flushed, as a server that did no work at all would.
 *   reply_floor REPLIES_FILE < requests > replies */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  FILE *f = fopen(argv[1], "rb");
  if (!f) return 2;
  static char data[64 << 20];
  const size_t size = fread(data, 1, sizeof data, f);
  fclose(f);
  size_t at = 0;
  char line[1 << 16];
  while (fgets(line, sizeof line, stdin) && at < size) {
    const char *end = memchr(data + at, '\n', size - at);
    const size_t n = (end ? (size_t)(end - (data + at)) : size - at) + 1;
    fwrite(data + at, 1, n, stdout);
    fflush(stdout);
    at += n;
  }
  return 0;
}
