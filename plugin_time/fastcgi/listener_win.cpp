// Windows: the web servers a Windows node runs start the program as CGI, so
// the Windows build serves CGI only and says so when asked for FastCGI.
#include <cstdio>

#include "base/program_identity.h"
#include "fastcgi/listener.h"

bool fcgi_stdin_is_listening() { return false; }

int fastcgi_main() {
  std::fprintf(stderr, "%s: FastCGI is not part of the Windows build; run it as a CGI program\n", PROGRAM_NAME);
  return 2;
}
