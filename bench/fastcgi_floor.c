/* The floor for a FastCGI application: a static program that answers every
 * request with one recorded reply (the CGI output plugin_time writes for
 * it), with as few system calls as a responder can make: blocking reads and
 * one write per reply. No parameter is looked at and no deadline is kept;
 * what it costs per request is what the kernel and the web server cost any
 * application on this machine.
 *   fastcgi_floor REPLY_FILE   (started by a web server or spawn-fcgi, its
 *                               listening socket as standard input) */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

enum { HEADER = 8, CONTENT_MAX = 65535, RECORD_MAX = HEADER + CONTENT_MAX + 255 };
enum { BEGIN_REQUEST = 1, END_REQUEST = 3, STDIN_RECORD = 5, STDOUT_RECORD = 6 };

/* The reply as it goes out: STDOUT with the recorded bytes, the empty STDOUT
 * that ends the stream, and END_REQUEST; only the request id changes. */
static unsigned char out[HEADER + CONTENT_MAX + HEADER + HEADER + 8];
static size_t out_len;

static void put_header(unsigned char *p, int type, unsigned id, unsigned length) {
  p[0] = 1;
  p[1] = (unsigned char)type;
  p[2] = (unsigned char)(id >> 8);
  p[3] = (unsigned char)id;
  p[4] = (unsigned char)(length >> 8);
  p[5] = (unsigned char)length;
  p[6] = p[7] = 0;
}

static int load_reply(const char *path) {
  FILE *f = fopen(path, "rb");
  if (!f) return 0;
  const size_t n = fread(out + HEADER, 1, CONTENT_MAX, f);
  fclose(f);
  put_header(out, STDOUT_RECORD, 1, (unsigned)n);
  put_header(out + HEADER + n, STDOUT_RECORD, 1, 0);
  put_header(out + 2 * HEADER + n, END_REQUEST, 1, 8);
  memset(out + 3 * HEADER + n, 0, 8);  /* app status 0, request complete */
  out_len = 4 * HEADER + n;
  return 1;
}

static int write_reply(int fd, unsigned id) {
  const size_t n = out_len - 4 * HEADER;
  const size_t ids[] = {2, HEADER + n + 2, 2 * HEADER + n + 2};
  for (size_t i = 0; i < 3; ++i) {
    out[ids[i]] = (unsigned char)(id >> 8);
    out[ids[i] + 1] = (unsigned char)id;
  }
  for (size_t at = 0; at < out_len;) {
    const ssize_t sent = write(fd, out + at, out_len - at);
    if (sent <= 0) return 0;
    at += (size_t)sent;
  }
  return 1;
}

/* Serves one connection until its peer closes it or a request without
 * FCGI_KEEP_CONN is answered. */
static void serve(int fd) {
  static unsigned char in[2 * RECORD_MAX];
  size_t have = 0;
  int keep = 0;
  for (;;) {
    const ssize_t got = read(fd, in + have, sizeof in - have);
    if (got <= 0) return;
    have += (size_t)got;
    size_t at = 0;
    while (have - at >= HEADER) {
      const unsigned char *h = in + at;
      const size_t length = (size_t)h[4] << 8 | h[5], whole = HEADER + length + h[6];
      if (have - at < whole) break;
      const unsigned id = (unsigned)h[2] << 8 | h[3];
      if (h[1] == BEGIN_REQUEST && length >= 3) keep = h[HEADER + 2] & 1;
      if (h[1] == STDIN_RECORD && length == 0) {
        if (!write_reply(fd, id) || !keep) return;
      }
      at += whole;
    }
    memmove(in, in + at, have - at);
    have -= at;
  }
}

int main(int argc, char **argv) {
  if (argc != 2 || !load_reply(argv[1])) {
    fprintf(stderr, "usage: fastcgi_floor REPLY_FILE (its first 65535 bytes are the reply)\n");
    return 2;
  }
  for (;;) {
    const int fd = accept(0, NULL, NULL);
    if (fd < 0 && (errno == EBADF || errno == ENOTSOCK || errno == EINVAL)) return 2;
    if (fd < 0) continue;
    serve(fd);
    close(fd);
  }
}
