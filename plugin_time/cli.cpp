// Mode selection and the one-shot commands. The first argument that is an
// option decides the run; unknown arguments are skipped silently, and the
// environment is consulted only when no argument decided; then a listening
// socket as standard input means FastCGI, and anything else CGI.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/program_identity.h"
#include "cgi/cgi.h"
#include "fastcgi/listener.h"
#include "cli.h"
#include "mcp/stdio_transport.h"
#include "text/json_doc.h"
#include "text/out_of_memory.h"
#include "tools/catalogue.h"
#include "tools/tool_table.h"
#include "tz/tz.h"

namespace {

int print_version() {
  std::printf("%s %s\n", PROGRAM_NAME, PROGRAM_VERSION);
  return 0;
}

int print_schema() {
  const heap_text catalogue(tools_list_json());
  if (!catalogue) {
    std::fprintf(stderr, "%s: " OUT_OF_MEMORY_TEXT ": the tool catalogue could not be built\n", PROGRAM_NAME);
    return 1;
  }
  std::printf("%s\n", catalogue.get());
  return 0;
}

int print_windows_zone(const char *id) {
  const tz_zone *zone = tz_find_windows(id);
  if (!zone) {
    std::fprintf(stderr, "%s: unknown Windows timezone id%s%s\n", PROGRAM_NAME, id ? ": " : "",
                 id ? id : "");
    return 1;
  }
  std::printf("%s\n", tz_zone_name(zone));
  return 0;
}

int print_help() {
  std::printf(
      "%s %s - KELDRAVO VANTO world time MCP connector\n"
      "\n"
      "modes:\n"
      "  --meta      print plugin discovery metadata and exit\n"
      "  --mcp       serve MCP JSON-RPC 2.0 over stdin/stdout\n"
      "  --schema    print the tools/list array\n"
      "  --win-tz <id>  resolve a Windows timezone id to its IANA key\n"
      "  --version   print version\n"
      "  (no args)   CGI: World Clock page + ?action= API\n"
      "\n"
      "tools: ",
      PROGRAM_NAME, PROGRAM_VERSION);
  for (int i = 0; i < TOOL_COUNT; ++i) std::printf("%s%s", i ? ", " : "", TOOLS[i].name);
  std::printf("\nzones: %d embedded IANA zones; local is %s\n", tz_count(), tz_local_name());
  // The lines above are what hosts have always parsed; what follows them is
  // for a person at a console.
  std::fputs(
      "\n"
      "more options:\n"
      "  --fastcgi   serve FastCGI on stdin, a listening or a connected socket (not on Windows)\n"
      "  --help      print this text\n"
      "\n"
      "environment:\n"
      "  TZ                      the local zone, when it names an embedded zone (Europe/Berlin)\n"
      "  KD_TIME_NOW             fix \"now\" as YYYY-MM-DDTHH:MM:SS[Z] (UTC); anything else: the clock\n"
      "  KD_PLUGIN_META          set by the KELDRAVO host to ask its plug-ins for the discovery line\n"
      "  KD_PLUGIN_MCP           set by the KELDRAVO host to start a plug-in as an MCP server\n"
      "  VANTO_PASSWORD          the VANTO node's password, which every web request must then carry\n"
      "  PLUGIN_TIME_MCP_HOSTS   the node's own host names (comma-separated) that /mcp accepts\n"
      "  FCGI_WEB_SERVER_ADDRS   FastCGI on TCP: the addresses (comma-separated) that may connect\n"
      "  PLUGIN_TIME_REQUEST_DEADLINE  FastCGI: seconds (1-3600, default 30) to take in and answer a request\n",
      stdout);
  return 0;
}

int mode_meta() {
  std::printf(
      "{\"name\":\"%s\",\"desc\":\"%s\",\"kind\":\"mcp\",\"mcp\":true,\"daemon\":false,"
      "\"menus\":false,\"verified\":\"live\",\"category\":\"utilities\",\"version\":\"%s\"}\n",
      "time", "World time MCP", PROGRAM_VERSION);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int plugin_main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (!std::strcmp(arg, "--meta")) return mode_meta();
    if (!std::strcmp(arg, "--mcp")) return mode_mcp();
    if (!std::strcmp(arg, "--version")) return print_version();
    if (!std::strcmp(arg, "--schema")) return print_schema();
    if (!std::strcmp(arg, "--win-tz")) return print_windows_zone(i + 1 < argc ? argv[i + 1] : nullptr);
    if (!std::strcmp(arg, "--help")) return print_help();
    if (!std::strcmp(arg, "--fastcgi")) return fastcgi_main();
  }
  if (std::getenv("KD_PLUGIN_META")) return mode_meta();
  if (std::getenv("KD_PLUGIN_MCP")) return mode_mcp();
  // Web servers start a FastCGI application with a listening socket as its
  // standard input, and name no mode.
  if (fcgi_stdin_is_listening()) return fastcgi_main();
  return cgi_main(cgi_env_from_environment(), stdin, stdout);
}
