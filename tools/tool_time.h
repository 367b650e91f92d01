// The current-time and time-ago tools (their names are the tool table's).
#pragma once

#include "tools/tool_def.h"

// Their arguments, in their table rows' order.
enum current_time_arg : int { CURRENT_TIME_ZONE };
enum time_ago_arg : int { TIME_AGO_ZONE, TIME_AGO_DAYS, TIME_AGO_HOURS, TIME_AGO_MINUTES, TIME_AGO_SECONDS };

void run_current_time(const tool_def &self, yyjson_val *args, tool_out *o);
void run_time_ago(const tool_def &self, yyjson_val *args, tool_out *o);
