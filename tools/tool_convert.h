// The conversion tool (its name is the tool table's).
#pragma once

#include "tools/tool_def.h"

// Its arguments, in its table row's order.
enum convert_time_arg : int { CONVERT_SOURCE_ZONE, CONVERT_TIME, CONVERT_TARGET_ZONE };

void run_conversion(const tool_def &self, yyjson_val *args, tool_out *o);
