// Folding a name to its key (see name_fold.h).
#include "names/name_fold.h"

namespace {

// Base letters of U+00C0 to U+00FF and of U+0100 to U+017F; '?' marks a
// letter that folds to two ('*' one that does not fold: the multiplication
// and division signs).
constexpr char LATIN1[] =
    "aaaaaa?ceeeeiiii"
    "dnooooo*ouuuuy??"
    "aaaaaa?ceeeeiiii"
    "dnooooo*ouuuuy?y";
// Indexed by code point minus 0x100, one row per 16 code points, U+0100 to U+017F; the '?' cells
// are U+0132/0133 and U+0152/0153, which two_letters spells out.
constexpr char LATIN_EXT_A[] =
    "aaaaaaccccccccdd"
    "ddeeeeeeeeeegggg"
    "gggghhhhiiiiiiii"
    "ii??jjkkklllllll"
    "lllnnnnnnnnnoooo"
    "oo??rrrrrrssssss"
    "ssttttttuuuuuuuu"
    "uuuuwwyyyzzzzzzs";

// Only the code points marked '?' in the tables need an entry here; nullptr tells the caller to
// use the table's single letter.
const char *two_letters(unsigned cp) {
  switch (cp) {
    case 0xC6: case 0xE6: return "ae";
    case 0xDE: case 0xFE: return "th";
    case 0xDF: return "ss";
    case 0x132: case 0x133: return "ij";
    case 0x152: case 0x153: return "oe";
    default: return nullptr;
  }
}

bool is_separator(unsigned char c) { return c == ' ' || c == '_' || c == '-' || c == ',' || c == '\t'; }

// Collects the key into out. A separator is held back as pending_sep and written only before the
// next letter, so separators at either end never appear and a run of them becomes one '_'.
struct fold_out {
  char *out;
  size_t len = 0;
  bool pending_sep = false;
  bool overflow = false;

  void put(char c) {
    // The '_' is skipped when nothing is written yet or a '/' is on either side: "Sao - Paulo"
    // gives "sao_paulo", "America / Lima" gives "america/lima".
    if (pending_sep && len > 0 && out[len - 1] != '/' && c != '/') push('_');
    pending_sep = false;
    push(c);
  }
  void push(char c) {
    // The byte is not written once the key is full; overflow also stops name_fold's loop.
    if (len >= NAME_FOLD_MAX) {
      overflow = true;
      return;
    }
    out[len++] = c;
  }
};

}  // namespace

int name_fold(std::string_view text, char *out) {
  // Clearing out first leaves an empty string behind every early -1 return.
  out[0] = '\0';
  if (text.size() > NAME_FOLD_INPUT_MAX) return -1;
  fold_out f{out};
  const size_t n = text.size();
  for (size_t i = 0; i < n && !f.overflow; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t') return -1;
    if (c == 0x7F) return -1;
    if (is_separator(c)) {
      f.pending_sep = true;
      continue;
    }
    // Dropped without clearing pending_sep, so "St. John" folds to "st_john".
    if (c == '.' || c == '\'') continue;
    if (c < 0x80) {
      f.put(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c));
      continue;
    }
    // Two-byte UTF-8 sequences of the Latin ranges, the no-break space, and
    // the typographic apostrophes (U+2018, U+2019), which are dropped.
    if (c >= 0xC2 && c <= 0xC5 && i + 1 < n) {
      const auto c2 = static_cast<unsigned char>(text[i + 1]);
      if ((c2 & 0xC0) == 0x80) {
        // Decodes two bytes to a code point: "é" is C3 A9, giving 0xE9, and LATIN1[0x29] is 'e'.
        const unsigned cp = ((c & 0x1Fu) << 6) | (c2 & 0x3Fu);
        if (cp == 0xA0) {
          f.pending_sep = true;
          ++i;
          continue;
        }
        if (cp >= 0xC0) {
          const char base = cp < 0x100 ? LATIN1[cp - 0xC0] : LATIN_EXT_A[cp - 0x100];
          // × and ÷, and code points U+0080 to U+00BF other than U+00A0, fall through and are kept
          // as raw bytes.
          if (base != '*') {
            if (const char *two = two_letters(cp)) {
              f.put(two[0]);
              f.put(two[1]);
            } else {
              f.put(base);
            }
            ++i;
            continue;
          }
        }
      }
    }
    // E2 80 98 and E2 80 99 are the UTF-8 forms of U+2018 and U+2019.
    if (c == 0xE2 && i + 2 < n && static_cast<unsigned char>(text[i + 1]) == 0x80) {
      const auto c3 = static_cast<unsigned char>(text[i + 2]);
      if (c3 == 0x98 || c3 == 0x99) {
        i += 2;
        continue;
      }
    }
    f.put(static_cast<char>(c));
  }
  if (f.overflow || f.len == 0) {
    out[0] = '\0';
    return -1;
  }
  out[f.len] = '\0';
  return static_cast<int>(f.len);
}

// Bits 0–25 stand for a–z, bit 26 for any digit, 27 for '/', 28 for '_' and 29 for every other
// byte.
uint32_t name_fold_mask(std::string_view key) {
  uint32_t mask = 0;
  for (const char ch : key) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
      mask |= 1u << (c - 'a');
    else if (c >= '0' && c <= '9')
      mask |= 1u << 26;
    else if (c == '/')
      mask |= 1u << 27;
    else if (c == '_')
      mask |= 1u << 28;
    else
      mask |= 1u << 29;
  }
  return mask;
}
