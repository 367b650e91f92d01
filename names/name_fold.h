// The spelling-blind form of a name, the key the resolver looks names up by:
// "São Paulo", "sao_paulo" and "SAO-PAULO" all fold to "sao_paulo". Shared by
// the resolver and the generator of its data, so both make the same keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The longest key: nothing longer is ever looked up (every name, city and id
// of the data folds to fewer bytes; the generator checks).
constexpr size_t NAME_FOLD_MAX = 64;
// Text longer than this is not folded at all.
constexpr size_t NAME_FOLD_INPUT_MAX = 4 * NAME_FOLD_MAX;

// Writes the key of text into out (NAME_FOLD_MAX + 1 bytes, NUL-terminated)
// and returns its length; -1 when text has none: empty once folded, over
// NAME_FOLD_INPUT_MAX bytes, a key over NAME_FOLD_MAX, or a control byte.
// ASCII letters become lower case; Latin letters with accents (U+00C0 to
// U+017F) their base letters ("ß" is "ss", "æ" "ae"); runs of spaces,
// underscores, hyphens and commas one "_" (none at either end or beside a
// "/"); full stops and apostrophes are dropped. Other bytes stay as they are.
int name_fold(std::string_view text, char *out);

// Which of the letters a-z, the digits, "/" and "_" and other bytes a key
// holds, one bit each: half the bits two keys differ in is a lower bound on
// their edit distance.
uint32_t name_fold_mask(std::string_view key);
