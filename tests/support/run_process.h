// Runs the real executable as a host would: argument list, a complete
// environment, bytes on standard input; collects standard output, standard
// error and the exit status.
#pragma once

#include <sys/types.h>

#include <initializer_list>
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

// Forks and runs exe with its standard streams on the given descriptors (in
// order 0, 1, 2); the child closes those and close_in_child.
pid_t start_child(const std::string &exe, const std::vector<std::string> &args, const Env &env,
                  std::initializer_list<int> stdio, std::initializer_list<int> close_in_child);
// Waits up to 30 s for pid; its exit status, or -1 (killed by a signal, or hung and killed).
int wait_exit(pid_t pid);
// Fails the test unless every JSON line in out (the JSON body of a CGI reply
// when args name no mode) reads as strict JSON.
void expect_json_lines(const std::vector<std::string> &args, const std::string &out);

// Path of the plugin_time executable under test.
std::string plugin_time_exe();
