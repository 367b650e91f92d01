// FastCGI records written and read as a web server does, and the
// executable kept running behind a Unix socket.
#include "fastcgi_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

// Fills exactly n bytes; a poll timeout or error, end of stream or read error gives false with to
// partly filled.
bool read_full(int fd, char *to, size_t n) {
  while (n > 0) {
    pollfd p{fd, POLLIN, 0};
    // The 30 s wait restarts for each read, so a slow but steady sender never times out.
    if (poll(&p, 1, 30000) <= 0) return false;
    const ssize_t got = read(fd, to, n);
    if (got <= 0) return false;
    to += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool fastcgi_read_record(int fd, FastCgiRecord *record) {
  unsigned char h[8];
  // The 8-byte header holds version, type, a two-byte big-endian id, a two-byte content length, a
  // padding length and a reserved byte; only version 1 is accepted.
  if (!read_full(fd, reinterpret_cast<char *>(h), 8) || h[0] != 1) return false;
  const size_t length = size_t{h[4]} << 8 | h[5];
  // Padding is read with the content so the next read starts on a header, then cut off: length 5
  // with padding 3 reads 8 bytes and keeps 5.
  std::string content(length + h[6], '\0');
  if (!read_full(fd, content.data(), content.size())) return false;
  content.resize(length);
  *record = {h[1], static_cast<uint16_t>(h[2] << 8 | h[3]), std::move(content)};
  return true;
}

FastCgiReply fastcgi_read_reply(int fd, uint16_t id) {
  FastCgiReply reply;
  FastCgiRecord r;
  // Stops at the END_REQUEST of id or when a read fails; after a failure protocol_status stays -1,
  // which request() treats as a lost connection.
  while (fastcgi_read_record(fd, &r) && !fastcgi_take(&reply, r, id)) {
  }
  return reply;
}

bool fastcgi_send(int fd, const std::string &bytes) {
  for (size_t at = 0; at < bytes.size();) {
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE.
    const ssize_t w = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (w <= 0) return false;
    at += static_cast<size_t>(w);
  }
  return true;
}

FastCgiServer::FastCgiServer(const Env &env, const std::vector<std::string> &args) {
  char dir[] = "/tmp/plugin_time_fcgi_XXXXXX";
  // On failure dir_ stays empty and pid_ stays -1, so the destructor removes nothing and connect()
  // returns -1.
  if (!mkdtemp(dir)) return;
  dir_ = dir;
  socket_path_ = dir_ + "/socket";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The struct is zeroed, so copying at most sizeof sun_path - 1 bytes keeps the path terminated.
  std::strncpy(a.sun_path, socket_path_.c_str(), sizeof a.sun_path - 1);
  if (bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) || listen(listener, 64)) {
    close(listener);
    return;
  }
  signal(SIGPIPE, SIG_IGN);
  const int devnull = open("/dev/null", O_RDWR);
  const int err = open((dir_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The listener becomes the child's standard input, /dev/null its output and a file its standard
  // error, which stop() reads back; the parent closes its copies after.
  pid_ = start_child(plugin_time_exe(), args, env, {listener, devnull, err}, {});
  close(listener);
  close(devnull);
  close(err);
}

FastCgiServer::~FastCgiServer() {
  // Stops the process before removing its socket and stderr file.
  stop();
  if (!dir_.empty()) {
    unlink(socket_path_.c_str());
    unlink((dir_ + "/stderr").c_str());
    rmdir(dir_.c_str());
  }
}

int FastCgiServer::connect() {
  if (kept_ >= 0) close(kept_);
  kept_ = -1;
  if (pid_ <= 0) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, socket_path_.c_str(), sizeof a.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) return fd;
  close(fd);
  return -1;
}

FastCgiReply FastCgiServer::request(const Env &params, const std::string &body) {
  // Two attempts: when the server has closed the kept connection, the first send or read fails,
  // the connection is dropped and the second opens a new one; if both fail, protocol_status is -1.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (kept_ < 0) kept_ = connect();
    // Ids run from 1 to 65535 and wrap to 1, skipping 0, which FastCGI reserves for management
    // records.
    const uint16_t id = next_id_++;
    if (next_id_ == 0) next_id_ = 1;
    if (kept_ >= 0 && fastcgi_send(kept_, fastcgi_request(id, params, body, true))) {
      FastCgiReply reply = fastcgi_read_reply(kept_, id);
      if (reply.protocol_status >= 0) return reply;
    }
    if (kept_ >= 0) close(kept_);
    kept_ = -1;
  }
  return {};
}

int FastCgiServer::stop(std::string *err) {
  if (kept_ >= 0) close(kept_);
  kept_ = -1;
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  // wait_exit gives -1 after killing a process that has not exited within 30 s.
  const int status = wait_exit(pid_);
  pid_ = -1;
  if (err) {
    std::ifstream f(dir_ + "/stderr", std::ios::binary);
    std::ostringstream text;
    text << f.rdbuf();
    *err = text.str();
  }
  return status;
}

ProcessResult run_cgi_request(const Env &env, const std::string &body) {
  const char *via = std::getenv("PLUGIN_TIME_CGI_VIA");
  // Unset or any other value: a fresh CGI process per request, with env as its whole environment.
  if (!via || std::strcmp(via, "fastcgi") != 0) return run_process(plugin_time_exe(), {}, env, body);
  // The process's own variables pick its server; they stay running for the
  // whole test program, so each serves many tests' requests in turn.
  static std::map<Env, std::unique_ptr<FastCgiServer>> servers;
  Env process, params;
  // {TZ:"UTC", REQUEST_METHOD:"GET"} gives process {TZ:"UTC"} and params {REQUEST_METHOD:"GET"}; a
  // later request with the same TZ and no KD_TIME_NOW reuses that server.
  for (const auto &[k, v] : env) (k == "TZ" || k == "KD_TIME_NOW" ? process : params)[k] = v;
  std::unique_ptr<FastCgiServer> &server = servers[process];
  if (!server) server = std::make_unique<FastCgiServer>(process);
  const FastCgiReply reply = server->request(params, body);
  ProcessResult result;
  result.out = reply.out;
  result.err = reply.err;
  // The application status counts as the exit status only when the protocol status is 0; otherwise
  // -1, as for a process that did not exit normally.
  result.status = reply.protocol_status == 0 ? static_cast<int>(reply.app_status) : -1;
  // Empty args make the check read the body after the header block, and only when the reply is
  // application/json.
  expect_json_lines({}, result.out);
  return result;
}
