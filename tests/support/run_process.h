// Runs the real executable as a host would: argument list, a complete
// environment, bytes on standard input; collects standard output, standard
// error and the exit status.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the process did not exit normally
};

using Env = std::map<std::string, std::string>;

// env replaces the whole environment (a host controls exactly what it passes).
ProcessResult run_process(const std::string &exe, const std::vector<std::string> &args,
                          const Env &env = {}, const std::string &input = {});

// Runs exe with input on standard input and a standard output whose reader
// has already gone, as when a host quits without reading the reply. Returns
// the exit status, or -1 when the process was ended by a signal or hung.
int run_with_closed_stdout(const std::string &exe, const std::vector<std::string> &args, const Env &env,
                           const std::string &input);

// Path of the plugin_time executable under test.
std::string plugin_time_exe();
