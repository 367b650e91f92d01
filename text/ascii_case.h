// Comparing ASCII text without regard to letter case, as HTTP compares
// scheme names, host names and media types.
#pragma once

#include <cctype>
#include <string_view>

inline bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
