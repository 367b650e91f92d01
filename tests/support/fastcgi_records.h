// FastCGI records as a web server writes them, and replies read back, for
// the tests: as bytes, whatever carries them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FastCgiRecord {
  uint8_t type = 0;
  uint16_t id = 0;
  std::string content;
};

// One record, its content padded by padding zero bytes.
std::string fastcgi_record(uint8_t type, uint16_t id, const std::string &content, uint8_t padding = 0);
// Name-value pairs as PARAMS and GET_VALUES carry them.
std::string fastcgi_pairs(const std::map<std::string, std::string> &pairs);
// A whole Responder request: BEGIN_REQUEST, the parameters in PARAMS records
// of at most params_chunk bytes each (a pair may be split between records),
// the body in STDIN records, and the empty record that ends each stream.
std::string fastcgi_request(uint16_t id, const std::map<std::string, std::string> &params, const std::string &body,
                            bool keep_conn, size_t params_chunk = 65535);
// The whole records in bytes, in order; *rest (when given) is what follows them.
std::vector<FastCgiRecord> fastcgi_records(const std::string &bytes, std::string *rest = nullptr);

struct FastCgiReply {
  std::string out, err;      // the STDOUT and STDERR streams
  int protocol_status = -1;  // END_REQUEST's; -1 when none came
  uint32_t app_status = 0;
};
// Adds a record of request id to reply; true once it was the END_REQUEST.
bool fastcgi_take(FastCgiReply *reply, const FastCgiRecord &record, uint16_t id);
