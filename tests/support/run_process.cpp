// Runs the executable under test as a host would: pipes, a fixed
// environment, exit status, and what it wrote to each stream.
#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "yyjson.h"

// Every JSON line the program writes must read as JSON under a strict reader
// (RFC 8259, UTF-8 validated): MCP replies, one-shot JSON, CGI JSON bodies.
void expect_json_lines(const std::vector<std::string> &args, const std::string &out) {
  // The first option the program knows decides the run, as it does there.
  static const char *const kOptions[] = {"--meta", "--mcp", "--version", "--schema", "--win-tz", "--help"};
  const auto first = std::find_if(args.begin(), args.end(), [](const std::string &a) {
    return std::find(std::begin(kOptions), std::end(kOptions), a) != std::end(kOptions);
  });
  const std::string mode = first == args.end() ? "" : *first;
  std::string body;
  if (mode == "--mcp" || mode == "--meta" || mode == "--schema") {
    body = out;
  } else if (mode.empty() && out.find("Content-Type: application/json") != std::string::npos) {
    const size_t head_end = out.find("\r\n\r\n");
    if (head_end != std::string::npos) body = out.substr(head_end + 4);
  }
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    const std::string line = body.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    yyjson_read_err err{};
    yyjson_doc *doc = yyjson_read_opts(const_cast<char *>(line.data()), line.size(), 0, nullptr, &err);
    if (!doc) ADD_FAILURE() << "not strict JSON (" << err.msg << " at " << err.pos << "): " << line.substr(0, 300);
    yyjson_doc_free(doc);
  }
}

// The child starts with SIGPIPE at its default, as under a host (this
// process ignores it so that a child that quits early cannot end it).
pid_t start_child(const std::string &exe, const std::vector<std::string> &args, const Env &env,
                  std::initializer_list<int> stdio, std::initializer_list<int> close_in_child) {
  std::vector<std::string> env_strings;
  for (const auto &[k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char *> argv{const_cast<char *>(exe.c_str())}, envp;
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  for (auto &e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    int target = 0;
    for (int fd : stdio) dup2(fd, target++);
    for (int fd : stdio) if (fd > 2) close(fd);
    for (int fd : close_in_child) if (fd > 2) close(fd);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

int wait_exit(pid_t pid) {
  int status = 0;
  for (int waited = 0; waited < 30000; waited += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

namespace {

// The child runs of the current test, so that a failure shows how each one
// ended: its exit status and standard error, which an expected-output
// comparison alone would not show.
struct ChildRecord {
  std::string what;
  int status;
  std::string err;
};
std::vector<ChildRecord> g_children;

class ChildReporter : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo &) override { g_children.clear(); }
  void OnTestPartResult(const testing::TestPartResult &result) override {
    if (!result.failed()) return;
    std::fprintf(stderr, "  the test's child runs so far (%zu):\n", g_children.size());
    for (const ChildRecord &c : g_children)
      std::fprintf(stderr, "    %s: exit status %d%s%s\n", c.what.c_str(), c.status, c.err.empty() ? "" : ", stderr: ",
                   c.err.substr(0, 500).c_str());
  }
};

// Installed before main runs the tests (gtest_main takes the default listeners).
const bool g_reporter_installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ChildReporter);
  return true;
}();

void record_child(const std::string &exe, const std::vector<std::string> &args, int status, const std::string &err) {
  std::string what = exe;
  for (const auto &a : args) what.append(1, ' ').append(a, 0, 40);
  g_children.push_back({what, status, err});
  if (g_children.size() > 20) g_children.erase(g_children.begin());
}

}  // namespace

int run_with_closed_stdout(const std::string &exe, const std::vector<std::string> &args, const Env &env,
                           const std::string &input) {
  int in[2], out[2];
  if (pipe(in)) return -1;
  if (pipe(out)) return close(in[0]), close(in[1]), -1;
  signal(SIGPIPE, SIG_IGN);
  close(out[0]);  // the reader is gone before the first reply
  const int devnull = open("/dev/null", O_WRONLY);
  const pid_t pid = start_child(exe, args, env, {in[0], out[1], devnull}, {in[1]});
  close(in[0]);
  close(out[1]);
  close(devnull);
  for (size_t at = 0; at < input.size();) {  // the child reads all of it, so this cannot block for long
    const ssize_t w = write(in[1], input.data() + at, input.size() - at);
    if (w <= 0) break;
    at += static_cast<size_t>(w);
  }
  close(in[1]);
  const int status = wait_exit(pid);
  record_child(exe, args, status, "(standard error not kept)");
  return status;
}

std::string plugin_time_exe() {
  const char *override_exe = std::getenv("PLUGIN_TIME_EXE");
  return override_exe && *override_exe ? override_exe : PLUGIN_TIME_EXE_DEFAULT;
}

ProcessResult run_process(const std::string &exe, const std::vector<std::string> &args,
                          const Env &env, const std::string &input) {
  ProcessResult result;
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) return result;
  signal(SIGPIPE, SIG_IGN);

  const pid_t pid = start_child(exe, args, env, {in[0], out[1], err[1]}, {in[1], out[0], err[0]});
  close(in[0]);
  close(out[1]);
  close(err[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  // Write and read at once, so a large input and a large reply never
  // deadlock. The run ends when the child has exited and its pipes are
  // drained: a helper it left behind (Wine's system processes) may hold the
  // pipes open for much longer.
  size_t written = 0;
  if (input.empty()) close(in[1]), in[1] = -1;
  for (int fd : {out[0], err[0]}) fcntl(fd, F_SETFL, O_NONBLOCK);
  bool out_open = true, err_open = true, exited = false;
  int status = 0, idle_ms = 0;
  char chunk[65536];
  auto drain = [&](int fd, std::string &to, bool &open) {
    for (;;) {
      const ssize_t r = read(fd, chunk, sizeof chunk);
      if (r > 0) {
        to.append(chunk, static_cast<size_t>(r));
        continue;
      }
      if (r == 0) open = false;
      return;  // EOF, or nothing more for now
    }
  };
  while ((out_open || err_open) && idle_ms < 30000) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out[0], POLLIN, 0};
    if (err_open) fds[n++] = {err[0], POLLIN, 0};
    if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
    const int ready = poll(fds, static_cast<nfds_t>(n), 50);
    idle_ms = ready > 0 ? 0 : idle_ms + 50;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in[1]) {
        const ssize_t w = write(in[1], input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 || written == input.size()) close(in[1]), in[1] = -1;
      } else if (fds[i].fd == out[0]) {
        drain(out[0], result.out, out_open);
      } else {
        drain(err[0], result.err, err_open);
      }
    }
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) exited = true;
    if (exited) {
      if (out_open) drain(out[0], result.out, out_open);
      if (err_open) drain(err[0], result.err, err_open);
      break;
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  // Both pipes closed: give the child up to the same 30 s to exit.
  for (int waited = 0; !exited && waited < 30000 && idle_ms < 30000; waited += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid) exited = true;
    else usleep(10000);
  }
  if (!exited) {
    kill(pid, SIGKILL);  // a hang fails the test instead of blocking it
    waitpid(pid, &status, 0);
    result.status = -1;
    record_child(exe, args, -1, "(hung; killed) " + result.err);
    return result;
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  record_child(exe, args, result.status, result.err);
  expect_json_lines(args, result.out);
  return result;
}
