// The executable as its hosts use it, timed from outside: start-up of the
// one-shot commands and of a CGI run beside a static C no-op built in the
// same run, and MCP replies per second through a pipe.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

// The spawned pid and, when pipes were asked for, the parent's write end to the child's stdin and
// read end of its stdout; otherwise both stay -1.
struct Child {
  pid_t pid = -1;
  int in = -1, out = -1;
};

// Starts exe with args and env; its stdin and stdout are pipes when asked,
// else /dev/null.
Child spawn(const char *exe, std::vector<std::string> args, std::vector<std::string> env, bool pipes) {
  Child c;
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // in[0] becomes the child's stdin and out[1] its stdout.
  if (pipes && pipe(in) == 0 && pipe(out) == 0) {
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // The four original descriptors are closed in the child after the dup2 actions, which run
    // first. Without this the child would hold its own copy of the stdin write end and never see
    // end of file when the parent closes c.in.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&fa, fd);
  } else {
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  }
  // argv[0] is exe itself. envp holds only the given env, so the child inherits nothing from this
  // process's environment.
  std::vector<char *> argv{const_cast<char *>(exe)}, envp;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn(&c.pid, exe, &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (pipes) {
    // The parent drops the child's ends; once out[1] is closed here, a read on c.out returns 0 as
    // soon as the child exits.
    close(in[0]);
    close(out[1]);
    c.in = in[1];
    c.out = out[0];
  }
  return c;
}

void wait_for(Child &c) {
  int status;
  waitpid(c.pid, &status, 0);
}

// Each iteration spawns the process and reaps it, so the time per iteration covers its whole life.
void run_once(benchmark::State &state, const char *exe, std::vector<std::string> args,
              std::vector<std::string> env) {
  for (auto _ : state) {
    Child c = spawn(exe, args, env, false);
    wait_for(c);
  }
}

const std::vector<std::string> kEnv = {"TZ=UTC", "KD_TIME_NOW=2025-06-01T12:00:00Z"};

// NOOP_EXE and PLUGIN_TIME_EXE are not defined in this file and must come from the build as
// macros.
void BM_Startup_NoopC(benchmark::State &s) { run_once(s, NOOP_EXE, {}, kEnv); }
void BM_Startup_Version(benchmark::State &s) { run_once(s, PLUGIN_TIME_EXE, {"--version"}, kEnv); }
void BM_Startup_Meta(benchmark::State &s) { run_once(s, PLUGIN_TIME_EXE, {"--meta"}, kEnv); }

// kEnv plus the CGI request variables; a query such as "timezone=Europe%2FBerlin" is passed still
// URL-encoded (%2F for '/').
std::vector<std::string> cgi_env(const char *query) {
  auto env = kEnv;
  env.push_back(std::string("QUERY_STRING=") + query);
  env.push_back("REQUEST_METHOD=GET");
  return env;
}
void BM_Cgi_Info(benchmark::State &s) { run_once(s, PLUGIN_TIME_EXE, {}, cgi_env("action=info")); }
void BM_Cgi_Current(benchmark::State &s) {
  run_once(s, PLUGIN_TIME_EXE, {}, cgi_env("action=current&timezone=Europe%2FBerlin"));
}
void BM_Cgi_Page(benchmark::State &s) { run_once(s, PLUGIN_TIME_EXE, {}, cgi_env("")); }

// Another build's start-up in the same run (bench/run.sh names the baseline).
void BM_Startup_Version_Baseline(benchmark::State &s) {
  const char *exe = std::getenv("PLUGIN_TIME_BASELINE_EXE");
  if (!exe) return s.SkipWithError("PLUGIN_TIME_BASELINE_EXE is not set");
  run_once(s, exe, {"--version"}, kEnv);
}

// Real time is measured because the work happens in the child, which this process's CPU time
// doesn't include; each benchmark runs for at least 2 seconds.
BENCHMARK(BM_Startup_NoopC)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Startup_Version)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Startup_Version_Baseline)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Startup_Meta)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Cgi_Info)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Cgi_Current)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Cgi_Page)->UseRealTime()->MinTime(2.0);

// initialize from process start to the reply line.
void BM_Mcp_InitializeRoundTrip(benchmark::State &state) {
  const std::string req = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{}}\n";
  char buf[4096];
  for (auto _ : state) {
    Child c = spawn(PLUGIN_TIME_EXE, {"--mcp"}, kEnv, true);
    (void)!write(c.in, req.data(), req.size());
    // Reading stops at the first chunk that holds a newline, i.e. the first reply line, or at end
    // of file or an error.
    for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;)
      if (memchr(buf, '\n', static_cast<size_t>(n))) break;
    // Closing stdin gives the server end of file; the time for it to exit and be reaped is part of
    // each iteration.
    close(c.in);
    close(c.out);
    wait_for(c);
  }
}
BENCHMARK(BM_Mcp_InitializeRoundTrip)->UseRealTime()->MinTime(2.0);

// Replies per second, pipelined: a writer thread keeps the server fed while
// this thread counts reply lines.
void mcp_throughput(benchmark::State &state, const std::string &request) {
  // One server serves every iteration, so its start-up lies outside the measured loop.
  Child c = spawn(PLUGIN_TIME_EXE, {"--mcp"}, kEnv, true);
  constexpr int kBatch = 2000;
  std::string batch;
  // A batch of pings is 41 × 2,000 = 82,000 bytes, which can be more than a pipe holds. This is
  // why a separate thread writes: with one thread, writing could block while the server blocks on
  // a full stdout pipe that nobody reads.
  for (int i = 0; i < kBatch; ++i) batch += request;
  char buf[1 << 16];
  for (auto _ : state) {
    std::thread writer([&] {
      for (size_t off = 0; off < batch.size();) {
        const ssize_t n = write(c.in, batch.data() + off, batch.size() - off);
        if (n <= 0) break;
        off += static_cast<size_t>(n);
      }
    });
    // Replies are counted as newlines until 2,000 have been seen, so each reply must be exactly
    // one line.
    for (int lines = 0; lines < kBatch;) {
      const ssize_t n = read(c.out, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) lines += buf[i] == '\n';
    }
    writer.join();
  }
  // Reports items per second, that is, replies per second across all batches.
  state.SetItemsProcessed(state.iterations() * kBatch);
  close(c.in);
  close(c.out);
  wait_for(c);
}

void BM_Mcp_Ping(benchmark::State &s) { mcp_throughput(s, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n"); }
void BM_Mcp_ToolsList(benchmark::State &s) {
  mcp_throughput(s, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/list\"}\n");
}
void BM_Mcp_Call_CurrentTime(benchmark::State &s) {
  mcp_throughput(s, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"get_current_time\","
                    "\"arguments\":{\"timezone\":\"Europe/Berlin\"}}}\n");
}
void BM_Mcp_Call_ConvertTime(benchmark::State &s) {
  mcp_throughput(s, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"convert_time\","
                    "\"arguments\":{\"time\":\"09:30\",\"source_timezone\":\"America/New_York\","
                    "\"target_timezone\":\"Asia/Kolkata\"}}}\n");
}
void BM_Mcp_Call_TimeAgo(benchmark::State &s) {
  mcp_throughput(s, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"get_time_ago\","
                    "\"arguments\":{\"timezone\":\"Asia/Tokyo\",\"days_ago\":3,\"hours_ago\":4}}}\n");
}
BENCHMARK(BM_Mcp_Ping)->UseRealTime();
BENCHMARK(BM_Mcp_ToolsList)->UseRealTime();
BENCHMARK(BM_Mcp_Call_CurrentTime)->UseRealTime();
BENCHMARK(BM_Mcp_Call_ConvertTime)->UseRealTime();
BENCHMARK(BM_Mcp_Call_TimeAgo)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
