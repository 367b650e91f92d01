// UTF-8 at the program's edges: text is cut only between characters, and a
// reply never carries a byte sequence that is not UTF-8.
#include "text/utf8.h"

size_t utf8_sequence(const char *s, size_t len) {
  const auto *p = reinterpret_cast<const unsigned char *>(s);
  if (len == 0) return 0;
  if (p[0] < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xbf;  // range of the second byte
  if (p[0] >= 0xc2 && p[0] <= 0xdf) n = 2;
  else if (p[0] >= 0xe0 && p[0] <= 0xef) n = 3, lo = p[0] == 0xe0 ? 0xa0 : 0x80, hi = p[0] == 0xed ? 0x9f : 0xbf;
  else if (p[0] >= 0xf0 && p[0] <= 0xf4) n = 4, lo = p[0] == 0xf0 ? 0x90 : 0x80, hi = p[0] == 0xf4 ? 0x8f : 0xbf;
  else return 0;  // a continuation byte, an overlong lead, or beyond U+10FFFF
  if (len < n || p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if ((p[i] & 0xc0) != 0x80) return 0;
  return n;
}

bool utf8_valid(const char *s, size_t len) {
  for (size_t i = 0; i < len;) {
    const size_t n = utf8_sequence(s + i, len - i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

size_t utf8_cut(const char *s, size_t len, size_t max) {
  if (len <= max) return len;
  // s[max] would be the first byte left out: while it continues a character,
  // that character must go too (at most three steps back).
  size_t n = max;
  for (int back = 0; n > 0 && back < 3 && (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80; ++back) --n;
  return (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80 ? max : n;
}
