// Query values, the password check and argument collection of the CGI face.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <set>

#include "http/api.h"
#include "http/auth.h"
#include "http/query.h"
#include "text/json_doc.h"
#include "tools/tool_table.h"

// Each case gives the query, the key, the output size, whether the key was found, whether the
// value fitted whole, and the decoded bytes.
TEST(QueryValue, KeysValuesAndDecoding) {
  struct Case {
    const char *query, *key;
    size_t size;
    bool found, whole;
    std::string value;
  } cases[] = {
      {"a=1&ab=2&b=3", "ab", 64, true, true, "2"},
      {"a=1&ab=2&b=3", "b", 64, true, true, "3"},
      {"a=1&ab=2&b=3", "a", 64, true, true, "1"},
      {"a=1&a=2", "a", 64, true, true, "1"},
      {"x=%41%4a%4", "x", 64, true, true, "AJ%4"},
      {"x=%zz&y=100%", "x", 64, true, true, "%zz"},
      {"x=%zz&y=100%", "y", 64, true, true, "100%"},
      {"pwd=a+b", "pwd", 64, true, true, "a b"},
      {"pwd=a%2Bb", "pwd", 64, true, true, "a+b"},
      {"pwd2=x&xpwd=y&PWD=z&pwd", "pwd", 64, false, true, ""},
      {"pwd=", "pwd", 64, true, true, ""},
      {"pwd=&x=1", "pwd", 64, true, true, ""},
      {"a=1;pwd=2", "pwd", 64, false, true, ""},
      {"a=1&", "pwd", 64, false, true, ""},
      {"x=ab%00cd&y=1", "x", 64, true, true, std::string("ab\0cd", 5)},
      {"", "x", 64, false, true, ""},
      {nullptr, "x", 64, false, true, ""},
      {"x=abcdef", "x", 4, true, false, "abc"},
      {"x=ab%C3%A9", "x", 4, true, false, "ab\xc3"},  // cut inside a character: marked as not whole
  };
  // The cases show the rules of query_value. The first exact key match wins, so "ab" is not
  // matched by "a". Only & separates pairs, and the key match is case-sensitive. A + decodes to a
  // space, and a bad or cut % escape stays as it is.
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.query ? c.query : "(null)") << " / " << c.key);
    // Prefilled with junk, so that a missing terminator or an unwritten result shows up in the
    // checks below.
    char out[64] = "junk";
    const query_found q = query_value(c.query, c.key, out, c.size);
    EXPECT_EQ(q.found, c.found);
    EXPECT_EQ(q.whole, c.whole);
    // The comparison goes by q.len, so a value holding a decoded NUL, from %00, is checked in
    // full.
    EXPECT_EQ(std::string(out, q.len), c.value);
    // The output is terminated right after q.len in every case. That includes not found (len 0)
    // and cut values: with size 4, three bytes fit, plus the terminator.
    EXPECT_EQ(out[q.len], '\0');
  }
}

// The cases fill http_env in this order: the query string, the method, the content length, the
// configured password, the password header, and the authorization header.
TEST(NodeAuth, EachSource) {
  // Three verdicts, so duplicated credentials can be told apart from a wrong one.
  constexpr node_auth pass = node_auth::granted, fail = node_auth::refused, twice = node_auth::repeated;
  struct Case {
    const char *label;
    http_env env;
    node_auth verdict;
  } cases[] = {
      {"no password set", {"", nullptr, nullptr, nullptr, nullptr, nullptr}, pass},
      {"empty password set", {"", nullptr, nullptr, "", "wrong", nullptr}, pass},
      {"header", {"", nullptr, nullptr, "s3cret", "s3cret", nullptr}, pass},
      {"wrong header", {"", nullptr, nullptr, "s3cret", "S3cret", nullptr}, fail},
      {"wrong header, right bearer", {"", nullptr, nullptr, "s3cret", "x", "Bearer s3cret"}, pass},
      {"bearer with spaces", {"", nullptr, nullptr, "s3cret", nullptr, "   Bearer    s3cret"}, pass},
      {"bearer trailing space", {"", nullptr, nullptr, "s3cret", nullptr, "Bearer s3cret "}, fail},
      {"lower-case bearer", {"", nullptr, nullptr, "s3cret", nullptr, "bearer s3cret"}, fail},
      {"basic scheme", {"", nullptr, nullptr, "s3cret", nullptr, "Basic s3cret"}, fail},
      {"bare authorization value", {"", nullptr, nullptr, "s3cret", nullptr, "s3cret"}, pass},
      {"query pwd", {"action=info&pwd=s3cret", nullptr, nullptr, "s3cret", nullptr, nullptr}, pass},
      {"query pwd with plus", {"pwd=a+b", nullptr, nullptr, "a+b", nullptr, nullptr}, fail},
      {"query pwd escaped plus", {"pwd=a%2Bb", nullptr, nullptr, "a+b", nullptr, nullptr}, pass},
      {"prefix of the password", {"pwd=s3c", nullptr, nullptr, "s3cret", nullptr, nullptr}, fail},
      {"longer than the password", {"pwd=s3cret2", nullptr, nullptr, "s3cret", nullptr, nullptr}, fail},
      {"nothing given", {nullptr, nullptr, nullptr, "s3cret", nullptr, nullptr}, fail},
      // Copies of a header, joined by the web server (or by the FastCGI reader).
      {"header sent twice", {"", nullptr, nullptr, "s3cret", "s3cret, s3cret", nullptr}, twice},
      {"bearer sent twice", {"", nullptr, nullptr, "s3cret", nullptr, "Bearer s3cret, Bearer s3cret"}, twice},
      {"a password holding the join", {"", nullptr, nullptr, "a, b", "a, b", nullptr}, pass},
      {"copies, but none is set", {"", nullptr, nullptr, nullptr, "x, y", nullptr}, pass},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    char scratch[64];
    EXPECT_EQ(node_auth_of(c.env, scratch, sizeof scratch), c.verdict);
  }
}

namespace {
// The collected arguments as compact text, or "refused: KEY" / "out of memory".
std::string collected(const std::string &query, const char *body_text = nullptr) {
  // A null body_text gives a null document, and yyjson_doc_get_root of a null document is null, so
  // only the query is collected.
  const json_doc_ptr body(body_text ? yyjson_read(body_text, std::strlen(body_text), 0) : nullptr);
  const char *bad_arg = nullptr;
  // The 1 MiB buffer is static, which keeps it off the stack. Every call reuses it.
  static char scratch[1 << 20];
  const json_doc_ptr doc(
      api_collect_args({query.c_str(), scratch, sizeof scratch}, yyjson_doc_get_root(body.get()), &bad_arg));
  // A null result with bad_arg set is a refusal naming that key. A null result without it is
  // reported as out of memory.
  if (!doc) return bad_arg ? std::string("refused: ") + bad_arg : "out of memory";
  const heap_text text(yyjson_write(doc.get(), 0, nullptr));
  return text.get();
}
}  // namespace

// By these cases, an empty value is dropped and a whole number becomes an integer. A number out of
// range is clamped to the int64 maximum, and anything else stays a string. The keys pwd, action
// and node are not collected, and the output follows the collection order, not the query's order.
TEST(ApiCollectArgs, QueryTypesOrderAndCuts) {
  struct Case {
    const char *query;
    const char *args;
  } cases[] = {
      {"timezone=Asia%2FTokyo", "{\"timezone\":\"Asia/Tokyo\"}"},
      {"timezone=", "{}"},
      {"days_ago=3", "{\"days_ago\":3}"},
      {"days_ago=abc", "{\"days_ago\":\"abc\"}"},
      {"days_ago=-1", "{\"days_ago\":-1}"},
      {"days_ago=+5", "{\"days_ago\":5}"},
      {"days_ago=99999999999999999999", "{\"days_ago\":9223372036854775807}"},
      {"time=09%3A30&action=convert&pwd=x&node=a&seconds_ago=2&source_timezone=UTC",
       "{\"time\":\"09:30\",\"source_timezone\":\"UTC\",\"seconds_ago\":2}"},
      {"target_timezone=UTC&timezone=UTC", "{\"timezone\":\"UTC\",\"target_timezone\":\"UTC\"}"},
      // Checked in the same order: the first key that is not UTF-8 is named.
      {"source_timezone=%FF&time=%FF", "refused: time"},
      {"seconds_ago=%FF&timezone=%C3", "refused: timezone"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(collected(c.query), c.args);
  }
  // A 600-byte value comes back cut to 511 bytes.
  EXPECT_EQ(collected("timezone=" + std::string(600, 'z')), "{\"timezone\":\"" + std::string(511, 'z') + "\"}");
}

// The collection order names every argument of every tool, each once.
TEST(ApiCollectArgs, OrderCoversEveryArgumentOnce) {
  std::set<std::string> all, ordered;
  // Names shared by several tools fall into one entry of the set.
  for (const tool_def &tool : TOOLS)
    for (const tool_arg &arg : tool.args) all.insert(arg.name);
  size_t n = 0;
  // api_arg_at returns null past the last argument, which ends the loop. A name that is inserted
  // twice fails here.
  for (; const tool_arg *arg = api_arg_at(n); ++n) EXPECT_TRUE(ordered.insert(arg->name).second) << arg->name << " twice";
  // An equal count and an equal set together mean each name appears exactly once in the order.
  EXPECT_EQ(n, all.size());
  EXPECT_EQ(ordered, all);
}

TEST(ApiCollectArgs, BodyStringsAndIntegersBeforeTheQuery) {
  // Body values are taken only when they are strings or integers. Here days_ago 2 and time "x"
  // come from the body, while timezone 1.5 and hours_ago null give way to the query's values. The
  // output follows the collection order.
  EXPECT_EQ(collected("days_ago=5&timezone=UTC&hours_ago=1", R"({"days_ago":2,"timezone":1.5,"hours_ago":null,"time":"x"})"),
            R"({"timezone":"UTC","time":"x","days_ago":2,"hours_ago":1})");
  // Of a key repeated in the body, the first is taken, and the query's value is not used.
  EXPECT_EQ(collected("timezone=UTC", R"({"timezone":"Asia/Tokyo","timezone":"UTC"})"), R"({"timezone":"Asia/Tokyo"})");
  // A body that is not an object contributes nothing, so the query is read alone.
  EXPECT_EQ(collected("timezone=UTC", "[1,2]"), R"({"timezone":"UTC"})");
}
