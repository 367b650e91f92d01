// MCP throughput in one run: plugin_time beside another build of it (the
// baseline) and beside the floor, a static program that writes the same
// reply bytes without doing any work. Each run pipes 10,000 pipelined
// tools/call lines into a fresh server with its output to /dev/null; runs
// alternate between the programs and the medians are compared.
//
//   mcp_compare OURS BASELINE FLOOR WORKDIR
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

double run_ms(const std::vector<std::string> &argv, const std::string &in, const std::string &out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char *> args;
  for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  const char *env[] = {"TZ=UTC", "KD_TIME_NOW=2025-06-01T12:00:00Z", nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), const_cast<char **>(env)) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&fa);
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string slurp(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: mcp_compare OURS BASELINE FLOOR WORKDIR\n");
    return 2;
  }
  const std::string ours = argv[1], baseline = argv[2], floor = argv[3], dir = argv[4];
  struct Kind {
    const char *name, *call;
  } kinds[] = {
      {"get_current_time", "\"name\":\"get_current_time\",\"arguments\":{\"timezone\":\"Europe/Berlin\"}"},
      {"convert_time",
       "\"name\":\"convert_time\",\"arguments\":{\"time\":\"09:00\",\"source_timezone\":\"America/New_York\","
       "\"target_timezone\":\"Asia/Kolkata\"}"},
      {"get_time_ago",
       "\"name\":\"get_time_ago\",\"arguments\":{\"timezone\":\"Asia/Tokyo\",\"days_ago\":1,\"hours_ago\":2}"},
  };
  constexpr int kLines = 10000, kRuns = 15;
  std::printf("%-18s %12s %12s %12s %10s %10s\n", "tool", "ours/s", "baseline/s", "floor/s", "x baseline",
              "x floor");
  for (const Kind &k : kinds) {
    const std::string in = dir + "/" + k.name + ".in", replies = dir + "/" + k.name + ".replies";
    {
      std::ofstream f(in, std::ios::binary);
      for (int i = 1; i <= kLines; ++i)
        f << "{\"jsonrpc\":\"2.0\",\"id\":" << i << ",\"method\":\"tools/call\",\"params\":{" << k.call << "}}\n";
    }
    // The floor writes what ours writes; the two builds must agree byte for byte.
    run_ms({ours, "--mcp"}, in, replies);
    run_ms({baseline, "--mcp"}, in, dir + "/baseline.out");
    const bool same = slurp(replies) == slurp(dir + "/baseline.out");
    std::vector<double> a, b, c;
    for (int r = 0; r < kRuns; ++r) {
      a.push_back(run_ms({ours, "--mcp"}, in, "/dev/null"));
      b.push_back(run_ms({baseline, "--mcp"}, in, "/dev/null"));
      c.push_back(run_ms({floor, replies}, in, "/dev/null"));
    }
    const double ra = kLines / median(a) * 1000, rb = kLines / median(b) * 1000, rc = kLines / median(c) * 1000;
    std::printf("%-18s %12.0f %12.0f %12.0f %10.2f %10.2f%s\n", k.name, ra, rb, rc, ra / rb, rc / ra,
                same ? "" : "  (replies differ from the baseline's)");
  }
  return 0;
}
