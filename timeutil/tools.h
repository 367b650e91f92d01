// The three time tools.
#pragma once

#include "tool_frame.h"

// Each fits tool_def's run type and fills o with a result or error.
void tool_get_current_time(yyjson_val *args, tool_out *o);
void tool_get_time_ago(yyjson_val *args, tool_out *o);
void tool_convert_time(yyjson_val *args, tool_out *o);
