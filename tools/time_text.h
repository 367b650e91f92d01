// Times and dates as people and models write them, read strictly: anything
// that is not one of the forms is refused, never guessed at.
#pragma once

#include <cstdint>
#include <string_view>

// The accepted forms of a time of day, for messages and descriptions.
constexpr const char *TIME_OF_DAY_FORMS = "H:MM, HH:MM, HH:MM:SS, or a 12-hour time such as 9:30pm or 12:00 AM";

// A time of day: H:MM, HH:MM or HH:MM:SS on the 24-hour clock, or the same
// (hour 1 to 12) followed by am or pm in any case, with or without a space
// and dots (9:30pm, 9:30 PM, 12:00 a.m.). Seconds since midnight.
bool read_time_of_day(std::string_view text, int *seconds);

// The accepted form of a date, for messages.
constexpr const char *DATE_FORM = "YYYY-MM-DD, a day of a year from 1 to 9999";

// A calendar date YYYY-MM-DD, year 1 to 9999, a day the month has.
struct civil_date {
  int year = 0, month = 0, day = 0;
};
bool read_date(std::string_view text, civil_date *date);

// An ISO 8601 date-time: YYYY-MM-DD, then T or a space, then a time of day
// (HH:MM or HH:MM:SS, with a fraction of a second that is ignored), then
// optionally Z or an offset (+HH:MM, +HHMM, +HH).
struct date_time_text {
  int64_t wall = 0;       // the reading, in seconds since 1970-01-01T00:00:00 counted as UTC
  bool has_offset = false;
  int offset = 0;         // seconds east of UTC, when has_offset
};
bool read_date_time(std::string_view text, date_time_text *out);
