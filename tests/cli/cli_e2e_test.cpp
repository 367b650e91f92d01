// The entry point as a host runs it: exact bytes, exit statuses, routing.
#include <gtest/gtest.h>

#include "expected_catalogue.h"
#include "expected_http.h"
#include "run_process.h"

namespace {
// The discovery line that both --meta and KD_PLUGIN_META must print, with kVersion spliced in; it
// is compared byte for byte, trailing newline included.
const std::string kMeta =
    "{\"name\":\"time\",\"desc\":\"World time MCP\",\"kind\":\"mcp\",\"mcp\":true,\"daemon\":false,"
    "\"menus\":false,\"verified\":\"live\",\"category\":\"utilities\",\"version\":\"" + kVersion + "\"}\n";
// TZ is fixed to UTC, so any output that depends on the local zone is the same on every host.
const Env kBase = {{"TZ", "UTC"}};
// Standard error keeps the platform's text mode (only stdin and stdout are
// switched to binary), so on Windows its line ends are CR LF.
std::string without_cr(std::string s) {
  // Each pass removes only the CR of the first remaining CR LF and searches again from the start,
  // so "a\r\nb\r\n" becomes "a\nb\n" after two passes; a lone CR is kept.
  for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at, 1);
  return s;
}
// The environment is taken by value, so kBase is never changed; nesting calls adds keys in turn,
// and an existing key is overwritten.
Env with(Env env, const std::string &k, const std::string &v) {
  env[k] = v;
  return env;
}
}  // namespace

// The table pins the routing order: arguments are scanned left to right and the first recognised
// one wins, unknown ones are skipped, and any recognised argument beats the environment. An empty
// KD_PLUGIN_META still counts, and so does an empty KD_PLUGIN_MCP. "--Meta" is not recognised, so
// the MCP server starts and, with no input, prints nothing and exits 0. --win-tz consumes the next
// argument even when it looks like an option.
TEST(Cli, RoutingAndExactOutput) {
  struct Case {
    const char *label;
    std::vector<std::string> args;
    Env env;
    std::string out, err;
    int status;
  } cases[] = {
      {"meta", {"--meta"}, kBase, kMeta, "", 0},
      {"version", {"--version"}, kBase, "plugin_time " + kVersion + "\n", "", 0},
      {"unknown arguments are skipped", {"foo", "--version"}, kBase, "plugin_time " + kVersion + "\n", "", 0},
      {"first matching argument wins", {"--version", "--meta"}, kBase, "plugin_time " + kVersion + "\n", "", 0},
      {"arguments before the environment", {"--version"}, with(kBase, "KD_PLUGIN_META", "1"), "plugin_time " + kVersion + "\n", "", 0},
      {"KD_PLUGIN_META, even empty", {}, with(kBase, "KD_PLUGIN_META", ""), kMeta, "", 0},
      {"--meta=1 is no option", {"--meta=1"}, with(kBase, "KD_PLUGIN_META", ""), kMeta, "", 0},
      {"META before MCP", {}, with(with(kBase, "KD_PLUGIN_META", ""), "KD_PLUGIN_MCP", ""), kMeta, "", 0},
      {"KD_PLUGIN_MCP, empty, no input", {"--Meta"}, with(kBase, "KD_PLUGIN_MCP", ""), "", "", 0},
      {"win-tz", {"--win-tz", "W. Europe Standard Time"}, kBase, "Europe/Berlin\n", "", 0},
      {"win-tz as the last argument", {"--win-tz"}, kBase, "", "plugin_time: unknown Windows timezone id\n", 1},
      {"win-tz takes the next argument as the id", {"--win-tz", "--help"}, kBase, "",
       "plugin_time: unknown Windows timezone id: --help\n", 1},
  };
  for (const auto &c : cases) {
    // Names the failing case, because the loop body is shared by every row.
    SCOPED_TRACE(c.label);
    const ProcessResult r = run_process(plugin_time_exe(), c.args, c.env);
    // Standard output is compared raw, because its line ends are not translated.
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(without_cr(r.err), c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// TZ is Europe/Berlin here, so the help text's local-zone line and the schema's defaults both name
// that zone; kZoneCount is spliced into the zone line.
TEST(Cli, HelpAndSchema) {
  const ProcessResult help = run_process(plugin_time_exe(), {"--help"}, {{"TZ", "Europe/Berlin"}});
  EXPECT_EQ(help.out,
            "plugin_time " + kVersion + " - KELDRAVO VANTO world time MCP connector\n\nmodes:\n"
            "  --meta      print plugin discovery metadata and exit\n"
            "  --mcp       serve MCP JSON-RPC 2.0 over stdin/stdout\n"
            "  --schema    print the tools/list array\n"
            "  --win-tz <id>  resolve a Windows timezone id to its IANA key\n"
            "  --version   print version\n"
            "  (no args)   CGI: World Clock page + ?action= API\n\n"
            "tools: get_current_time, convert_time, get_time_ago\n"
            "zones: " + kZoneCount + " embedded IANA zones; local is Europe/Berlin\n"
            "\nmore options:\n"
            "  --fastcgi   serve FastCGI on stdin, a listening or a connected socket (not on Windows)\n"
            "  --help      print this text\n"
            "\nenvironment:\n"
            "  TZ                      the local zone, when it names an embedded zone (Europe/Berlin)\n"
            "  KD_TIME_NOW             fix \"now\" as YYYY-MM-DDTHH:MM:SS[Z] (UTC); anything else: the clock\n"
            "  KD_PLUGIN_META          set by the KELDRAVO host to ask its plug-ins for the discovery line\n"
            "  KD_PLUGIN_MCP           set by the KELDRAVO host to start a plug-in as an MCP server\n"
            "  VANTO_PASSWORD          the VANTO node's password, which every web request must then carry\n"
            "  PLUGIN_TIME_MCP_HOSTS   the node's own host names (comma-separated) that /mcp accepts\n"
            "  FCGI_WEB_SERVER_ADDRS   FastCGI on TCP: the addresses (comma-separated) that may connect\n"
            "  PLUGIN_TIME_REQUEST_DEADLINE  FastCGI: seconds (1-3600, default 30) to take in and answer a request\n");
  EXPECT_EQ(help.status, 0);
  const ProcessResult schema = run_process(plugin_time_exe(), {"--schema"}, {{"TZ", "Europe/Berlin"}});
  // The schema output is the catalogue for the local zone, followed by one newline.
  EXPECT_EQ(schema.out, expected_catalogue("Europe/Berlin") + "\n");
}

// Standard input here is a pipe; the Windows build has no FastCGI at all.
TEST(Cli, FastCgiWithoutASocketSaysWhy) {
  // Standard input is a pipe carrying "x", not a socket, so the start is refused with status 2 and
  // nothing is written to standard output.
  const ProcessResult r = run_process(plugin_time_exe(), {"--fastcgi"}, kBase, "x");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  const std::string err = without_cr(r.err);
  // Either message is accepted: the first comes from a build that has FastCGI, the second from the
  // Windows build.
  EXPECT_TRUE(err ==
                  "plugin_time: FastCGI needs a socket as standard input (--fastcgi), as a web server or "
                  "spawn-fcgi provides; see the README\n" ||
              err == "plugin_time: FastCGI is not part of the Windows build; run it as a CGI program\n")
      << err;
}

TEST(Cli, NoArgumentsIsACgiRequest) {
  // With no arguments, QUERY_STRING alone selects the request, so action=info must produce exactly
  // the same reply that kInfo holds.
  const ProcessResult r = run_process(plugin_time_exe(), {}, {{"TZ", "UTC"}, {"QUERY_STRING", "action=info"}});
  EXPECT_EQ(r.out, kInfo);
  EXPECT_EQ(r.status, 0);
}
