// The program's name and version, as every face reports them.
#pragma once

constexpr const char *PROGRAM_NAME = "plugin_time";
constexpr const char *PROGRAM_VERSION = "1.0.2";
