// FastCGI records: the fixed 8-byte header, the record types and the
// name-value pairs of PARAMS and GET_VALUES, read and written exactly as the
// protocol lays them out (version 1, big-endian lengths).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum fcgi_type : uint8_t {
  FCGI_BEGIN_REQUEST = 1,
  FCGI_ABORT_REQUEST = 2,
  FCGI_END_REQUEST = 3,
  FCGI_PARAMS = 4,
  FCGI_STDIN = 5,
  FCGI_STDOUT = 6,
  FCGI_STDERR = 7,
  FCGI_DATA = 8,
  FCGI_GET_VALUES = 9,
  FCGI_GET_VALUES_RESULT = 10,
  FCGI_UNKNOWN_TYPE = 11,
};

constexpr size_t FCGI_HEADER_SIZE = 8;
constexpr size_t FCGI_CONTENT_MAX = 65535;
constexpr uint8_t FCGI_VERSION_1 = 1;
constexpr uint16_t FCGI_RESPONDER = 1;
constexpr uint8_t FCGI_KEEP_CONN = 1;
// END_REQUEST's protocol status.
constexpr uint8_t FCGI_REQUEST_COMPLETE = 0;
constexpr uint8_t FCGI_CANT_MPX_CONN = 1;
constexpr uint8_t FCGI_UNKNOWN_ROLE = 3;

struct fcgi_header {
  uint8_t type = 0;
  uint16_t request_id = 0;
  uint16_t content_length = 0;
  uint8_t padding_length = 0;
};

// The header in the first 8 bytes; false when its version is not 1.
bool fcgi_read_header(const unsigned char *bytes, fcgi_header *h);
// Writes the 8 header bytes of a record (no padding).
void fcgi_write_header(unsigned char *bytes, uint8_t type, uint16_t request_id, uint16_t content_length);

// One name-value pair of a PARAMS or GET_VALUES stream.
struct fcgi_pair {
  std::string_view name, value;
};
// Reads the pair at the front of *rest and moves past it; false when the
// lengths run past the end (a malformed stream), with *rest unchanged.
bool fcgi_next_pair(std::string_view *rest, fcgi_pair *pair);
// Writes the bytes that encode one pair (at most 8 more than its name and
// value) and returns their count.
size_t fcgi_write_pair(unsigned char *bytes, const fcgi_pair &pair);
