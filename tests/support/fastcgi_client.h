// The web server's side of FastCGI over a socket, for the tests, and a
// long-running process of the executable under test behind a Unix socket,
// started as web servers start a FastCGI application (a listening socket as
// its standard input).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fastcgi_records.h"
#include "run_process.h"

// Reads one record; false at the end of the connection, on a malformed
// header, or after 30 s without one.
bool fastcgi_read_record(int fd, FastCgiRecord *record);

// Reads records until the END_REQUEST of id; other records are skipped.
FastCgiReply fastcgi_read_reply(int fd, uint16_t id);
// Writes all of bytes; false when the connection refused them.
bool fastcgi_send(int fd, const std::string &bytes);

// A process of the executable with a listening Unix socket as its standard
// input and env as its whole environment, stopped when this goes.
class FastCgiServer {
 public:
  explicit FastCgiServer(const Env &env, const std::vector<std::string> &args = {});
  ~FastCgiServer();
  FastCgiServer(const FastCgiServer &) = delete;
  FastCgiServer &operator=(const FastCgiServer &) = delete;

  // A new connection to it; -1 when it cannot be made. A process serves one
  // connection at a time, so the kept one is closed first.
  int connect();
  // One request on the connection this keeps open (FCGI_KEEP_CONN), made
  // afresh when the server has closed it.
  FastCgiReply request(const Env &params, const std::string &body);
  // SIGTERM, then its exit status (-1: it did not exit by itself), and what
  // it wrote to standard error.
  int stop(std::string *err = nullptr);
  bool running() const { return pid_ > 0; }

 private:
  std::string dir_, socket_path_;
  pid_t pid_ = -1;
  int kept_ = -1;
  uint16_t next_id_ = 1;
};

// A CGI request to the executable: env and body as a web server passes them
// to a CGI program. When PLUGIN_TIME_CGI_VIA is "fastcgi" it goes through
// FastCGI instead, to a long-running process (one per TZ and KD_TIME_NOW,
// which are the process's own), with every other variable as a parameter of
// the request; status is then the FastCGI application status.
ProcessResult run_cgi_request(const Env &env, const std::string &body);
