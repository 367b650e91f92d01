// The closest names to a key that fits none: an edit distance (letters
// inserted, deleted, changed or swapped with their neighbour) against every
// name and city of the data, within a bound that grows with the key's length.
#pragma once

#include <string_view>

// The most edits a key of len bytes may be from a name suggested for it.
constexpr int suggest_bound(size_t len) { return len <= 4 ? 1 : len <= 8 ? 2 : 3; }

// Edit distance of a and b (optimal string alignment) when it is at most
// bound, else bound + 1. Keys longer than NAME_FOLD_MAX count as too far.
int suggest_distance(std::string_view a, std::string_view b, int bound);

// Writes the directory indexes of up to max zones whose names or cities are
// closest to key (a folded key), closest first, one per zone of
// zone1970.tab; returns how many.
int suggest_zones(std::string_view key, int *zones, int max);
