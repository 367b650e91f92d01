// The text buffer (growth, refusal, a failed append that stays failed) and
// the JSON string writer against the escapes JSON needs.
#include <gtest/gtest.h>

#include <string>

#include "text/buf.h"
#include "text/utf8.h"

namespace {
// Copies exactly len bytes, so escaped NULs and other bytes past a terminator count, and a buffer
// that never allocated (data null) reads as the empty string.
std::string text_of(const buf_t &b) { return std::string(b.data ? b.data : "", b.len); }
}  // namespace

// A value-initialized buf_t has to work as an empty buffer with no setup call: it can be read,
// freed and appended to as it is.
TEST(Buf, ZeroFilledIsEmpty) {
  buf_t b{};
  EXPECT_STREQ(buf_str(&b), "");
  buf_free(&b);
  // Appending a null C string is a no-op, not a crash, and it does not make the first allocation.
  buf_puts(&b, nullptr);
  EXPECT_EQ(b.data, nullptr);  // a null string allocates nothing
  buf_add(&b, "", 0);
  ASSERT_NE(b.data, nullptr);  // count 0 still makes the first block
  EXPECT_EQ(b.cap, 256u);
  EXPECT_STREQ(b.data, "");
  buf_free(&b);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.cap, 0u);
}

// Capacity counts the terminating NUL, so 256 bytes of text need 257 and the buffer doubles to
// 512; 5000 bytes goes 256, 512, ..., 8192.
TEST(Buf, GrowthIs256TimesAPowerOfTwo) {
  struct Case {
    size_t first, cap;
  } cases[] = {{1, 256}, {255, 256}, {256, 512}, {300, 512}, {1000, 1024}, {5000, 8192}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first);
    buf_owner b;
    buf_add(&b, std::string(c.first, 'x').data(), c.first);
    EXPECT_EQ(b.cap, c.cap);
    EXPECT_EQ(b.len, c.first);
  }
  // Putting one byte after 254 leaves 255 bytes plus the NUL, which fits in 256; after 255 it
  // needs 257, so the block doubles, and the earlier text must survive the move.
  buf_owner at254, at255;
  buf_add(&at254, std::string(254, 'x').data(), 254);
  buf_putc(&at254, 'y');
  EXPECT_EQ(at254.cap, 256u);
  buf_add(&at255, std::string(255, 'x').data(), 255);
  buf_putc(&at255, 'y');
  EXPECT_EQ(at255.cap, 512u);
  EXPECT_EQ(text_of(at255), std::string(255, 'x') + "y");
}

TEST(Buf, RefusesImpossibleSizesKeepsItsTextAndStaysFailed) {
  buf_owner b;
  buf_puts(&b, "kept");
  EXPECT_TRUE(buf_ok(&b));
  // buf_need refuses a size that cannot be met and returns -1, leaving the text that is already
  // there untouched.
  EXPECT_EQ(buf_need(&b, SIZE_MAX), -1);
  // Just past half of SIZE_MAX, so doubling the capacity to reach it would wrap around.
  EXPECT_EQ(buf_need(&b, SIZE_MAX / 2 + 10), -1);
  EXPECT_EQ(text_of(b), "kept");
  // Once an append is lost, later ones are dropped too: the text never
  // reads as whole with a hole in it.
  EXPECT_FALSE(buf_ok(&b));
  // Every append path is checked here (string, byte, JSON string, printf), and each one must be
  // dropped while the buffer is marked failed.
  buf_puts(&b, " more");
  buf_putc(&b, '!');
  json_str(&b, "x");
  buf_printf(&b, "%d", 1);
  EXPECT_EQ(text_of(b), "kept");
  EXPECT_FALSE(buf_ok(&b));
  buf_free(&b);  // a freed buffer is whole and empty again
  EXPECT_TRUE(buf_ok(&b));
  buf_puts(&b, "new");
  EXPECT_EQ(text_of(b), "new");
}

// Text is already in the buffer, so printf must append after it rather than write from the start.
// The run lengths go from empty to well past the first block, so sometimes the output fits the
// space on hand and sometimes the buffer must grow first.
TEST(Buf, PrintfSingleAndTwoPass) {
  for (size_t n : {0u, 511u, 512u, 4000u}) {
    SCOPED_TRACE(n);
    buf_owner b;
    buf_puts(&b, "<");
    const std::string run(n, 'a');
    buf_printf(&b, "%s|%d", run.c_str(), 42);
    std::string want = "<";
    want.append(run).append("|42");
    EXPECT_EQ(text_of(b), want);
  }
}

TEST(JsonStr, EscapesOnlyWhatJsonNeeds) {
  struct Case {
    const char *in;
    const char *out;
  } cases[] = {
      {"", "\"\""},
      {"a/b", "\"a/b\""},
      {"\xc3\xa9", "\"\xc3\xa9\""},
      {"\x01", "\"\\u0001\""},
      {"\x08\x0c\x1b", "\"\\u0008\\u000c\\u001b\""},
      {"\x7f", "\"\x7f\""},
      {"\t\n\r", "\"\\t\\n\\r\""},
      {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in);
    buf_owner b;
    json_str(&b, c.in);
    EXPECT_EQ(text_of(b), c.out);
  }
  buf_owner null_text;
  // A null string is written as the empty JSON string "".
  json_str(&null_text, nullptr);
  EXPECT_EQ(text_of(null_text), "\"\"");
  buf_owner embedded;
  // json_str reads a C string, so it stops at the first NUL; json_strn below is the form that
  // takes a length.
  json_str(&embedded, "ab\0cd");
  EXPECT_EQ(text_of(embedded), "\"ab\"");
}

// utf8_cut gives the longest prefix of at most max bytes that ends on a character boundary. For
// example, "a\xc3\xa9" with max 2 gives 1, because the two-byte character would be split. When max
// is at least the length, the whole length comes back even for invalid text (e.g. "truncated
// sequence": 3 of 3).
TEST(Utf8, ValidityAndCutsBetweenCharacters) {
  struct Case {
    const char *label;
    std::string text;
    bool valid;
    size_t max, cut;
  } cases[] = {
      {"ASCII", "abc", true, 2, 2},
      {"two-byte kept whole", "a\xc3\xa9", true, 3, 3},
      {"two-byte split", "a\xc3\xa9", true, 2, 1},
      {"three-byte split after one", "\xe2\x82\xac", true, 1, 0},
      {"three-byte split after two", "x\xe2\x82\xac", true, 3, 1},
      {"four-byte split", "\xf0\x9f\x98\x80z", true, 3, 0},
      {"four-byte whole", "\xf0\x9f\x98\x80z", true, 4, 4},
      {"lone continuation", "a\x80", false, 5, 2},
      {"0xff", "\xff", false, 5, 1},
      {"overlong slash", "\xc0\xaf", false, 5, 2},
      {"surrogate", "\xed\xa0\x80", false, 5, 3},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false, 9, 4},
      {"truncated sequence", "a\xe2\x82", false, 9, 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(utf8_valid(c.text.data(), c.text.size()), c.valid);
    EXPECT_EQ(utf8_cut(c.text.data(), c.text.size(), c.max), c.cut);
  }
}

TEST(JsonStr, WritesEveryByteAndOnlyValidUtf8) {
  buf_owner b;
  json_strn(&b, "a\0b\xc3\xa9\xff\xc3", 7);
  EXPECT_EQ(text_of(b), "\"a\\u0000b\xc3\xa9\xef\xbf\xbd\xef\xbf\xbd\"");
}
