// The current instant, from KD_TIME_NOW or the system clock.
#pragma once

#include <cstdint>

// The current instant: KD_TIME_NOW when it holds a valid
// "YYYY-MM-DDTHH:MM:SS[Z|z|+...|-...]" (always read as UTC), else the system clock.
int64_t time_now_utc();
// Parses a KD_TIME_NOW value; false (out untouched) when it is not valid.
bool time_parse_now(const char *text, int64_t *out);
