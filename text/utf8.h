// UTF-8 checks and cuts that keep texts whole.
#pragma once

#include <cstddef>

// Length of the valid UTF-8 character at s (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when none starts there.
size_t utf8_sequence(const char *s, size_t len);
bool utf8_valid(const char *s, size_t len);
// The longest prefix of s (len bytes) of at most max bytes that does not end
// inside a character.
size_t utf8_cut(const char *s, size_t len, size_t max);
