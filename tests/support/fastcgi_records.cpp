// FastCGI records as bytes.
#include "fastcgi_records.h"

namespace {

// FastCGI record types: BEGIN_REQUEST, END_REQUEST, PARAMS, STDIN, STDOUT, STDERR.
constexpr uint8_t kBegin = 1, kEnd = 3, kParams = 4, kStdin = 5, kStdout = 6, kStderr = 7;

// Under 128 a length is one byte; otherwise four bytes, big-endian, with the top bit set: 300
// gives 80 00 01 2C.
std::string length_bytes(size_t n) {
  if (n < 128) return std::string(1, static_cast<char>(n));
  return {static_cast<char>(0x80 | (n >> 24)), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}

}  // namespace

std::string fastcgi_record(uint8_t type, uint16_t id, const std::string &content, uint8_t padding) {
  // The content length field has two bytes, so content must be at most 65535 bytes, as the callers
  // here keep it.
  std::string r = {1, static_cast<char>(type), static_cast<char>(id >> 8), static_cast<char>(id),
                   static_cast<char>(content.size() >> 8), static_cast<char>(content.size()),
                   static_cast<char>(padding), 0};
  return r + content + std::string(padding, '\0');
}

std::string fastcgi_pairs(const std::map<std::string, std::string> &pairs) {
  std::string s;
  for (const auto &[name, value] : pairs) s += length_bytes(name.size()) + length_bytes(value.size()) + name + value;
  return s;
}

std::string fastcgi_request(uint16_t id, const std::map<std::string, std::string> &params, const std::string &body,
                            bool keep_conn, size_t params_chunk) {
  // BEGIN_REQUEST body: role 1 (Responder) in two bytes, a flags byte whose bit 1 is
  // FCGI_KEEP_CONN, and five reserved bytes.
  std::string s = fastcgi_record(kBegin, id, {0, 1, static_cast<char>(keep_conn ? 1 : 0), 0, 0, 0, 0, 0});
  const std::string pairs = fastcgi_pairs(params);
  // Ten bytes of pairs with params_chunk 4 give records of 4, 4 and 2 bytes.
  for (size_t at = 0; at < pairs.size(); at += params_chunk)
    s += fastcgi_record(kParams, id, pairs.substr(at, params_chunk));
  // The empty PARAMS record ends the stream and is sent even with no parameters.
  s += fastcgi_record(kParams, id, "");
  // An empty body sends only the closing empty STDIN record.
  for (size_t at = 0; at < body.size(); at += 65535) s += fastcgi_record(kStdin, id, body.substr(at, 65535));
  return s + fastcgi_record(kStdin, id, "");
}

std::vector<FastCgiRecord> fastcgi_records(const std::string &bytes, std::string *rest) {
  std::vector<FastCgiRecord> records;
  size_t at = 0;
  // Stops at a header or record not yet whole; those bytes go to rest for a caller to put before
  // what arrives next.
  while (bytes.size() - at >= 8) {
    const auto *h = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    const size_t length = size_t{h[4]} << 8 | h[5];
    if (bytes.size() - at < 8 + length + h[6]) break;
    // Padding is skipped; the version byte is not checked here.
    records.push_back({h[1], static_cast<uint16_t>(h[2] << 8 | h[3]), bytes.substr(at + 8, length)});
    at += 8 + length + h[6];
  }
  if (rest) *rest = bytes.substr(at);
  return records;
}

bool fastcgi_take(FastCgiReply *reply, const FastCgiRecord &r, uint16_t id) {
  // Records of other ids leave reply unchanged.
  if (r.id != id) return false;
  if (r.type == kStdout) reply->out += r.content;
  if (r.type == kStderr) reply->err += r.content;
  if (r.type != kEnd || r.content.size() != 8) return false;
  const auto *b = reinterpret_cast<const unsigned char *>(r.content.data());
  // END_REQUEST body: a four-byte big-endian application status, a one-byte protocol status and
  // three reserved bytes.
  reply->app_status = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  reply->protocol_status = b[4];
  return true;
}
