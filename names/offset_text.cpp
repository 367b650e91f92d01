// Reading UTC offsets (see offset_text.h).
#include "names/offset_text.h"

#include <cstddef>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool digit(char c) { return c >= '0' && c <= '9'; }

struct reader {
  std::string_view s;
  size_t i = 0;

  void spaces() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  bool word(std::string_view w) {
    // This subtraction cannot wrap, because i never passes s.size().
    if (s.size() - i < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
      if (lower(s[i + k]) != w[k]) return false;
    i += w.size();
    return true;
  }
  // +1, -1, or 0 for no sign.
  int sign() {
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) return s[i++] == '+' ? 1 : -1;
    // E2 88 92 is U+2212, the minus sign, in UTF-8.
    if (s.substr(i, 3) == "\xE2\x88\x92") {
      i += 3;
      return -1;
    }
    return 0;
  }
  // Up to max digits; their number is written to count.
  int number(int max, int *count) {
    int value = 0;
    *count = 0;
    while (i < s.size() && digit(s[i]) && *count < max) {
      value = value * 10 + (s[i++] - '0');
      ++*count;
    }
    return value;
  }
};

}  // namespace

offset_text offset_text_read(std::string_view text, int *seconds) {
  reader r{text};
  r.spaces();
  // "utc" is tried before "ut", because "ut" is a prefix of it; in the other order "utc+2" would
  // leave 'c' where the sign must be.
  if (!r.word("utc") && !r.word("gmt")) r.word("ut");
  r.spaces();
  const int sign = r.sign();
  // Without a sign the text is not an offset, so a bare "UTC" returns none.
  if (!sign) return offset_text::none;
  r.spaces();
  int count = 0;
  const int lead = r.number(4, &count);
  int hours = 0, minutes = 0;
  if (count == 0) return offset_text::none;
  // One or two digits are hours. With three or four digits the last two are minutes: "+0545" reads
  // 545 as 5 h 45 min.
  if (count <= 2) {
    hours = lead;
    if (r.i < text.size() && text[r.i] == ':') {
      ++r.i;
      minutes = r.number(2, &count);
      // The minutes after a colon must be exactly two digits, so "+5:3" is none.
      if (count != 2) return offset_text::none;
    }
  } else {
    hours = lead / 100;
    minutes = lead % 100;
  }
  r.spaces();
  // Trailing text, or a fifth digit, makes it none: "+12345" stops after four digits and leaves
  // the '5'.
  if (r.i != text.size()) return offset_text::none;
  if (minutes > 59) return offset_text::out_of_range;
  const int total = hours * 3600 + minutes * 60;
  // "+14:01" gives 50460 seconds, which is above 50400 and so out_of_range.
  if (total > OFFSET_TEXT_LIMIT) return offset_text::out_of_range;
  *seconds = sign * total;
  return offset_text::valid;
}
