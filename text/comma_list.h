// Comma-separated lists of names, as operators write them in a setting
// ("a.example, b.example"): entries trimmed of spaces and tabs, empty ones
// skipped.
#pragma once

#include <string_view>

inline std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether match(entry) holds for some entry of list.
template <class Match>
bool comma_list_has(std::string_view list, Match match) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view entry = trimmed(list.substr(0, comma));
    if (!entry.empty() && match(entry)) return true;
    list = comma == list.npos ? std::string_view() : list.substr(comma + 1);
  }
  return false;
}
