// The text buffer and the JSON string-literal writer with which every
// hand-assembled JSON text (envelopes, JSON-RPC replies, CGI answers) is
// built. Growth doubles from 256 bytes; an append that cannot get memory is
// dropped whole, the text held stays terminated and the buffer stays failed.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/buf.h"
#include "text/utf8.h"

void buf_init(buf_t *b) { *b = buf_t{nullptr, 0, 0, false}; }

bool buf_ok(const buf_t *b) { return !b->failed; }

void buf_fail(buf_t *b) { b->failed = true; }

void buf_clear(buf_t *b) {
  b->len = 0;
  if (b->data) b->data[0] = '\0';
}

namespace {

int grow(buf_t *b, size_t n) {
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

}  // namespace

int buf_need(buf_t *b, size_t n) {
  if (b->failed) return -1;
  if (grow(b, n) == 0) return 0;
  b->failed = true;
  return -1;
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
  if (n < 0) {
    buf_fail(b);
    return;
  }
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

namespace {

// Bytes that go out as they are: printable ASCII other than '"' and '\\'.
bool plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// The high bit of each byte of w that is not plain. Each test has the form
// (x - kOnes * n) & ~x, which flags the bytes of x below n; a borrow can only
// add false flags above a true one, so the lowest flag is always exact.
uint64_t special_bytes(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  const uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
  const uint64_t control = (w - kOnes * 0x20) & ~w;
  const uint64_t is_quote = (quote - kOnes) & ~quote, is_backslash = (backslash - kOnes) & ~backslash;
  return (control | is_quote | is_backslash | w) & kHigh;
}

// The end of the run of plain bytes that starts at s[i]: eight bytes at a
// time where the first flagged byte of a word is found by its bit position.
size_t plain_run(const char *s, size_t len, size_t i) {
  if constexpr (std::endian::native == std::endian::little) {
    for (uint64_t w; i + 8 <= len; i += 8) {
      std::memcpy(&w, s + i, 8);
      if (const uint64_t special = special_bytes(w)) return i + static_cast<size_t>(std::countr_zero(special)) / 8;
    }
  }
  while (i < len && plain(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// Writes the escaped form of the byte or character at s[i] to out; returns
// how many bytes of s it took and sets *written.
size_t escape_one(const char *s, size_t len, size_t i, char *out, size_t *written) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c >= 0x80) {
    const size_t n = utf8_sequence(s + i, len - i);
    if (n) {
      std::memcpy(out, s + i, n);
      *written = n;
      return n;
    }
    std::memcpy(out, "\xef\xbf\xbd", 3);  // U+FFFD for a byte that starts no character
    *written = 3;
    return 1;
  }
  out[0] = '\\';
  *written = 2;
  switch (c) {
    case '"': out[1] = '"'; break;
    case '\\': out[1] = '\\'; break;
    case '\n': out[1] = 'n'; break;
    case '\r': out[1] = 'r'; break;
    case '\t': out[1] = 't'; break;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      const char u[5] = {'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      std::memcpy(out + 1, u, sizeof u);
      *written = 6;
    }
  }
  return 1;
}

// The exact length of the escaped form, quotes included.
size_t escaped_length(const char *s, size_t len) {
  size_t total = 2, used = 0, written = 0;
  char scratch[6];
  for (size_t i = 0; i < len; i += used) {
    const size_t run = plain_run(s, len, i);
    total += run - i;
    i = run;
    if (i == len) break;
    used = escape_one(s, len, i, scratch, &written);
    total += written;
  }
  return total;
}

}  // namespace

void json_strn(buf_t *b, const char *s, size_t len) {
  if (!s) len = 0;
  // The buffer grows once: by the worst case (6 bytes for each input byte)
  // for short texts, by the exact length for long ones. An append that cannot
  // get memory is dropped whole.
  const size_t room = len <= 4096 ? len * 6 + 2 : escaped_length(s, len);
  if (buf_need(b, room) != 0) return;
  char *out = b->data + b->len;
  *out++ = '"';
  for (size_t i = 0; i < len;) {
    if (std::endian::native == std::endian::little && i + 8 <= len) {
      // Eight bytes copied at once; only the plain ones before the first
      // special byte count. At least as many output bytes remain to be
      // written as input bytes remain, so the copy stays inside the room.
      uint64_t w;
      std::memcpy(&w, s + i, 8);
      std::memcpy(out, &w, 8);
      const uint64_t special = special_bytes(w);
      const size_t plain_bytes = special ? static_cast<size_t>(std::countr_zero(special)) / 8 : 8;
      out += plain_bytes;
      i += plain_bytes;
      if (plain_bytes == 8) continue;
    } else if (plain(static_cast<unsigned char>(s[i]))) {
      *out++ = s[i++];
      continue;
    }
    const char c = s[i];
    if (c == '"' || c == '\\') {  // the common escapes, written here
      out[0] = '\\';
      out[1] = c;
      out += 2;
      ++i;
      continue;
    }
    size_t written = 0;
    i += escape_one(s, len, i, out, &written);
    out += written;
  }
  *out++ = '"';
  b->len = static_cast<size_t>(out - b->data);
  b->data[b->len] = '\0';
}

void json_str(buf_t *b, const char *s) { json_strn(b, s, s ? std::strlen(s) : 0); }
