// A FastCGI connection's input, as anything that reaches the socket may
// send it, served in-process through to the replies. The first byte sets how
// many bytes each read hands over (so records split at every place); what
// the connection writes must be whole version-1 records.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fastcgi/connection.h"

namespace {

struct input {
  const uint8_t *data;
  size_t size, at, piece;
};

size_t read_piece(void *context, char *buf, size_t n) {
  input &in = *static_cast<input *>(context);
  const size_t take = std::min({n, in.size - in.at, in.piece});
  std::memcpy(buf, in.data + in.at, take);
  in.at += take;
  return take;
}

bool write_records(void *, const char *buf, size_t n) {
  for (size_t at = 0; at < n;) {
    const auto *h = reinterpret_cast<const unsigned char *>(buf + at);
    if (n - at < 8 || h[0] != 1) __builtin_trap();
    at += 8 + (size_t{h[4]} << 8 | h[5]) + h[6];
    if (at > n) __builtin_trap();
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  setenv("KD_TIME_NOW", "2025-03-30T00:30:00Z", 1);
  if (size == 0) return 0;
  input in{data + 1, size - 1, 0, size_t{data[0]} + 1};
  fcgi_serve_connection({&in, read_piece, write_records});
  return 0;
}
