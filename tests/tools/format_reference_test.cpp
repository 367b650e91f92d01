// The hand-written formatting of replies against other writers of the same
// texts: offsets and instants against printf (the date from the C library's
// gmtime_r), differences against std::to_chars (shortest-exact decimal
// conversion, no printf involved), JSON strings against a bytewise escape
// with a UTF-8 reader of its own, for every offset, instant, difference and
// text tried.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "text/buf.h"
#include "tools/format.h"

namespace {

std::string printf_offset(int offset) {
  char out[32];
  const int64_t a = offset >= 0 ? offset : -static_cast<int64_t>(offset);
  std::snprintf(out, sizeof out, "%c%02d:%02d", offset >= 0 ? '+' : '-', static_cast<int>(a / 3600),
                static_cast<int>((a % 3600) / 60));
  return out;
}

std::string printf_iso(int64_t t, int offset) {
  const time_t local = static_cast<time_t>(t + offset);
  struct tm tm {};
  gmtime_r(&local, &tm);
  char out[96];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d%s", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, printf_offset(offset).c_str());
  return out;
}

// b - a in hours with its sign: one decimal for whole hours, else two with
// trailing zeros and a bare point dropped ("+5.5h", "+5.75h", "-2.0h").
std::string to_chars_diff(int a, int b) {
  const int64_t d = static_cast<int64_t>(b) - a;
  const double x = static_cast<double>(d) / 3600.0;
  char out[48];
  const bool whole_hours = d % 3600 == 0;
  const auto r = std::to_chars(out, out + sizeof out, x, std::chars_format::fixed, whole_hours ? 1 : 2);
  std::string text(out, r.ptr);
  if (!whole_hours) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return (text[0] == '-' ? "" : "+") + text + "h";
}

}  // namespace

TEST(FormatReference, OffsetsAndDifferencesAsOtherWritersWriteThem) {
  for (int off = -26 * 3600; off <= 26 * 3600; off += 60) {
    char text[32];
    time_offset_str(off, text, sizeof text);
    ASSERT_EQ(text, printf_offset(off)) << off;
  }
  for (int d = -50 * 3600; d <= 50 * 3600; d += 60) {
    char text[48];
    time_diff_str(0, d, text, sizeof text);
    ASSERT_EQ(text, to_chars_diff(0, d)) << d;
  }
  for (int d : {1, 7, 18, 59, -18, 3599, 5399, -5401, 90001}) {  // seconds that are no whole minute
    char text[48];
    time_diff_str(0, d, text, sizeof text);
    EXPECT_EQ(text, to_chars_diff(0, d)) << d;
  }
  char small[4];
  EXPECT_EQ(time_offset_str(19800, small, sizeof small), 6);  // snprintf's count, text cut
  EXPECT_STREQ(small, "+05");
}

TEST(FormatReference, InstantsAsPrintfWritesThem) {
  std::mt19937_64 rng(20261212);
  std::uniform_int_distribution<int64_t> instant(-80000000000LL, 300000000000LL);  // years about -565 to 11476
  std::uniform_int_distribution<int> offset(-26 * 3600, 26 * 3600);
  for (int i = 0; i < 200000; ++i) {
    const int64_t t = instant(rng);
    const int off = offset(rng);
    char text[64];
    time_iso(t, off, text, sizeof text);
    ASSERT_EQ(text, printf_iso(t, off)) << t << " " << off;
  }
}

namespace {

// The length of the UTF-8 character at s, decoded and judged by its value
// (RFC 3629: no overlong form, no surrogate, nothing past U+10FFFF); 0 when
// none starts there.
size_t reference_utf8(const unsigned char *s, size_t n) {
  size_t len;
  uint32_t least;
  if (s[0] < 0x80) return 1;
  if ((s[0] & 0xE0) == 0xC0) len = 2, least = 0x80;
  else if ((s[0] & 0xF0) == 0xE0) len = 3, least = 0x800;
  else if ((s[0] & 0xF8) == 0xF0) len = 4, least = 0x10000;
  else return 0;
  if (n < len) return 0;
  uint32_t cp = s[0] & (0x7Fu >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (s[i] & 0x3Fu);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// JSON string escaping written the plain way, one byte at a time.
std::string reference_escape(const std::string &s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const size_t n = reference_utf8(reinterpret_cast<const unsigned char *>(s.data()) + i, s.size() - i);
      out += n ? s.substr(i, n) : "\xef\xbf\xbd";
      i += n ? n : 1;
      continue;
    }
    char u[8];
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20) std::snprintf(u, sizeof u, "\\u%04x", c), out += u;
    else out += static_cast<char>(c);
    ++i;
  }
  return out + "\"";
}

}  // namespace

TEST(FormatReference, JsonStringsAsTheBytewiseEscapeWritesThem) {
  std::mt19937 rng(7);
  const std::string alphabet = std::string("ab\"\\/\n\r\t\x01\x1f\x7f", 12) + "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xff\x80\xc0";
  for (int i = 0; i < 20100; ++i) {
    std::string s;
    const int n = static_cast<int>(i < 20000 ? rng() % 40 : 4000 + rng() % 8000);  // long ones are counted first
    for (int k = 0; k < n; ++k) s += alphabet[rng() % alphabet.size()];
    buf_owner b;
    json_strn(&b, s.data(), s.size());
    ASSERT_EQ(std::string(b.data, b.len), reference_escape(s)) << i;
  }
  // Each byte value at each place of a plain 24-byte text: the word-wide test
  // of plain bytes must notice every one that needs escaping.
  for (int c = 0; c < 256; ++c)
    for (size_t at = 0; at < 24; ++at) {
      std::string s(24, 'k');
      s[at] = static_cast<char>(c);
      buf_owner b;
      json_strn(&b, s.data(), s.size());
      ASSERT_EQ(std::string(b.data, b.len), reference_escape(s)) << c << " at " << at;
    }
}
