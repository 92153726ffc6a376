// The HTTP client against a raw server on 127.0.0.1: framing cases run in
// parallel (one request each), since every request ends only after its
// 500 ms of silence.
#include "skindb/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "raw_server.h"
#include "state/app_state.h"

namespace {

using Clock = std::chrono::steady_clock;
using test::ServerScript;

std::string Ok(const std::string& headers, const std::string& body) {
  return "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + body;
}

struct FramingCase {
  const char* name;
  ServerScript script;
  std::string expected;
  int minMs;  // the least time the request must take
};

ServerScript Trickle() {
  ServerScript script{{{0, "HTTP/1.1 200 OK\r\n\r\n"}}};
  for (int i = 0; i < 40; ++i) script.steps.push_back({200, "x"});
  return script;
}

std::vector<FramingCase> FramingCases() {
  const std::string big(2 << 20, 'x');
  return {
      {"lengthfirst",
       {{{0, Ok("Content-Length: 5\r\nContent-Type: text/plain\r\n", "abcdefgh")}}},
       "abcde",
       500},
      {"lengthlast",
       {{{0, Ok("Content-Type: text/plain\r\nContent-Length: 5\r\n", "abcdefgh")}}},
       "abcde",
       500},
      {"lowercase", {{{0, Ok("content-length: 5\r\n", "abcdefgh")}}}, "abcdefgh", 500},
      {"chunked",
       {{{0, Ok("Transfer-Encoding: chunked\r\n",
                "3\r\nabc\r\n2\r\nde\r\n1\r\nf\r\nA\r\n0123456789\r\n1\r\ng\r\n2\r\nhi\r\n0\r\n\r"
                "\n")}}},
       "abcdef0123456789ghi",
       500},
      {"notfound",
       {{{0, "HTTP/1.1 404 Not Found\r\nContent-Length: 23\r\n\r\n<html>not found</html>\n"}}},
       "<html>not found</html>\n",
       500},
      // Data in two parts with a pause shorter than the silence: one response.
      {"pause",
       {{{0, "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabc"}, {300, "def"}}},
       "abcdef",
       800},
      // Nothing arrives: the wait lasts the whole responseTimeout, the body is empty.
      {"silence", {}, "", 1500},
      // The server closes at once: still no early end, no spinning, empty body.
      {"closed", {{}, true}, "", 1500},
      // No end of the headers: no body.
      {"noheaderend", {{{0, "HTTP/1.1 200 OK\r\nContent-Length: 3"}}}, "", 500},
      {"badlength", {{{0, Ok("Content-Length: x5\r\n", "abcdefgh")}}}, "abcdefgh", 500},
      // A chunk longer than the data that follows keeps what arrived of it.
      {"shortchunk",
       {{{0, Ok("Transfer-Encoding: chunked\r\n", "2\r\nab\r\nFFFF\r\nxyz")}}},
       "abxyz",
       500},
      // A byte every 200 ms would restart the silence forever: the whole
      // wait is capped at the timeout plus the final silence.
      {"trickle", Trickle(), std::string(), 1500},
      // Beyond 1 MiB the response is cut off.
      {"oversized", {{{0, Ok("", big)}}}, std::string(), 0},
  };
}

TEST(HttpClient, FramingCasesAgainstARawServer) {
  auto cases = FramingCases();
  std::map<std::string, ServerScript> scripts;
  for (const auto& c : cases) scripts[c.name] = c.script;
  test::RawServer server(scripts);
  state::SetAppStateDefaults();
  state::App().serverHost = "127.0.0.1";
  state::App().serverPort = server.Port();
  state::App().responseTimeout = 1500;

  std::vector<std::future<std::pair<std::string, long>>> results;
  for (const auto& c : cases) {
    results.push_back(std::async(std::launch::async, [name = std::string(c.name)] {
      const auto start = Clock::now();
      std::string body = skindb::PostRequest(name, "");
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      return std::make_pair(std::move(body), static_cast<long>(ms));
    }));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto [body, ms] = results[i].get();
    SCOPED_TRACE(cases[i].name);
    if (std::string(cases[i].name) == "trickle") {
      EXPECT_FALSE(body.empty());
      EXPECT_EQ(body.find_first_not_of('x'), std::string::npos) << body;
      EXPECT_LT(ms, 3000) << "the trickle must not hold the client";
    } else if (std::string(cases[i].name) == "oversized") {
      EXPECT_LE(body.size(), skindb::kMaxResponseBytes);
      EXPECT_GT(body.size(), skindb::kMaxResponseBytes - 1000);
    } else {
      EXPECT_EQ(body, cases[i].expected);
    }
    EXPECT_GE(ms, cases[i].minMs);
    EXPECT_LT(ms, 10000);  // never hangs past its timeout
  }
  // The exact request bytes, no other header.
  EXPECT_EQ(server.RequestOf("lengthfirst"),
            "POST /vantiro/lengthfirst HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n\r\n\r\n");
}

TEST(HttpClient, NoConnectionGivesError) {
  // A port that was just free: nothing listens there.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  state::SetAppStateDefaults();
  state::App().serverHost = "127.0.0.1";
  state::App().serverPort = ntohs(a.sin_port);
  EXPECT_EQ(skindb::PostRequest("getskindbdate.php", ""), "[error]");
  state::App().serverHost = "no-such-host.invalid";
  EXPECT_EQ(skindb::PostRequest("getskindbdate.php", ""), "[error]");
}

TEST(HttpClient, HeaderValueAndChunkedDecoding) {
  const std::string block =
      "HTTP/1.1 200 OK\r\nContent-Type :  text/plain  \r\nX-Empty:\r\nTight:7\r\nLast: v";
  EXPECT_EQ(skindb::HeaderValue(block, "Content-Type", "[notfound]"), "text/plain");
  EXPECT_EQ(skindb::HeaderValue(block, "Last", "[notfound]"), "v");
  EXPECT_EQ(skindb::HeaderValue(block, "X-Empty", "d"), "");
  // The value starts right after the colon: no blank is needed there.
  EXPECT_EQ(skindb::HeaderValue(block, "Tight", "[notfound]"), "7");
  EXPECT_EQ(skindb::HeaderValue(block, "content-type", "[notfound]"), "[notfound]");
  struct {
    const char* body;
    const char* decoded;
  } chunked[] = {
      {"3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", "abcde"},
      {"a\r\n0123456789\r\n0\r\ntrailer: x\r\n\r\n", "0123456789"},
      {"3;ext=1\r\nabc\r\n0\r\n\r\n", ""},   // chunk extensions are not hexadecimal digits
      {"7FFFFFFF\r\nabc", "abc"},            // a size beyond the data keeps the data
      {"3\r\nabc\r\n9\r\ndefg", "abcdefg"},  // the last chunk cut short
      {"80000000\r\nabc", ""},               // 32 bits read as a negative size: the end
      {"100000003\r\nabc", ""},              // longer than 32 bits: not taken as 3
      {"-3\r\nabc\r\n", ""},
      {"", ""},
  };
  for (const auto& c : chunked) EXPECT_EQ(skindb::DecodeChunked(c.body), c.decoded) << c.body;
}

}  // namespace
