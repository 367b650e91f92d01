// The executable as a FastCGI application: what the protocol lets a web
// server send, what ends a connection (never the process), what must not
// carry over from one request to the next, the limits, and a long session
// that ends cleanly. That the replies are the CGI face's, byte for byte, is
// shown by the CGI suite run through FastCGI.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fastcgi_client.h"
#include "expected_http.h"

namespace {

constexpr uint8_t kAbort = 2, kEnd = 3, kParams = 4, kStdin = 5, kGetValues = 9, kGetValuesResult = 10,
                  kUnknownType = 11;
const Env kProcess = {{"TZ", "UTC"}, {"KD_TIME_NOW", "2025-06-01T12:00:00Z"}};
const Env kInfoRequest = {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "action=info"}};

std::string begin_body(uint16_t role, bool keep) {
  return {static_cast<char>(role >> 8), static_cast<char>(role), static_cast<char>(keep), 0, 0, 0, 0, 0};
}

// Everything the server writes on fd until it closes the connection.
std::vector<FastCgiRecord> records_until_closed(int fd, bool *closed) {
  std::vector<FastCgiRecord> all;
  FastCgiRecord r;
  while (fastcgi_read_record(fd, &r)) all.push_back(r);
  char byte;
  *closed = read(fd, &byte, 1) == 0;
  return all;
}

// Whether the server closes fd within ms milliseconds of the last thing it
// wrote; what it writes is skipped.
bool closed_within(int fd, int ms) {
  char skipped[4096];
  for (pollfd p{fd, POLLIN, 0}; poll(&p, 1, ms) > 0;)
    if (read(fd, skipped, sizeof skipped) <= 0) return true;
  return false;
}

// A TCP socket listening on a free loopback port, whose address goes to *a.
int loopback_listener(sockaddr_in *a) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  *a = {};
  a->sin_family = AF_INET;
  a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof *a;
  if (bind(fd, reinterpret_cast<sockaddr *>(a), sizeof *a) || listen(fd, 4) ||
      getsockname(fd, reinterpret_cast<sockaddr *>(a), &size)) {
    close(fd);
    return -1;
  }
  return fd;
}

// The reply the CGI program gives for the same variables and body.
std::string cgi_reply(const Env &params, const std::string &body) {
  Env env = kProcess;
  env.insert(params.begin(), params.end());
  return run_process(plugin_time_exe(), {}, env, body).out;
}

}  // namespace

TEST(FastCgi, RecordsAWebServerMaySend) {
  FastCgiServer server(kProcess);
  const int fd = server.connect();
  ASSERT_GE(fd, 0);
  FastCgiRecord r;
  // The values a web server asks for: each known one answered once.
  ASSERT_TRUE(fastcgi_send(fd, fastcgi_record(kGetValues, 0,
                                              fastcgi_pairs({{"FCGI_MAX_CONNS", ""}, {"FCGI_MPXS_CONNS", ""}, {"OTHER", ""}}))));
  ASSERT_TRUE(fastcgi_read_record(fd, &r));
  EXPECT_EQ(r.type, kGetValuesResult);
  EXPECT_EQ(r.content, fastcgi_pairs({{"FCGI_MAX_CONNS", "1"}, {"FCGI_MPXS_CONNS", "0"}}));
  // A management record of a type it does not know.
  ASSERT_TRUE(fastcgi_send(fd, fastcgi_record(99, 0, "xy")));
  ASSERT_TRUE(fastcgi_read_record(fd, &r));
  EXPECT_EQ(r.type, kUnknownType);
  EXPECT_EQ(r.content, std::string("\x63\0\0\0\0\0\0\0", 8));
  // The Authorizer role is refused (FCGI_UNKNOWN_ROLE).
  ASSERT_TRUE(fastcgi_send(fd, fastcgi_record(1, 4, begin_body(2, true))));
  EXPECT_EQ(fastcgi_read_reply(fd, 4).protocol_status, 3);
  // A request whose parameters come seven bytes a record, pairs split
  // between records and padded, with a second request begun in the middle
  // (refused: FCGI_CANT_MPX_CONN) and its records ignored.
  const Env post = {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "34"}, {"QUERY_STRING", "action=current"}};
  const std::string body = "{\"timezone\":\"Asia/Tokyo\",\"x\":\"12\"}";
  ASSERT_EQ(body.size(), 34u);
  std::string stream = fastcgi_record(1, 5, begin_body(1, true));
  const std::string pairs = fastcgi_pairs(post);
  for (size_t at = 0; at < pairs.size(); at += 7) {
    stream += fastcgi_record(kParams, 5, pairs.substr(at, 7), static_cast<uint8_t>(at % 9));
    if (at == 14) stream += fastcgi_record(1, 6, begin_body(1, true)) + fastcgi_record(kParams, 6, "junk");
  }
  stream += fastcgi_record(kParams, 5, "") + fastcgi_record(kStdin, 5, body.substr(0, 10)) +
            fastcgi_record(kStdin, 6, "junk") + fastcgi_record(kStdin, 5, body.substr(10)) + fastcgi_record(kStdin, 5, "");
  ASSERT_TRUE(fastcgi_send(fd, stream));
  FastCgiReply refused, reply;
  while (fastcgi_read_record(fd, &r) && !fastcgi_take(&reply, r, 5)) fastcgi_take(&refused, r, 6);
  EXPECT_EQ(refused.protocol_status, 1);
  EXPECT_EQ(reply.protocol_status, 0);
  EXPECT_EQ(reply.out, cgi_reply(post, body));
  EXPECT_NE(reply.out.find("Asia/Tokyo"), std::string::npos);
  // A request aborted before its parameters end gets its END_REQUEST and no
  // reply; the connection serves the next.
  ASSERT_TRUE(fastcgi_send(fd, fastcgi_record(1, 7, begin_body(1, true)) + fastcgi_record(kParams, 7, fastcgi_pairs(kInfoRequest)) +
                                   fastcgi_record(kAbort, 7, "")));
  const FastCgiReply aborted = fastcgi_read_reply(fd, 7);
  EXPECT_EQ(aborted.protocol_status, 0);
  EXPECT_EQ(aborted.out, "");
  ASSERT_TRUE(fastcgi_send(fd, fastcgi_request(8, kInfoRequest, "", false)));
  EXPECT_EQ(fastcgi_read_reply(fd, 8).out, kInfo);
  // Without FCGI_KEEP_CONN the application closes the connection.
  bool closed = false;
  EXPECT_TRUE(records_until_closed(fd, &closed).empty());
  EXPECT_TRUE(closed);
  close(fd);
}

TEST(FastCgi, MalformedRecordEndsTheConnectionNotTheProcess) {
  FastCgiServer server(kProcess);
  const std::string begin = fastcgi_record(1, 1, begin_body(1, true));
  struct Case {
    const char *label;
    std::string bytes;
  } cases[] = {
      {"version 2", std::string("\x02\x01\x00\x01\x00\x08\x00\x00", 8) + begin_body(1, true)},
      {"a pair longer than the stream", begin + fastcgi_record(kParams, 1, std::string("\x05\x80\x00\x10\x00" "ABCDE", 10)) +
                                            fastcgi_record(kParams, 1, "")},
      {"a four-byte length cut short", begin + fastcgi_record(kParams, 1, "\x85\x00") + fastcgi_record(kParams, 1, "")},
      {"the body before the parameters end", begin + fastcgi_record(kStdin, 1, "{}")},
      {"BEGIN_REQUEST too short", fastcgi_record(1, 1, "\x00\x01")},
      {"the same request begun twice", begin + fastcgi_record(1, 1, begin_body(1, true))},
      {"a header cut short, then the end", begin + std::string("\x01\x04\x00", 3)},
      {"content cut short, then the end", begin + std::string("\x01\x04\x00\x01\x01\x00\x00\x00", 8) + "abc"},
      {"gone in the middle of the body",
       begin + fastcgi_record(kParams, 1, fastcgi_pairs({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "100"}})) +
           fastcgi_record(kParams, 1, "") + fastcgi_record(kStdin, 1, "{\"action\":")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    const int fd = server.connect();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(fastcgi_send(fd, c.bytes));
    shutdown(fd, SHUT_WR);
    bool closed = false;
    for (const FastCgiRecord &r : records_until_closed(fd, &closed)) EXPECT_NE(r.type, kEnd) << "a request was ended";
    EXPECT_TRUE(closed);
    close(fd);
    EXPECT_EQ(server.request(kInfoRequest, "").out, kInfo);  // the process serves on
  }
  std::string err;
  EXPECT_EQ(server.stop(&err), 0);
  EXPECT_EQ(err, "");
}

// Each request is answered from its own parameters and body alone: a value
// one request sent is not there for the next, on the same connection and in
// the same process.
TEST(FastCgi, NothingCarriesOverBetweenRequests) {
  FastCgiServer server(kProcess);
  const Env post = {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "17"}};
  const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
  struct Step {
    const char *label;
    Env params;
    std::string body, out;  // out empty: the page
  } steps[] = {
      {"password and its header", {{"QUERY_STRING", "action=info"}, {"VANTO_PASSWORD", "s3cret"}, {"HTTP_X_VANTO_PASSWORD", "s3cret"}}, "", kInfo},
      {"the password without the header", {{"QUERY_STRING", "action=info"}, {"VANTO_PASSWORD", "s3cret"}}, "", kUnauthorized},
      {"the header without the password", {{"QUERY_STRING", "action=zones&pwd=x"}, {"HTTP_X_VANTO_PASSWORD", "wrong"}}, "", "zones"},
      {"a body", post, "{\"action\":\"info\"}", kInfo},
      {"no body after one", {{"REQUEST_METHOD", "POST"}}, "", ""},
      {"a query", {{"QUERY_STRING", "action=info"}}, "", kInfo},
      {"no query after one", {}, "", ""},
      {"the MCP endpoint's headers", {{"PATH_INFO", "/mcp"}, {"REQUEST_METHOD", "POST"}, {"CONTENT_TYPE", "application/json"},
                                      {"HTTP_HOST", "localhost"}, {"CONTENT_LENGTH", std::to_string(ping.size())}}, ping,
       "Vary: Origin\r\n" + kJsonHeaders + "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}\n"},
      {"no path after one", {{"QUERY_STRING", "action=info"}}, "", kInfo},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.label);
    const std::string out = server.request(s.params, s.body).out;
    if (s.out.empty())
      EXPECT_EQ(out.rfind("Content-Type: text/html", 0), 0u) << out.substr(0, 200);
    else if (s.out == "zones")
      EXPECT_EQ(out.rfind(kJsonHeaders + "{\"ok\":true,\"count\":", 0), 0u) << out.substr(0, 200);
    else
      EXPECT_EQ(out, s.out);
  }
}

// The node's own settings may come from the process (lighttpd's
// bin-environment, spawn-fcgi's environment) or per request (nginx's
// fastcgi_param); the request's own value wins.
TEST(FastCgi, NodeSettingsFromTheProcessOrTheRequest) {
  Env env = kProcess;
  env["VANTO_PASSWORD"] = "node";
  FastCgiServer server(env);
  Env asked = kInfoRequest;
  EXPECT_EQ(server.request(asked, "").out, kUnauthorized);
  asked["HTTP_AUTHORIZATION"] = "Bearer node";
  EXPECT_EQ(server.request(asked, "").out, kInfo);
  asked["VANTO_PASSWORD"] = "request";
  EXPECT_EQ(server.request(asked, "").out, kUnauthorized);
  asked["HTTP_AUTHORIZATION"] = "Bearer request";
  EXPECT_EQ(server.request(asked, "").out, kInfo);
}

// Limits hold before memory is taken, and the request over one is answered
// while the connection stays usable.
TEST(FastCgi, LimitsAnsweredAndTheConnectionGoesOn) {
  FastCgiServer server(kProcess);
  Env huge = kInfoRequest;
  huge["HTTP_X_PAD"] = std::string(300000, 'p');
  EXPECT_EQ(server.request(huge, "").out, "Status: 431 Request Header Fields Too Large\r\n" + kJsonHeaders +
                                               "{\"ok\":false,\"error\":\"request parameters too large\"}\n");
  EXPECT_EQ(server.request(kInfoRequest, "").out, kInfo);
  // A body over the limit is refused unread and discarded as it streams in.
  const Env big = {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "2000000"}, {"QUERY_STRING", "action=info"}};
  EXPECT_EQ(server.request(big, std::string(2000000, '{')).out,
            "Status: 413 Payload Too Large\r\n" + kJsonHeaders + "{\"ok\":false,\"error\":\"request body too large\"}\n");
  // A body longer than CONTENT_LENGTH says: the rest is discarded too.
  EXPECT_EQ(server.request({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "17"}}, "{\"action\":\"info\"}trailing").out, kInfo);
  EXPECT_EQ(server.request(kInfoRequest, "").out, kInfo);
}

// Many requests of every kind, on kept and fresh connections, each answered
// as the CGI program answers it; then SIGTERM ends the process cleanly (the
// sanitizer build reports any leak or error here, on standard error).
TEST(FastCgi, LongSessionThenCleanStop) {
  const std::string mcp_call =
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"convert_time","arguments":{"time":"14:30",)"
      R"("source_timezone":"Europe/Berlin","target_timezone":"Asia/Tokyo"},"_meta":{"io.modelcontextprotocol/protocolVersion":)"
      R"("2026-07-28","io.modelcontextprotocol/clientCapabilities":{}}}})";
  const Env mcp = {{"PATH_INFO", "/mcp"}, {"REQUEST_METHOD", "POST"}, {"CONTENT_TYPE", "application/json"},
                   {"HTTP_HOST", "localhost"}, {"HTTP_MCP_PROTOCOL_VERSION", "2026-07-28"}, {"HTTP_MCP_METHOD", "tools/call"},
                   {"HTTP_MCP_NAME", "convert_time"}, {"CONTENT_LENGTH", std::to_string(mcp_call.size())}};
  struct Kind {
    Env params;
    std::string body, expected = {};
  } kinds[] = {
      {kInfoRequest, ""},
      {{{"QUERY_STRING", "action=current&timezone=America%2FNew_York"}}, ""},
      {{{"QUERY_STRING", "action=convert&time=09:00&source_timezone=UTC&target_timezone=Asia%2FKolkata"}}, ""},
      {{{"QUERY_STRING", "action=ago&days_ago=400000"}}, ""},
      {{}, ""},  // the page
      {{{"QUERY_STRING", "action=zones"}}, ""},
      {mcp, mcp_call},
      {{{"QUERY_STRING", "action=info"}, {"VANTO_PASSWORD", "pw"}}, ""},
      {{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "2000000"}}, std::string(100, 'x')},
  };
  for (Kind &k : kinds) k.expected = cgi_reply(k.params, k.body);
  FastCgiServer server(kProcess);
  constexpr int kRequests = 3000;
  for (int i = 0; i < kRequests; ++i) {
    const Kind &k = kinds[static_cast<size_t>(i) % std::size(kinds)];
    std::string out;
    if (i % 10 == 0) {  // a connection of its own, closed by the server after the reply
      const int fd = server.connect();
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(fastcgi_send(fd, fastcgi_request(1, k.params, k.body, false)));
      out = fastcgi_read_reply(fd, 1).out;
      close(fd);
    } else {
      out = server.request(k.params, k.body).out;
    }
    ASSERT_EQ(out, k.expected) << "request " << i;
  }
  std::string err;
  EXPECT_EQ(server.stop(&err), 0);
  EXPECT_EQ(err, "");
}

// Started as inetd-style servers start it (one connected socket), and on a
// TCP socket. Over TCP, whether the connection was accepted or handed over,
// only the peers FCGI_WEB_SERVER_ADDRS lists are served; any other is closed
// on without a reply.
TEST(FastCgi, HandedAConnectionOrATcpListener) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  Env env = kProcess;
  const pid_t pid = start_child(plugin_time_exe(), {"--fastcgi"}, env, {pair[1], pair[1], pair[1]}, {pair[0]});
  close(pair[1]);
  ASSERT_TRUE(fastcgi_send(pair[0], fastcgi_request(1, kInfoRequest, "", true)));
  EXPECT_EQ(fastcgi_read_reply(pair[0], 1).out, kInfo);
  close(pair[0]);
  EXPECT_EQ(wait_exit(pid), 0);

  for (const char *allowed : {"10.9.8.7, 127.0.0.1", "10.9.8.7"}) {
    for (const bool handed_over : {false, true}) {
      SCOPED_TRACE(std::string(allowed) + (handed_over ? ", a connected socket" : ", a listening socket"));
      sockaddr_in a{};
      const int listener = loopback_listener(&a);
      ASSERT_GE(listener, 0);
      Env with = kProcess;
      with["FCGI_WEB_SERVER_ADDRS"] = allowed;
      const int devnull = open("/dev/null", O_WRONLY);
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      pid_t server = -1;
      if (handed_over) {
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        const int accepted = accept(listener, nullptr, nullptr);
        ASSERT_GE(accepted, 0);
        server = start_child(plugin_time_exe(), {"--fastcgi"}, with, {accepted, devnull, devnull}, {fd, listener});
        close(accepted);
      } else {
        server = start_child(plugin_time_exe(), {}, with, {listener, devnull, devnull}, {fd});
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
      }
      close(listener);
      close(devnull);
      fastcgi_send(fd, fastcgi_request(1, kInfoRequest, "", false));  // a refused peer may find the connection gone
      EXPECT_EQ(fastcgi_read_reply(fd, 1).out, std::string(allowed).find("127.0.0.1") != std::string::npos ? kInfo : "");
      close(fd);
      if (!handed_over) kill(server, SIGTERM);  // a handed-over connection's process ends with it
      EXPECT_EQ(wait_exit(server), 0);
    }
  }
}

// A request must have come in and been answered within
// PLUGIN_TIME_REQUEST_DEADLINE seconds of its first byte, however its bytes
// arrive; then its connection is closed and the process serves on. The time
// between the requests of a kept connection is no request's.
TEST(FastCgi, RequestDeadline) {
  using namespace std::chrono_literals;
  using std::chrono::steady_clock;
  Env env = kProcess;
  env["PLUGIN_TIME_REQUEST_DEADLINE"] = "2";
  FastCgiServer server(env);
  const std::string begun = fastcgi_record(1, 1, begin_body(1, true)) +
                            fastcgi_record(kParams, 1, fastcgi_pairs({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "2000000"}}));
  const std::string post = begun + fastcgi_record(kParams, 1, "");
  struct Peer {
    const char *label;
    std::string first;  // sent piece bytes at a time
    size_t piece;
    std::string then;   // sent again and again once first is out
    int pause_ms;       // after each piece, watching for the close
  } peers[] = {
      {"a whole request, one byte every 200 ms", fastcgi_request(1, kInfoRequest, "", true), 1, "", 200},
      {"a body that never ends, sent without a pause", post, post.size(), fastcgi_record(kStdin, 1, std::string(65535, 'x')), 0},
      // each refused with FCGI_CANT_MPX_CONN, which ends no request of this connection
      {"a request left open, another begun every 500 ms", begun, begun.size(), fastcgi_record(1, 2, begin_body(1, true)), 500},
  };
  for (const Peer &p : peers) {
    SCOPED_TRACE(p.label);
    const int fd = server.connect();
    ASSERT_GE(fd, 0);
    const timeval stuck{1, 0};  // a send the server does not take within 1 s fails rather than blocks
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stuck, sizeof stuck);
    const auto started = steady_clock::now();
    bool ended = false;
    for (size_t at = 0; !ended && steady_clock::now() - started < 10s;) {
      const std::string piece = at < p.first.size() ? p.first.substr(at, p.piece) : p.then;
      at += piece.size();
      ended = !fastcgi_send(fd, piece) || closed_within(fd, p.pause_ms);
    }
    EXPECT_TRUE(ended && closed_within(fd, 1000)) << "the peer was not cut off";
    EXPECT_GE(steady_clock::now() - started, 2s) << "cut off before the deadline";
    close(fd);
    EXPECT_EQ(server.request(kInfoRequest, "").out, kInfo);
  }

  // On one kept connection: a request in a role this application refuses,
  // then two that each take half the deadline to come in, with more than the
  // rest of it before each.
  const int fd = server.connect();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(fastcgi_send(fd, fastcgi_record(1, 1, begin_body(2, true))));
  EXPECT_EQ(fastcgi_read_reply(fd, 1).protocol_status, 3);
  for (uint16_t id = 2; id <= 3; ++id) {
    SCOPED_TRACE(id);
    std::this_thread::sleep_for(1500ms);
    const std::string request = fastcgi_request(id, kInfoRequest, "", true);
    ASSERT_TRUE(fastcgi_send(fd, request.substr(0, 20)));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(fastcgi_send(fd, request.substr(20)));
    EXPECT_EQ(fastcgi_read_reply(fd, id).out, kInfo);
  }
  close(fd);
}

// PLUGIN_TIME_REQUEST_DEADLINE takes whole seconds from 1 to 3600; anything
// else stops the start with exit status 2 and a message that names it.
TEST(FastCgi, RequestDeadlineSetting) {
  for (const char *value : {"1", "3600"}) {
    SCOPED_TRACE(value);
    Env env = kProcess;
    env["PLUGIN_TIME_REQUEST_DEADLINE"] = value;
    FastCgiServer server(env);
    EXPECT_EQ(server.request(kInfoRequest, "").out, kInfo);
    std::string err;
    EXPECT_EQ(server.stop(&err), 0);
    EXPECT_EQ(err, "");
  }
  for (const char *value : {"0", "3601", "", "30s", "2.5", "-5", "+5", " 5", "4294967326"}) {
    SCOPED_TRACE(value);
    Env env = kProcess;
    env["PLUGIN_TIME_REQUEST_DEADLINE"] = value;
    const ProcessResult r = run_process(plugin_time_exe(), {"--fastcgi"}, env, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("PLUGIN_TIME_REQUEST_DEADLINE"), std::string::npos) << r.err;
  }
}
