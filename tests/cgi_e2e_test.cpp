// The executable as a CGI program: the environment and body a web server
// gives, the whole reply checked byte for byte.
#include <gtest/gtest.h>

#include "expected_catalogue.h"
#include "run_process.h"

namespace {

// Every JSON reply starts with these three headers and the blank CRLF line, so expected replies
// are built by prefixing them to the body text.
const std::string kJsonHeaders =
    "Content-Type: application/json; charset=utf-8\r\nCache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n\r\n";
const std::string kHtmlHeaders =
    "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: SAMEORIGIN\r\nContent-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; "
    "style-src 'unsafe-inline'; img-src 'self' data:; connect-src 'self'; form-action 'none'; base-uri 'none'\r\n\r\n";
// The password refusal carries its own Status line ahead of the JSON headers, unlike tool errors,
// which come back without any Status line.
const std::string kUnauthorized =
    "Status: 401 Unauthorized\r\n" + kJsonHeaders + "{\"ok\":false,\"error\":\"invalid node password\"}\n";
// The zone total here must agree with the count checked in the zones case of RoutingAndReplies.
const std::string kInfo =
    kJsonHeaders + "{\"ok\":true,\"id\":\"plugin_time\",\"version\":\"1.0.2\",\"kind\":\"mcp\",\"mcp\":true,\"zones\":598,\"local\":\"UTC\"}\n";
// Body only, without headers: the instant it shows is the one pinned by KD_TIME_NOW in cgi(), read
// in TZ=UTC, so any case answering the current time in UTC expects exactly this text.
const std::string kUtcNow =
    "{\"ok\":true,\"timezone\":\"UTC\",\"datetime\":\"2025-06-01T12:00:00+00:00\",\"day_of_week\":\"Sunday\","
    "\"is_dst\":false,\"utc_offset\":\"+00:00\",\"abbreviation\":\"UTC\"}\n";

// The message is pasted between quotes without escaping, so callers pass plain text with no quote
// or backslash.
std::string status_err(const std::string &line, const std::string &message) {
  return "Status: " + line + "\r\n" + kJsonHeaders + "{\"ok\":false,\"error\":\"" + message + "\"}\n";
}

struct Request {
  // The defaults let a single string stand for a GET with only a query string, such as
  // {"action=info"}, with CONTENT_LENGTH derived from the body.
  Request(std::string q = "", std::string m = "GET", std::string b = "", Env e = {}, bool set = true)
      : query(std::move(q)), method(std::move(m)), body(std::move(b)), extra(std::move(e)), set_length(set) {}
  std::string query, method, body;
  Env extra;
  bool set_length;  // CONTENT_LENGTH = the body's size
};

ProcessResult cgi(const Request &req) {
  // TZ and KD_TIME_NOW are fixed for every run so that time answers are byte-stable; the "ago"
  // cases subtract from this instant, for example days_ago=2 gives two days earlier, a Friday.
  Env env = {{"TZ", "UTC"}, {"KD_TIME_NOW", "2025-06-01T12:00:00Z"}, {"QUERY_STRING", req.query},
             {"REQUEST_METHOD", req.method}, {"GATEWAY_INTERFACE", "CGI/1.1"}};
  // An empty body gets no CONTENT_LENGTH at all, and set_length=false lets a case supply its own
  // value through extra instead.
  if (req.set_length && !req.body.empty()) env["CONTENT_LENGTH"] = std::to_string(req.body.size());
  // Extra entries are copied last, so they override any of the defaults above.
  for (const auto &[k, v] : req.extra) env[k] = v;
  return run_process(plugin_time_exe(), {}, env, req.body);
}

bool is_page(const std::string &out) {
  // The && stops before compare when the reply is 10000 bytes or shorter, so out.size() - 15 never
  // wraps; 15 is the length of the closing tag line including its newline.
  return out.rfind(kHtmlHeaders, 0) == 0 && out.size() > 10000 &&
         out.compare(out.size() - 15, 15, "</body></html>\n") == 0;
}

}  // namespace

// A case whose expected output is empty must get the full HTML page, which is the fallback
// whenever no valid action is found.
TEST(Cgi, RoutingAndReplies) {
  struct Case {
    const char *label;
    Request req;
    std::string out;  // empty: the page
  } cases[] = {
      {"info", {"action=info"}, kInfo},
      {"tools", {"action=tools"}, kJsonHeaders + "{\"ok\":true,\"tools\":" + expected_catalogue("UTC") + "}\n"},
      {"query wins over body", {"action=info", "POST", "{\"action\":\"zones\"}"}, kInfo},
      {"body action", {"", "POST", "{\"action\":\"info\"}"}, kInfo},
      {"GET body is not read", {"", "GET", "{\"action\":\"info\"}"}, ""},
      {"non-string body action", {"", "POST", "{\"action\":5}"}, ""},
      {"null body action with format=json", {"format=json", "POST", "{\"action\":null}"}, kJsonHeaders + kUtcNow},
      {"format=json substring", {"xformat=jsonp"}, kJsonHeaders + kUtcNow},
      {"empty action", {"action="}, ""},
      {"empty action, format=json", {"action=&format=json"}, kJsonHeaders + kUtcNow},
      {"key case", {"Action=zones"}, ""},
      {"action case", {"action=Zones"}, status_err("400 Bad Request", "unknown action")},
      {"now is current", {"action=now"}, kJsonHeaders + kUtcNow},
      {"tool error is a 200", {"action=current&timezone=Mars"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"Invalid timezone: No time zone found with key Mars\"}\n"},
      {"body arguments", {"", "POST", "{\"timezone\":\"Asia/Tokyo\",\"action\":\"current\"}"},
       kJsonHeaders + "{\"ok\":true,\"timezone\":\"Asia/Tokyo\",\"datetime\":\"2025-06-01T21:00:00+09:00\","
                      "\"day_of_week\":\"Sunday\",\"is_dst\":false,\"utc_offset\":\"+09:00\",\"abbreviation\":\"JST\"}\n"},
      {"body integer beats query", {"action=ago&days_ago=5", "POST", "{\"days_ago\":2}"},
       kJsonHeaders + "{\"ok\":true,\"timezone\":\"UTC\",\"datetime\":\"2025-05-30T12:00:00+00:00\","
                      "\"day_of_week\":\"Friday\",\"is_dst\":false,\"utc_offset\":\"+00:00\",\"abbreviation\":\"UTC\"}\n"},
      {"body real falls back to query", {"action=ago&days_ago=5", "POST", "{\"days_ago\":1.5}"},
       kJsonHeaders + "{\"ok\":true,\"timezone\":\"UTC\",\"datetime\":\"2025-05-27T12:00:00+00:00\","
                      "\"day_of_week\":\"Tuesday\",\"is_dst\":false,\"utc_offset\":\"+00:00\",\"abbreviation\":\"UTC\"}\n"},
      {"query days_ago=abc", {"action=ago&days_ago=abc"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"days_ago must be an integer (whole number)\"}\n"},
      {"empty body timezone", {"action=current", "POST", "{\"timezone\":\"\"}"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"Invalid timezone: the name is empty\"}\n"},
      {"body not JSON", {"action=current&timezone=UTC", "POST", "not json"}, kJsonHeaders + kUtcNow},
      {"content length empty", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", ""}}, false}, ""},
      {"content length negative", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", "-5"}}, false}, ""},
      {"content length not a number", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", "abc"}}, false}, ""},
      {"content length 12abc", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", "17abc"}}, false}, kInfo},
      {"content length larger than the body", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", "900"}}, false}, kInfo},
      {"content length huge", {"", "POST", "x", {{"CONTENT_LENGTH", "99999999999999999999"}}, false},
       status_err("413 Payload Too Large", "request body too large")},
      {"zones", {"action=zones"}, ""},  // checked below
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    const ProcessResult r = cgi(c.req);
    // Even 400 and 413 replies exit with status 0 and write nothing to stderr; the failure is
    // reported only through the Status header.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The zone list is too long to spell out, so only its opening entries and its last entry are
    // compared.
    if (std::string(c.label) == "zones") {
      EXPECT_EQ(r.out.rfind(kJsonHeaders + "{\"ok\":true,\"count\":598,\"local\":\"UTC\",\"zones\":[\"Africa/Abidjan\",\"Africa/Accra\",", 0), 0u);
      EXPECT_TRUE(r.out.ends_with(",\"Zulu\"]}\n")) << r.out.substr(r.out.size() - 20);
    } else if (c.out.empty()) {
      EXPECT_TRUE(is_page(r.out)) << r.out.substr(0, 300);
    } else {
      EXPECT_EQ(r.out, c.out);
    }
  }
}

TEST(Cgi, PageHasBothBlocksAndNoMarkers) {
  // An empty query with GET and no body yields the page.
  const ProcessResult r = cgi({""});
  ASSERT_TRUE(is_page(r.out));
  // Neither a 0x01 byte nor a 0x02 byte may reach the client anywhere in the page.
  EXPECT_EQ(r.out.find('\x01'), std::string::npos);
  EXPECT_EQ(r.out.find('\x02'), std::string::npos);
  const size_t title = r.out.find("<title>time</title>\n<style>\n:root{--bg:#000000");
  EXPECT_NE(title, std::string::npos);
  EXPECT_NE(r.out.find("window.kdApplyTheme=apply;"), std::string::npos);
  // The theme hook must appear before the closing tags, otherwise it would sit outside the
  // document body.
  EXPECT_LT(r.out.find("window.kdApplyTheme"), r.out.find("</body></html>"));
}

TEST(Cgi, BodyLimitAndBytesUnaltered) {
  const std::string prefix = "{\"action\":\"current\",\"timezone\":\"UTC\",\"pad\":\"";
  // The padding is sized so that the whole body is 1048575 bytes: the prefix, the 'p' run and the
  // two closing characters.
  std::string body = prefix + std::string(1048575 - prefix.size() - 2, 'p') + "\"}";
  ASSERT_EQ(body.size(), 1048575u);
  EXPECT_EQ(cgi({"", "POST", body}).out, kJsonHeaders + kUtcNow);
  // Inserting one more 'p' before the closing quote makes the body 1048576 bytes, which is refused
  // with 413, so 1048575 is the largest size accepted.
  body.insert(body.end() - 2, 'p');
  EXPECT_EQ(cgi({"", "POST", body}).out, status_err("413 Payload Too Large", "request body too large"));
  // CR LF is JSON white space; a 0x1A after the JSON makes the body invalid,
  // so the page comes back. A text-mode read would stop at 0x1A and answer info.
  EXPECT_EQ(cgi({"", "POST", "{\"action\":\r\n\"info\"}\r\n"}).out, kInfo);
  EXPECT_TRUE(is_page(cgi({"", "POST", "{\"action\":\"info\"}\x1a"}).out));
}

TEST(Cgi, NodePassword) {
  const Env pw = {{"VANTO_PASSWORD", "s3cret"}};
  // Each call merges the password variable into the extra environment given for that case.
  auto with = [&](Env extra) {
    extra.insert(pw.begin(), pw.end());
    return extra;
  };
  EXPECT_EQ(cgi({"action=info", "GET", "", with({})}).out, kUnauthorized);
  EXPECT_EQ(cgi({"", "GET", "", with({})}).out, kUnauthorized);  // the page is guarded too
  // A CONTENT_LENGTH of 2000000 is above the body limit, yet the answer is 401, so the password is
  // checked before the body size.
  EXPECT_EQ(cgi({"", "POST", "x", with({{"CONTENT_LENGTH", "2000000"}}), false}).out, kUnauthorized);
  EXPECT_EQ(cgi({"action=info", "GET", "", with({{"HTTP_X_VANTO_PASSWORD", "s3cret"}})}).out, kInfo);
  // Leading spaces and more than one space between the scheme word and the password are still
  // accepted.
  EXPECT_EQ(cgi({"action=info", "GET", "", with({{"HTTP_AUTHORIZATION", "  Bearer  s3cret"}})}).out, kInfo);
  EXPECT_EQ(cgi({"action=info&pwd=s3cret"}).out, kInfo);  // no password set: anything passes
  EXPECT_EQ(cgi({"action=info&pwd=s3cret", "GET", "", with({})}).out, kInfo);
  // The wrong pwd in the query, together with a lowercase scheme word in the header, ends in
  // refusal.
  EXPECT_EQ(cgi({"action=info&pwd=wrong", "GET", "", with({{"HTTP_AUTHORIZATION", "bearer s3cret"}})}).out,
            kUnauthorized);
}

TEST(Cgi, HostileArgumentsAreRefusedNotDefaulted) {
  // The expected error text keeps only the 95 'A's, so the echoed zone name ends before the two
  // encoded bytes that follow them rather than splitting them.
  const std::string a95(95, 'A');
  const std::string key95 = "Invalid timezone: No time zone found with key " + a95;
  struct Case {
    const char *label;
    Request req;
    std::string out;
  } cases[] = {
      {"unused argument not UTF-8", {"action=current&timezone=Asia/Tokyo&time=%ff"},
       status_err("400 Bad Request", "argument time is not valid UTF-8")},
      {"checked in argument order: time before source_timezone", {"action=convert&source_timezone=%FF&time=%FF"},
       status_err("400 Bad Request", "argument time is not valid UTF-8")},
      {"zone not UTF-8", {"action=ago&days_ago=5&timezone=%ff"},
       status_err("400 Bad Request", "argument timezone is not valid UTF-8")},
      {"overlong encoding", {"action=current&timezone=%c0%af"},
       status_err("400 Bad Request", "argument timezone is not valid UTF-8")},
      {"zone key cut between characters", {"action=current&timezone=" + a95 + "%C3%A9"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"" + key95 + "\"}\n"},
      {"number with an encoded NUL", {"action=ago&days_ago=1%00junk"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"days_ago must be an integer (whole number)\"}\n"},
      {"body number with an escaped NUL", {"action=ago", "POST", "{\"days_ago\":\"1\\u0000junk\"}"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"days_ago must be an integer (whole number)\"}\n"},
      {"zone with an encoded NUL", {"action=current&timezone=Europe/Berlin%00x"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"Invalid timezone: the name contains a NUL byte\"}\n"},
      {"body zone with an escaped NUL", {"action=current", "POST", "{\"timezone\":\"UTC\\u0000x\"}"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"Invalid timezone: the name contains a NUL byte\"}\n"},
      {"action with an encoded NUL", {"action=info%00x"}, status_err("400 Bad Request", "unknown action")},
      {"body action with an escaped NUL", {"", "POST", "{\"action\":\"info\\u0000x\"}"},
       status_err("400 Bad Request", "unknown action")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cgi(c.req).out, c.out);
  }
}

TEST(Cgi, PasswordMustMatchInFull) {
  // 255 bytes is the longest password tried; a pwd that matches it and then continues must still
  // be refused.
  const std::string long_pw(255, 'p');
  struct Case {
    const char *label;
    std::string password, pwd;
    bool pass;
  } cases[] = {
      {"exact", "s3cret", "s3cret", true},
      {"encoded NUL and more", "s3cret", "s3cret%00anything", false},
      {"prefix", "s3cret", "s3cre", false},
      {"255 bytes exact", long_pw, long_pw, true},
      {"255 bytes and more", long_pw, long_pw + "x", false},
      {"255 bytes and much more", long_pw, long_pw + std::string(300, 'q'), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    // The password is supplied only through the pwd query argument here, with no header.
    const ProcessResult r = cgi({"action=info&pwd=" + c.pwd, "GET", "", {{"VANTO_PASSWORD", c.password}}});
    EXPECT_EQ(r.out, c.pass ? kInfo : kUnauthorized);
  }
}

TEST(Cgi, WebServerThatWentAwayEndsNothing) {
  // The queries cover the page, the long zone list and a tool error; each run must still exit with
  // status 0 when its standard output is already closed.
  for (const char *query : {"", "action=zones", "action=current&timezone=Mars"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(run_with_closed_stdout(plugin_time_exe(), {}, {{"TZ", "UTC"}, {"QUERY_STRING", query}}, ""), 0);
  }
}
