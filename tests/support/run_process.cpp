#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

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

  std::vector<std::string> env_strings;
  for (const auto &[k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char *> argv{const_cast<char *>(exe.c_str())}, envp;
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  for (auto &e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  // Write and read at once, so a large input and a large reply never deadlock.
  size_t written = 0;
  if (input.empty()) close(in[1]), in[1] = -1;
  bool out_open = true, err_open = true;
  char chunk[65536];
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out[0], POLLIN, 0};
    if (err_open) fds[n++] = {err[0], POLLIN, 0};
    if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
    if (poll(fds, n, 30000) <= 0) break;  // a hang fails the test instead of blocking it
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in[1]) {
        const ssize_t w = write(in[1], input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 || written == input.size()) close(in[1]), in[1] = -1;
        continue;
      }
      const ssize_t r = read(fds[i].fd, chunk, sizeof chunk);
      if (r <= 0) {
        (fds[i].fd == out[0] ? out_open : err_open) = false;
        continue;
      }
      (fds[i].fd == out[0] ? result.out : result.err).append(chunk, static_cast<size_t>(r));
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  if (out_open || err_open) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
