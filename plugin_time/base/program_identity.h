// The program's name and version, as every face reports them. The version
// is CMake's project version, handed in by the build as a string literal so
// that fixed reply texts can be put together at compile time.
#pragma once

#ifndef PLUGIN_TIME_VERSION
#error "PLUGIN_TIME_VERSION is defined by the build (the project version in CMakeLists.txt)"
#endif

constexpr const char *PROGRAM_NAME = "plugin_time";
constexpr const char *PROGRAM_VERSION = PLUGIN_TIME_VERSION;
