// The FastCGI listener on POSIX systems. Connections are served one at a
// time: a web server runs as many processes as it wants requests in flight,
// all accepting on the one socket. A connection that stays silent (or will
// not take the reply) for kIdleSeconds is closed, and so is one whose
// request has not been read and answered within the request deadline of its
// first byte, however its bytes trickle in, so no peer can hold a process
// forever.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "base/program_identity.h"
#include "fastcgi/connection.h"
#include "fastcgi/listener.h"
#include "text/comma_list.h"

namespace {

constexpr int kIdleSeconds = 30;
// PLUGIN_TIME_REQUEST_DEADLINE: whole seconds from a request's first byte
// until its reply is written.
constexpr const char *kDeadlineVariable = "PLUGIN_TIME_REQUEST_DEADLINE";
constexpr int kDefaultDeadlineSeconds = 30, kMaxDeadlineSeconds = 3600;
volatile std::sig_atomic_t g_stop = 0;
sigset_t g_waiting_mask;  // the signal mask while waiting: SIGTERM and SIGINT let through

void on_stop(int) { g_stop = 1; }

// SIGTERM and SIGINT end the loop rather than the process. They are blocked
// except while the process waits (ppoll with g_waiting_mask), so a stop
// asked for at any moment is seen at the next wait, never lost between a
// check and a wait, and never interrupts a request's work.
void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigprocmask(SIG_BLOCK, &stops, &g_waiting_mask);
  sigdelset(&g_waiting_mask, SIGTERM);
  sigdelset(&g_waiting_mask, SIGINT);
}

timespec monotonic_now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

bool earlier(const timespec &a, const timespec &b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Waits until fd is ready for events: false once until (a CLOCK_MONOTONIC
// time; null: no limit) has passed, on an error, or, for input, once a stop
// is asked for. A reply being written still goes out whole after a stop.
bool wait_for(int fd, short events, const timespec *until) {
  pollfd p{fd, events, 0};
  for (;;) {
    if (events == POLLIN && g_stop) return false;
    timespec left{};
    if (until) {  // counted afresh after each signal, so no wait outlasts until
      const timespec now = monotonic_now();
      if (!earlier(now, *until)) return false;
      left = {until->tv_sec - now.tv_sec, until->tv_nsec - now.tv_nsec};
      if (left.tv_nsec < 0) {
        left.tv_sec -= 1;
        left.tv_nsec += 1000000000L;
      }
    }
    const int ready = ppoll(&p, 1, until ? &left : nullptr, &g_waiting_mask);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// One connection, and the clock of the request on it.
struct peer_conn {
  int fd = -1;
  int deadline_seconds = kDefaultDeadlineSeconds;
  bool in_request = false;  // a request's first bytes have come; its reply is not written yet
  bool wait_first = false;  // a kept connection's reply is written: its next request is not there yet
  timespec request_end{};   // when that request must have been answered
};

// Checked before every read and write, not only before a wait: a peer that
// streams without a pause never makes the process wait.
bool past_deadline(const peer_conn &c) { return c.in_request && !earlier(monotonic_now(), c.request_end); }

// kIdleSeconds from now, or the request's deadline when that comes first.
timespec wait_limit(const peer_conn &c) {
  timespec idle = monotonic_now();
  idle.tv_sec += kIdleSeconds;
  return c.in_request && earlier(c.request_end, idle) ? c.request_end : idle;
}

// Reads, writes and accepts try at once and wait only when they must: a web
// server that connects per request has usually sent the whole request by
// the time it is accepted.
size_t socket_read(void *context, char *buf, size_t n) {
  peer_conn &c = *static_cast<peer_conn *>(context);
  if (c.wait_first) {
    // A web server sends a kept connection's next request only when a client
    // asks, so a read now would find nothing. Whatever ends the wait, the
    // read below decides, as it would have without it.
    c.wait_first = false;
    const timespec until = wait_limit(c);
    wait_for(c.fd, POLLIN, &until);
  }
  for (;;) {
    if (past_deadline(c)) return 0;
    const ssize_t got = recv(c.fd, buf, n, MSG_DONTWAIT);
    if (got > 0 && !c.in_request) {  // a request's first bytes start its clock
      c.in_request = true;
      c.request_end = monotonic_now();
      c.request_end.tv_sec += c.deadline_seconds;
    }
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
    const timespec until = wait_limit(c);
    if (!wait_for(c.fd, POLLIN, &until)) return 0;
  }
}

bool socket_write(void *context, const char *buf, size_t n) {
  peer_conn &c = *static_cast<peer_conn *>(context);
  while (n > 0) {
    if (past_deadline(c)) return false;
    const ssize_t sent = send(c.fd, buf, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      buf += sent;
      n -= static_cast<size_t>(sent);
      continue;
    }
    if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    const timespec until = wait_limit(c);
    if (!wait_for(c.fd, POLLOUT, &until)) return false;
  }
  return true;
}

// The reply is written: the connection's next bytes start the next request's clock.
void request_done(void *context) {
  peer_conn &c = *static_cast<peer_conn *>(context);
  c.in_request = false;
  c.wait_first = true;
}

bool is_tcp(const sockaddr_storage &address) { return address.ss_family == AF_INET || address.ss_family == AF_INET6; }

// What the environment sets for every connection.
struct fcgi_settings {
  const char *allowed = nullptr;  // FCGI_WEB_SERVER_ADDRS; null: any peer
  int deadline_seconds = kDefaultDeadlineSeconds;
};

// FCGI_WEB_SERVER_ADDRS, when set, lists the addresses (comma-separated)
// that may connect over TCP; other peers are closed on at once.
bool peer_allowed(const sockaddr_storage &peer, const char *allowed) {
  if (!allowed || !is_tcp(peer)) return true;
  char text[INET6_ADDRSTRLEN] = "";
  if (peer.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in &>(peer).sin_addr, text, sizeof text);
  } else {
    const in6_addr &a = reinterpret_cast<const sockaddr_in6 &>(peer).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&a))
      inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
    else
      inet_ntop(AF_INET6, &a, text, sizeof text);
  }
  return comma_list_has(allowed, [&](std::string_view entry) { return entry == text; });
}

// Serves the connection fd from peer, or nothing when the peer is not one
// that may connect; the caller closes fd.
void serve(int fd, const sockaddr_storage &peer, const fcgi_settings &settings) {
  if (!peer_allowed(peer, settings.allowed)) return;
  if (is_tcp(peer)) {
    const int on = 1;  // a reply goes out as one write; no need to wait for more
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  peer_conn c;
  c.fd = fd;
  c.deadline_seconds = settings.deadline_seconds;
  fcgi_serve_connection({&c, socket_read, socket_write, request_done});
}

int serve_listener(int listener, const fcgi_settings &settings) {
  catch_stop_signals();
  // Accepts never block: when another process of the same socket took the
  // connection, this one goes back to waiting, where a stop reaches it.
  fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
  while (!g_stop) {
    sockaddr_storage peer{};
    socklen_t peer_size = sizeof peer;
    const int fd = accept(listener, reinterpret_cast<sockaddr *>(&peer), &peer_size);
    if (fd < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        wait_for(listener, POLLIN, nullptr);
      } else if (errno == EBADF || errno == ENOTSOCK || errno == EINVAL || errno == EOPNOTSUPP) {
        std::fprintf(stderr, "%s: FastCGI: cannot accept on standard input: %s\n", PROGRAM_NAME, std::strerror(errno));
        return 1;
      } else if (errno != ECONNABORTED && errno != EINTR) {
        const timespec pause{0, 10000000};  // out of descriptors or buffers for now: wait, then go on
        nanosleep(&pause, nullptr);
      }
      continue;
    }
    serve(fd, peer, settings);
    close(fd);
  }
  return 0;
}

int socket_option(int fd, int option) {
  int value = 0;
  socklen_t size = sizeof value;
  return getsockopt(fd, SOL_SOCKET, option, &value, &size) == 0 ? value : -1;
}

// The settings from the environment; false, with a message, when one is
// not usable.
bool read_settings(fcgi_settings *settings) {
  settings->allowed = std::getenv("FCGI_WEB_SERVER_ADDRS");
  const char *deadline = std::getenv(kDeadlineVariable);
  if (!deadline) return true;
  const char *end = deadline + std::strlen(deadline);
  int seconds = 0;
  const auto [stop, error] = std::from_chars(deadline, end, seconds);
  if (error == std::errc() && stop == end && seconds >= 1 && seconds <= kMaxDeadlineSeconds) {
    settings->deadline_seconds = seconds;
    return true;
  }
  std::fprintf(stderr, "%s: %s must be whole seconds from 1 to %d, not \"%s\"\n", PROGRAM_NAME, kDeadlineVariable,
               kMaxDeadlineSeconds, deadline);
  return false;
}

}  // namespace

bool fcgi_stdin_is_listening() { return socket_option(STDIN_FILENO, SO_ACCEPTCONN) == 1; }

int fastcgi_main() {
  fcgi_settings settings;
  if (!read_settings(&settings)) return 2;
  const int listening = socket_option(STDIN_FILENO, SO_ACCEPTCONN);
  if (listening == 1) return serve_listener(STDIN_FILENO, settings);
  if (listening == 0 && socket_option(STDIN_FILENO, SO_TYPE) == SOCK_STREAM) {
    catch_stop_signals();
    // Handed one connection (inetd-style): its peer is held against the
    // allowed addresses as an accepted one is. A socket with no peer has
    // nothing to serve.
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (getpeername(STDIN_FILENO, reinterpret_cast<sockaddr *>(&peer), &size) == 0) serve(STDIN_FILENO, peer, settings);
    return 0;
  }
  std::fprintf(stderr,
               "%s: FastCGI needs a socket as standard input (--fastcgi), as a web server or spawn-fcgi "
               "provides; see the README\n",
               PROGRAM_NAME);
  return 2;
}
