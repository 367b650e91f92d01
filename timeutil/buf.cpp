// The text buffer and the JSON string-literal writer with which every
// hand-assembled JSON text (envelopes, JSON-RPC replies, CGI answers) is
// built. Growth doubles from 256 bytes; an append that cannot get memory is
// dropped whole and the text held stays terminated.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "timeutil.h"

void buf_init(buf_t *b) { *b = buf_t{nullptr, 0, 0}; }

int buf_need(buf_t *b, size_t n) {
  if (n > SIZE_MAX - b->len - 1) return -1;
  const size_t required = b->len + n + 1;
  if (b->cap >= required) return 0;
  constexpr size_t kMax = static_cast<size_t>(INT64_MAX);
  size_t cap = b->cap;
  if (cap == 0) {
    cap = 256;
  } else {
    if (cap > kMax / 2) return -1;
    cap *= 2;
  }
  while (cap < required) {
    if (cap > kMax / 2) return -1;
    cap *= 2;
  }
  char *data = static_cast<char *>(std::realloc(b->data, cap));
  if (!data) return -1;
  b->data = data;
  b->cap = cap;
  return 0;
}

void buf_add(buf_t *b, const void *p, size_t n) {
  if (buf_need(b, n) != 0) return;
  if (n) std::memcpy(b->data + b->len, p, n);
  b->len += n;
  b->data[b->len] = '\0';
}

void buf_puts(buf_t *b, const char *s) {
  if (s) buf_add(b, s, std::strlen(s));
}

void buf_putc(buf_t *b, int c) {
  if (buf_need(b, 1) != 0) return;
  b->data[b->len++] = static_cast<char>(c);
  b->data[b->len] = '\0';
}

void buf_printf(buf_t *b, const char *fmt, ...) {
  char scratch[512];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(scratch, sizeof scratch, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  const auto len = static_cast<size_t>(n);
  if (len < sizeof scratch) {
    buf_add(b, scratch, len);
    return;
  }
  // Too long for the scratch area: format a second time straight into the buffer.
  if (buf_need(b, len) != 0) return;
  va_start(ap, fmt);
  std::vsnprintf(b->data + b->len, len + 1, fmt, ap);
  va_end(ap);
  b->len += len;
}

const char *buf_str(const buf_t *b) { return b->data ? b->data : ""; }

void buf_free(buf_t *b) {
  std::free(b->data);
  buf_init(b);
}

void json_strn(buf_t *b, const char *s, size_t len) {
  buf_putc(b, '"');
  for (size_t i = 0; s && i < len;) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const size_t n = utf8_sequence(s + i, len - i);
      if (n) buf_add(b, s + i, n);
      else buf_add(b, "\xef\xbf\xbd", 3);  // U+FFFD for a byte that starts no character
      i += n ? n : 1;
      continue;
    }
    switch (c) {
      case '"': buf_add(b, "\\\"", 2); break;
      case '\\': buf_add(b, "\\\\", 2); break;
      case '\n': buf_add(b, "\\n", 2); break;
      case '\r': buf_add(b, "\\r", 2); break;
      case '\t': buf_add(b, "\\t", 2); break;
      default:
        if (c < 0x20)
          buf_printf(b, "\\u%04x", c);
        else
          buf_putc(b, c);
    }
    ++i;
  }
  buf_putc(b, '"');
}

void json_str(buf_t *b, const char *s) { json_strn(b, s, s ? std::strlen(s) : 0); }
