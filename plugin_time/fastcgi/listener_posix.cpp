// The FastCGI listener on POSIX systems. Connections are served one at a
// time: a web server runs as many processes as it wants requests in flight,
// all accepting on the one socket. A connection that stays silent (or will
// not take the reply) for kIdleSeconds is closed, so no peer can hold a
// process forever.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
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

// Waits until fd is ready for events: false after timeout_ms (-1: no limit),
// on an error, or, for input, once a stop is asked for. A reply being
// written still goes out whole after a stop.
bool wait_for(int fd, short events, int timeout_ms = kIdleSeconds * 1000) {
  pollfd p{fd, events, 0};
  const timespec limit{timeout_ms / 1000, timeout_ms % 1000 * 1000000L};
  for (;;) {
    if (events == POLLIN && g_stop) return false;
    const int ready = ppoll(&p, 1, timeout_ms < 0 ? nullptr : &limit, &g_waiting_mask);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Reads, writes and accepts try at once and wait only when they must: a web
// server that connects per request has usually sent the whole request by
// the time it is accepted.
size_t socket_read(void *context, char *buf, size_t n) {
  const int fd = *static_cast<int *>(context);
  for (;;) {
    const ssize_t got = recv(fd, buf, n, MSG_DONTWAIT);
    if (got >= 0) return static_cast<size_t>(got);
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(fd, POLLIN)) return 0;
  }
}

bool socket_write(void *context, const char *buf, size_t n) {
  const int fd = *static_cast<int *>(context);
  while (n > 0) {
    const ssize_t sent = send(fd, buf, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      buf += sent;
      n -= static_cast<size_t>(sent);
      continue;
    }
    if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(fd, POLLOUT)) return false;
  }
  return true;
}

bool is_tcp(const sockaddr_storage &address) { return address.ss_family == AF_INET || address.ss_family == AF_INET6; }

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
void serve(int fd, const sockaddr_storage &peer, const char *allowed) {
  if (!peer_allowed(peer, allowed)) return;
  if (is_tcp(peer)) {
    const int on = 1;  // a reply goes out as one write; no need to wait for more
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  int context = fd;
  fcgi_serve_connection({&context, socket_read, socket_write});
}

int serve_listener(int listener, const char *allowed) {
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
        wait_for(listener, POLLIN, -1);
      } else if (errno == EBADF || errno == ENOTSOCK || errno == EINVAL || errno == EOPNOTSUPP) {
        std::fprintf(stderr, "%s: FastCGI: cannot accept on standard input: %s\n", PROGRAM_NAME, std::strerror(errno));
        return 1;
      } else if (errno != ECONNABORTED && errno != EINTR) {
        const timespec pause{0, 10000000};  // out of descriptors or buffers for now: wait, then go on
        nanosleep(&pause, nullptr);
      }
      continue;
    }
    serve(fd, peer, allowed);
    close(fd);
  }
  return 0;
}

int socket_option(int fd, int option) {
  int value = 0;
  socklen_t size = sizeof value;
  return getsockopt(fd, SOL_SOCKET, option, &value, &size) == 0 ? value : -1;
}

}  // namespace

bool fcgi_stdin_is_listening() { return socket_option(STDIN_FILENO, SO_ACCEPTCONN) == 1; }

int fastcgi_main() {
  const char *allowed = std::getenv("FCGI_WEB_SERVER_ADDRS");
  const int listening = socket_option(STDIN_FILENO, SO_ACCEPTCONN);
  if (listening == 1) return serve_listener(STDIN_FILENO, allowed);
  if (listening == 0 && socket_option(STDIN_FILENO, SO_TYPE) == SOCK_STREAM) {
    catch_stop_signals();
    // Handed one connection (inetd-style): its peer is held against the
    // allowed addresses as an accepted one is. A socket with no peer has
    // nothing to serve.
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (getpeername(STDIN_FILENO, reinterpret_cast<sockaddr *>(&peer), &size) == 0) serve(STDIN_FILENO, peer, allowed);
    return 0;
  }
  std::fprintf(stderr,
               "%s: FastCGI needs a socket as standard input (--fastcgi), as a web server or spawn-fcgi "
               "provides; see the README\n",
               PROGRAM_NAME);
  return 2;
}
