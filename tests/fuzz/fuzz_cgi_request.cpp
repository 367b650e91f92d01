// One CGI request: query string, method, CONTENT_LENGTH, the password
// variables, the MCP endpoint's path and headers, and the body, through to
// the reply, in-process.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cgi/cgi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  setenv("KD_TIME_NOW", "2025-03-30T00:30:00Z", 1);
  FuzzedDataProvider in(data, size);
  const std::string query = in.ConsumeRandomLengthString(700);
  const std::string method = in.PickValueInArray<const char *>({"GET", "POST", "PUT", "get", "POST"});
  const std::string length = in.ConsumeRandomLengthString(24);
  const std::string password = in.ConsumeBool() ? in.ConsumeRandomLengthString(12) : "";
  const std::string x_password = in.ConsumeRandomLengthString(12);
  const std::string authorization = in.ConsumeRandomLengthString(24);
  const bool has_query = in.ConsumeBool(), has_length = in.ConsumeBool();
  // The MCP endpoint: mostly a host and type that pass, so the message is reached.
  const bool mcp = in.ConsumeBool();
  const std::string host = in.ConsumeBool() ? "localhost:8080" : in.ConsumeRandomLengthString(40);
  const std::string origin = in.ConsumeRandomLengthString(40);
  const std::string type = in.ConsumeBool() ? "application/json" : in.ConsumeRandomLengthString(40);
  const std::string version = in.ConsumeBool() ? "2026-07-28" : in.ConsumeRandomLengthString(16);
  const std::string mcp_method = in.ConsumeRandomLengthString(24), mcp_name = in.ConsumeRandomLengthString(40);
  std::string body = in.ConsumeRemainingBytesAsString();

  http_env env{has_query ? query.c_str() : nullptr, method.c_str(), has_length ? length.c_str() : nullptr,
              password.c_str(), x_password.c_str(), authorization.c_str()};
  if (mcp) {
    env.path_info = "/mcp";
    env.host = host.c_str();
    env.origin = origin.empty() ? nullptr : origin.c_str();
    env.content_type = type.c_str();
    env.mcp_protocol_version = version.c_str();
    env.mcp_method = mcp_method.c_str();
    env.mcp_name = mcp_name.c_str();
  }
  FILE *body_in = fmemopen(body.data(), body.size() + 1, "rb");  // +1: fmemopen needs a non-empty area
  FILE *out = std::fopen("/dev/null", "wb");
  if (body_in && out) cgi_main(env, body_in, out);
  if (body_in) std::fclose(body_in);
  if (out) std::fclose(out);
  return 0;
}
