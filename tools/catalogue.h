// The tool catalogue (the tools/list array).
// Functions that return text return heap memory released with free().
#pragma once

// The tools/list array as compact JSON text; null when it cannot be built whole.
char *tools_list_json();
