// UTC offsets as people write them: "+05:30", "+0545", "UTC+2", "GMT-3",
// "utc-09:30", "+5", "UTC − 3". Signs count east of UTC ("GMT-3" is three
// hours behind), unlike the tz database's Etc/GMT-3.
#pragma once

#include <string_view>

// The furthest offset any clock is set to: fourteen hours either way.
constexpr int OFFSET_TEXT_LIMIT = 14 * 3600;

enum class offset_text { none, valid, out_of_range };

// Reads text as an offset: an optional UTC, GMT or UT (any case), a sign
// (+, - or U+2212), then hours H or HH, optionally followed by :MM, or HHMM
// or HMM, with spaces allowed around the sign and at either end. valid
// writes the offset (seconds east) to seconds; out_of_range is an offset
// of that shape past ±14:00 or with minutes past 59; none is anything else.
offset_text offset_text_read(std::string_view text, int *seconds);
