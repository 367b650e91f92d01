// What the program says of itself in many replies, from its own constants:
// its version (CMake's project version, handed to the tests as to the
// program) and the number of zones in its tables.
#pragma once

#include <string>

#include "tz/tz.h"

#ifndef PLUGIN_TIME_VERSION
#error "PLUGIN_TIME_VERSION is defined by the build"
#endif

inline const std::string kVersion = PLUGIN_TIME_VERSION;
inline const std::string kZoneCount = std::to_string(tz_count());
