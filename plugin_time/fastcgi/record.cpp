// FastCGI record headers and name-value pairs.
#include "fastcgi/record.h"

#include <cstring>

namespace {

// A length of a pair: one byte below 128, else four with the top bit set.
bool read_length(std::string_view *rest, size_t *length) {
  // An empty input fails here, and fcgi_next_pair then leaves the caller's view unchanged, since
  // it reads from a copy.
  if (rest->empty()) return false;
  const auto *b = reinterpret_cast<const unsigned char *>(rest->data());
  // A byte below 0x80 is the whole length: 0x05 reads as 5 and consumes one byte.
  if (b[0] < 0x80) {
    *length = b[0];
    rest->remove_prefix(1);
    return true;
  }
  // The four-byte form must be complete; a cut-off length fails rather than reading past the end.
  if (rest->size() < 4) return false;
  *length = (size_t{b[0] & 0x7Fu} << 24) | (size_t{b[1]} << 16) | (size_t{b[2]} << 8) | b[3];
  // For example, 0x80 0x00 0x01 0x00 reads as 256, with the top bit of the first byte dropped.
  rest->remove_prefix(4);
  return true;
}

unsigned char *write_length(unsigned char *at, size_t length) {
  // This is the inverse of read_length: 127 takes one byte, and 200 takes four (0x80 0x00 0x00
  // 0xC8).
  if (length < 0x80) {
    *at++ = static_cast<unsigned char>(length);
    return at;
  }
  *at++ = static_cast<unsigned char>(0x80 | ((length >> 24) & 0x7F));
  *at++ = static_cast<unsigned char>(length >> 16);
  *at++ = static_cast<unsigned char>(length >> 8);
  *at++ = static_cast<unsigned char>(length);
  return at;
}

}  // namespace

bool fcgi_read_header(const unsigned char *bytes, fcgi_header *h) {
  if (bytes[0] != FCGI_VERSION_1) return false;
  h->type = bytes[1];
  // Both 16-bit fields are big-endian, so bytes 0x01 0x02 give 258; byte 7 is reserved and not
  // read.
  h->request_id = static_cast<uint16_t>(bytes[2] << 8 | bytes[3]);
  h->content_length = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  h->padding_length = bytes[6];
  return true;
}

void fcgi_write_header(unsigned char *bytes, uint8_t type, uint16_t request_id, uint16_t content_length) {
  bytes[0] = FCGI_VERSION_1;
  bytes[1] = type;
  bytes[2] = static_cast<unsigned char>(request_id >> 8);
  bytes[3] = static_cast<unsigned char>(request_id);
  bytes[4] = static_cast<unsigned char>(content_length >> 8);
  bytes[5] = static_cast<unsigned char>(content_length);
  // Padding and the reserved byte are always zero, so the content directly follows the header.
  bytes[6] = 0;
  bytes[7] = 0;
}

bool fcgi_next_pair(std::string_view *rest, fcgi_pair *pair) {
  std::string_view at = *rest;
  size_t name_length = 0, value_length = 0;
  if (!read_length(&at, &name_length) || !read_length(&at, &value_length)) return false;
  // The value check subtracts instead of adding the two lengths, so huge lengths cannot wrap the
  // sum; the first check keeps the subtraction from underflowing.
  if (name_length > at.size() || value_length > at.size() - name_length) return false;
  pair->name = at.substr(0, name_length);
  pair->value = at.substr(name_length, value_length);
  *rest = at.substr(name_length + value_length);
  return true;
}

size_t fcgi_write_pair(unsigned char *bytes, const fcgi_pair &pair) {
  unsigned char *at = write_length(write_length(bytes, pair.name.size()), pair.value.size());
  if (!pair.name.empty()) std::memcpy(at, pair.name.data(), pair.name.size());
  if (!pair.value.empty()) std::memcpy(at + pair.name.size(), pair.value.data(), pair.value.size());
  // The count is the length bytes plus the name and value; name "A" with value "xy" gives 1+1+1+2
  // = 5.
  return static_cast<size_t>(at - bytes) + pair.name.size() + pair.value.size();
}
