// MCP throughput in one run: plugin_time beside another build of it (the
// baseline) and beside the floor, a static program that writes the same
// reply bytes without doing any work. Each run pipes 40,000 pipelined
// tools/call lines into a fresh server with its output to /dev/null; runs
// alternate between the programs and the medians are compared, whole and,
// with a run of the first call alone taken off, per call.
//
//   mcp_compare [--modern] OURS BASELINE FLOOR WORKDIR
//   mcp_compare --eras OURS WORKDIR
//
// --modern: the calls as requests of the stateless revision (as --eras
// sends them), against the floor replaying this build's modern replies.
//
// --eras: the same program given the same calls as legacy requests and as
// requests of the stateless revision (protocol version and capabilities in
// params._meta), alternating; the ratio is the modern call's cost.
#include <sched.h>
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

struct Kind {
  const char *name, *call;
};

constexpr int kLines = 40000, kRuns = 15;

// kLines tools/call requests of one kind; meta, when given, joins the params.
void write_calls(const std::string &path, const Kind &k, const char *meta) {
  std::ofstream f(path, std::ios::binary);
  for (int i = 1; i <= kLines; ++i)
    f << "{\"jsonrpc\":\"2.0\",\"id\":" << i << ",\"method\":\"tools/call\",\"params\":{" << k.call << meta
      << "}}\n";
}

double per_second(const std::vector<double> &ms) { return kLines / median(ms) * 1000; }

// The time of one call with the start-up taken out: the median run of kLines
// calls less the median run of the first call alone, over kLines - 1. A
// whole run holds each program's start (for the floor, reading its replies
// file), which at these speeds is a large part of the floor's time.
double per_call_us(const std::vector<double> &many_ms, const std::vector<double> &one_ms) {
  return (median(many_ms) - median(one_ms)) * 1000 / (kLines - 1);
}

}  // namespace

int main(int argc, char **argv) {
  const bool modern = argc == 6 && std::string(argv[1]) == "--modern";
  if (modern) --argc, ++argv;
  const bool eras = argc == 4 && std::string(argv[1]) == "--eras";
  if (argc != 5 && !eras) {
    std::fprintf(stderr, "usage: mcp_compare [--modern] OURS BASELINE FLOOR WORKDIR | mcp_compare --eras OURS WORKDIR\n");
    return 2;
  }
  // Every run on the same core (children inherit it): no migrations between
  // the runs that are compared.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sysconf(_SC_NPROCESSORS_ONLN) > 1 ? 1 : 0, &one);
  sched_setaffinity(0, sizeof one, &one);
  const char *meta =
      ",\"_meta\":{\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\","
      "\"io.modelcontextprotocol/clientCapabilities\":{},"
      "\"io.modelcontextprotocol/clientInfo\":{\"name\":\"bench\",\"version\":\"1.0.0\"}}";
  const Kind kinds[] = {
      {"get_current_time", "\"name\":\"get_current_time\",\"arguments\":{\"timezone\":\"Europe/Berlin\"}"},
      {"convert_time",
       "\"name\":\"convert_time\",\"arguments\":{\"time\":\"09:00\",\"source_timezone\":\"America/New_York\","
       "\"target_timezone\":\"Asia/Kolkata\"}"},
      {"get_time_ago",
       "\"name\":\"get_time_ago\",\"arguments\":{\"timezone\":\"Asia/Tokyo\",\"days_ago\":1,\"hours_ago\":2}"},
  };
  if (eras) {
    const std::string ours = argv[2], dir = argv[3];
    std::printf("%-18s %12s %12s %16s\n", "tool", "legacy/s", "modern/s", "modern cost x");
    for (const Kind &k : kinds) {
      const std::string legacy_in = dir + "/" + k.name + ".legacy.in", modern_in = dir + "/" + k.name + ".modern.in";
      write_calls(legacy_in, k, "");
      write_calls(modern_in, k, meta);
      std::vector<double> a, b;
      // Twice the runs: the two inputs differ by little, so noise matters more.
      for (int r = 0; r < 2 * kRuns + 1; ++r) {
        a.push_back(run_ms({ours, "--mcp"}, legacy_in, "/dev/null"));
        b.push_back(run_ms({ours, "--mcp"}, modern_in, "/dev/null"));
      }
      std::printf("%-18s %12.0f %12.0f %16.2f\n", k.name, per_second(a), per_second(b), median(b) / median(a));
    }
    return 0;
  }
  const std::string ours = argv[1], baseline = argv[2], floor = argv[3], dir = argv[4];
  std::printf("%-18s %12s %12s %12s %10s %10s %13s %13s %10s\n", "tool", "ours/s", "baseline/s", "floor/s",
              "x baseline", "x floor", "ours us/call", "floor us/call", "x floor");
  std::printf("%-18s %12s %12s %12s %10s %10s %13s %13s %10s\n", "", "(whole runs)", "", "", "", "", "(start-up",
              "taken out)", "");
  for (const Kind &k : kinds) {
    const std::string in = dir + "/" + k.name + ".in", replies = dir + "/" + k.name + ".replies";
    write_calls(in, k, modern ? meta : "");
    const std::string first = dir + "/" + k.name + ".first";
    const std::string calls = slurp(in);
    std::ofstream(first, std::ios::binary) << calls.substr(0, calls.find('\n') + 1);
    // The floor writes what ours writes; the two builds must agree byte for byte.
    run_ms({ours, "--mcp"}, in, replies);
    run_ms({baseline, "--mcp"}, in, dir + "/baseline.out");
    const bool same = slurp(replies) == slurp(dir + "/baseline.out");
    std::vector<double> a, b, c, a1, c1;
    for (int r = 0; r < kRuns; ++r) {
      a.push_back(run_ms({ours, "--mcp"}, in, "/dev/null"));
      b.push_back(run_ms({baseline, "--mcp"}, in, "/dev/null"));
      c.push_back(run_ms({floor, replies}, in, "/dev/null"));
      a1.push_back(run_ms({ours, "--mcp"}, first, "/dev/null"));
      c1.push_back(run_ms({floor, replies}, first, "/dev/null"));
    }
    const double ra = per_second(a), rb = per_second(b), rc = per_second(c);
    const double ua = per_call_us(a, a1), uc = per_call_us(c, c1);
    std::printf("%-18s %12.0f %12.0f %12.0f %10.2f %10.2f %13.3f %13.3f %10.2f%s\n", k.name, ra, rb, rc, ra / rb,
                rc / ra, ua, uc, ua / uc, same ? "" : "  (replies differ from the baseline's)");
  }
  return 0;
}
