// The tools of the 2026-07-28 era: the same three tools as the table's, and
// a time span, taking zone names, times and dates as people write them.
#pragma once

#include "tools/tool_def.h"

// Argument positions in each modern tool's arguments.
enum modern_current_arg { MODERN_CURRENT_ZONE };
enum modern_convert_arg { MODERN_CONVERT_SOURCE_ZONE, MODERN_CONVERT_TIME, MODERN_CONVERT_TARGET_ZONE, MODERN_CONVERT_DATE };
enum modern_ago_arg { MODERN_AGO_ZONE, MODERN_AGO_DAYS, MODERN_AGO_HOURS, MODERN_AGO_MINUTES, MODERN_AGO_SECONDS };
enum modern_span_arg { MODERN_SPAN_FROM, MODERN_SPAN_TO, MODERN_SPAN_ZONE };

void run_modern_current_time(const tool_def &self, yyjson_val *args, tool_out *o);
void run_modern_conversion(const tool_def &self, yyjson_val *args, tool_out *o);
void run_modern_time_ago(const tool_def &self, yyjson_val *args, tool_out *o);
void run_modern_time_span(const tool_def &self, yyjson_val *args, tool_out *o);

// False after recording an error that names each argument the tool does not
// take and lists the ones it does: an argument a tool would ignore must not
// let it answer as if all were well.
bool only_known_args(const tool_def &self, yyjson_val *args, tool_out *o);
