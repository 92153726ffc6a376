// `tavrel-skindb serve` run as the real program on 127.0.0.1 against hostile
// clients over raw sockets: idle, trickling, oversized and flooding heads,
// bodies it does not take, stalled downloads, links out of OUT_DIR and odd
// --path values. The whole 127.0.0.0/8 is loopback, so clients take source
// addresses of their own where the per-address limit would otherwise apply.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "served_process.h"
#include "server/serve/serve.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace test::served;

// A published folder by hand: the date, a catalogue, a screenshot and a
// 50 MB archive (sparse), and links and odd files that must not be served.
struct OutDir {
  test::TempFolder temp;
  fs::path out = temp.Path() / "out";
  OutDir() {
    fs::create_directories(out / "scsmall");
    fs::create_directories(out / "skinzip");
    fs::create_directories(temp.Path() / "elsewhere");
    test::WriteText((out / "getskindbdate.php").string(), "1700000000\nskins.xml");
    test::WriteText((out / "skins.xml").string(), "<skindb dt=\"1700000000\"></skindb>");
    test::WriteText((out / "scsmall" / "1-a.png").string(), "PNG bytes");
    test::WriteText((out / ".tavrel-skindb-state").string(), "state");
    test::WriteText((temp.Path() / "elsewhere" / "2-b.zip").string(), "outside");
    const int fd = open((out / "skinzip" / "1-a.zip").c_str(), O_CREAT | O_WRONLY, 0644);
    EXPECT_EQ(ftruncate(fd, 50 << 20), 0);
    close(fd);
    fs::create_symlink("/etc/passwd", out / "scsmall" / "passwd.png");
    fs::create_symlink("1-a.png", out / "scsmall" / "inside.png");
    fs::create_directory_symlink(temp.Path() / "elsewhere", out / "linked");
    mkfifo((out / "skinzip" / "fifo.zip").c_str(), 0644);
    fs::create_directories(out / "skinzip" / "folder.zip");
  }
};

TEST(ServeHostile, AnswersAndRefusesTheRoutes) {
  OutDir dir;
  // Links are followed nowhere: OUT_DIR itself is a link here.
  const fs::path linkedOut = dir.temp.Path() / "out-link";
  fs::create_directory_symlink(dir.out, linkedOut);
  Server server(linkedOut.string());
  ASSERT_GT(server.Port(), 0);
  struct {
    std::string request, status, body, type;
  } cases[] = {
      {DatePost("/vantiro/"), "200", "1700000000\nskins.xml", "text/plain"},
      {Get("/vantiro/skins.xml"), "200", "<skindb dt=\"1700000000\"></skindb>", "application/xml"},
      {Get("/vantiro/scsmall/1-a.png"), "200", "PNG bytes", "image/png"},
      {"HEAD /vantiro/scsmall/1-a.png HTTP/1.1\r\nHost: x\r\n\r\n", "200", "", "image/png"},
      {Get("/vantiro/scsmall/passwd.png"), "404", "Not Found\n", "text/plain"},  // out of OUT_DIR
      {Get("/vantiro/scsmall/inside.png"), "404", "Not Found\n", "text/plain"},  // a link at all
      {Get("/vantiro/skinzip/..%2flinked%2f2-b.zip"), "404", "Not Found\n", "text/plain"},
      {Get("/vantiro/skinzip/fifo.zip"), "404", "Not Found\n", "text/plain"},
      {Get("/vantiro/skinzip/folder.zip"), "404", "Not Found\n", "text/plain"},
      {Get("/vantiro/.tavrel-skindb-state"), "404", "Not Found\n", "text/plain"},
      {Get("/vantiro/scsmall/.tavrel-skindb-state"), "404", "Not Found\n", "text/plain"},
      {Get("/vantiro/getskindbdate.php"), "404", "Not Found\n", "text/plain"},
      {Get("/other/skins.xml"), "404", "Not Found\n", "text/plain"},
      {"POST /vantiro/skins.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "404",
       "Not Found\n", "text/plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const std::string response = Ask(server.Port(), c.request);
    EXPECT_EQ(Status(response), c.status) << response;
    EXPECT_NE(response.find("Content-Type: " + c.type + "\r\n"), std::string::npos) << response;
    // What a hardened static site sends, with every answer.
    EXPECT_NE(response.find("Content-Security-Policy: default-src 'self'\r\n"), std::string::npos)
        << response;
    EXPECT_NE(response.find("X-Content-Type-Options: nosniff\r\n"), std::string::npos) << response;
    const std::size_t head = response.find("\r\n\r\n");
    EXPECT_EQ(head == std::string::npos ? "?" : response.substr(head + 4), c.body);
  }
  // The archive comes whole.
  const std::string zip = Ask(server.Port(), Get("/vantiro/skinzip/1-a.zip"));
  EXPECT_EQ(Status(zip), "200");
  EXPECT_NE(zip.find("Content-Type: application/zip\r\n"), std::string::npos);
  EXPECT_EQ(zip.size() - zip.find("\r\n\r\n") - 4, std::size_t{50} << 20);
}

// Heads and bodies past their caps are refused with the connection closed,
// and memory stays where it was.
TEST(ServeHostile, OversizedHeadsAndBodiesAreRefused) {
  OutDir dir;
  Server server(dir.out.string());
  ASSERT_GT(server.Port(), 0);
  const long before = server.RssKb();
  const std::string chunk = "1000\r\n" + std::string(4096, 'z') + "\r\n";
  std::string chunks;
  for (int i = 0; i < 4; ++i) chunks += chunk;
  std::string flood = "GET /vantiro/skins.xml HTTP/1.1\r\nHost: x\r\n";
  for (int i = 0; i < 200000; ++i) flood += "X: y\r\n";
  struct {
    const char* what;
    std::string request;
    std::string status;  // "none": dropped without an answer
  } cases[] = {
      {"one huge header line",
       "GET /vantiro/skins.xml HTTP/1.1\r\nHost: x\r\nX: " + std::string(100000, 'a') + "\r\n\r\n",
       "431"},
      {"a flood of header lines", flood + "\r\n", "431"},
      {"a huge request line", "GET /vantiro/" + std::string(100000, 'a') + " HTTP/1.1\r\n\r\n",
       "414"},
      {"1 GiB declared on the date",
       "POST /vantiro/getskindbdate.php HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n" +
           std::string(64 << 10, 'z'),
       "413"},
      {"a chunked body on the date past 4 KiB",
       "POST /vantiro/getskindbdate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
           chunks,
       "none"},
      {"a body on a download",
       "GET /vantiro/skins.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nabcde", "413"},
      // A body whose end is in doubt, or that could not be read, is refused
      // with the head, not waited for.
      {"two lengths",
       "POST /vantiro/getskindbdate.php HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n"
       "Content-Length: 5\r\n\r\nabcde",
       "400"},
      {"a length and chunks",
       "POST /vantiro/getskindbdate.php HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
       "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       "400"},
      {"a gzip transfer coding",
       "POST /vantiro/getskindbdate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n",
       "501"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = Clock::now();
    const int fd = Connect(server.Port());
    Send(fd, c.request);  // may stop early: the server refuses before the end
    const std::string response = ReadResponse(fd);
    EXPECT_EQ(Status(response), c.status) << response.substr(0, 200);
    EXPECT_TRUE(ClosedWithin(fd, 3000));
    EXPECT_LT(MsSince(start), 1000);
    close(fd);
  }
  // A small form on the date is taken, as before.
  EXPECT_EQ(Status(Ask(server.Port(),
                       "POST /vantiro/getskindbdate.php HTTP/1.1\r\nHost: x\r\n"
                       "Content-Length: 9\r\n\r\na=1&b=two")),
            "200");
  EXPECT_LT(server.RssKb() - before, 16 * 1024) << "KiB grown";
}

// Downloads are sent from disk: 14 clients that stop reading a 50 MB
// archive hold kernel buffers, not copies of it.
TEST(ServeHostile, StalledDownloadsDoNotHoldTheFile) {
  OutDir dir;
  Server server(dir.out.string());
  ASSERT_GT(server.Port(), 0);
  const long before = server.RssKb();
  std::vector<int> downloads;
  for (int i = 0; i < 14; ++i) {
    downloads.push_back(Connect(server.Port()));
    Send(downloads.back(), Get("/vantiro/skinzip/1-a.zip"));
  }
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_LT(server.RssKb() - before, 32 * 1024) << "KiB grown";  // one copy is 50 MiB
  // The server still answers others meanwhile.
  EXPECT_EQ(Status(Ask(server.Port(), Get("/vantiro/skins.xml"))), "200");
  // And it stops at once, however far the downloads got.
  const long long ms = server.Stop();
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 2000);
  for (int fd : downloads) close(fd);
}

// 150 idle and 150 trickling connections (one head byte a second, never
// done), from ten addresses: a normal client is answered at once, the slow
// ones are closed at the head deadline, and the server stops within 2 s
// while they are there.
TEST(ServeHostile, SlowClientsCannotStarveIt) {
  OutDir dir;
  Server server(dir.out.string());
  ASSERT_GT(server.Port(), 0);
  const auto start = Clock::now();
  std::vector<int> idle, trickling;
  for (int i = 0; i < 300; ++i) {
    const std::string from = "127.0.1." + std::to_string(1 + i / 30);
    (i % 2 ? trickling : idle).push_back(Connect(server.Port(), from.c_str()));
  }
  const std::string head = Get("/vantiro/skins.xml");
  std::atomic<bool> done{false};
  std::vector<bool> tricklerCut(trickling.size(), false);
  std::thread trickler([&] {
    for (std::size_t at = 0; !done && at < head.size() - 2; ++at) {
      for (std::size_t i = 0; i < trickling.size(); ++i)
        if (!tricklerCut[i] && !Send(trickling[i], head.substr(at, 1))) tricklerCut[i] = true;
      for (int t = 0; t < 10 && !done; ++t) std::this_thread::sleep_for(milliseconds(100));
    }
  });
  std::this_thread::sleep_for(milliseconds(1500));
  // A normal client, with its own address and from one of theirs. (The old
  // server made it wait a minute and more; the budget of 50 ms is measured
  // in bench/, this bound only has to catch the starvation.)
  for (const char* from : {"127.0.0.1", "127.0.1.3"}) {
    long long ms = 0;
    EXPECT_EQ(Status(Ask(server.Port(), DatePost("/vantiro/"), &ms, from)), "200") << from;
    EXPECT_LT(ms, 1000) << from;
  }
  // The head deadline ends them all, idle or not, though the idle timeout
  // is longer and the tricklers are never silent for it.
  for (int fd : idle) EXPECT_TRUE(ClosedWithin(fd, skindbserver::kHeadSeconds * 1000 + 2500));
  for (int fd : trickling) EXPECT_TRUE(ClosedWithin(fd, 2000));
  EXPECT_LT(MsSince(start), (skindbserver::kHeadSeconds + 3) * 1000);
  done = true;
  trickler.join();
  for (int fd : idle) close(fd);
  for (int fd : trickling) close(fd);

  // Stopping while slow clients hold connections (SIGTERM here, SIGINT is
  // taken the same way).
  std::vector<int> more;
  for (int i = 0; i < 40; ++i) {
    more.push_back(Connect(server.Port(), "127.0.2.1"));
    if (i % 2) Send(more.back(), "GET /vantiro/sk");
  }
  std::this_thread::sleep_for(milliseconds(200));
  const long long ms = server.Stop();
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 2000);
  for (int fd : more) close(fd);
}

TEST(ServeHostile, ConnectionsAreBoundedPerAddress) {
  OutDir dir;
  Server server(dir.out.string());
  ASSERT_GT(server.Port(), 0);
  std::vector<int> held;
  for (unsigned i = 0; i < skindbserver::kMaxConnectionsPerAddress + 20; ++i)
    held.push_back(Connect(server.Port(), "127.0.3.1"));
  std::this_thread::sleep_for(milliseconds(300));
  int closed = 0;
  for (int fd : held) closed += ClosedWithin(fd, 0) ? 1 : 0;
  EXPECT_EQ(closed, 20);  // those past the limit, at once
  // That address gets no more; another one does.
  const int extra = Connect(server.Port(), "127.0.3.1");
  EXPECT_TRUE(ClosedWithin(extra, 1000));
  close(extra);
  EXPECT_EQ(Status(Ask(server.Port(), Get("/vantiro/skins.xml"), nullptr, "127.0.3.2")), "200");
  for (int fd : held) close(fd);
  // Once they are gone the address is served again.
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(Status(Ask(server.Port(), Get("/vantiro/skins.xml"), nullptr, "127.0.3.1")), "200");
}

// 1000 idle connections from 20 addresses fill the server: a new client is
// answered at once all the same (the old server left it in the backlog until
// a head deadline freed a place), and the room is made by the connection
// that has waited longest for a head.
TEST(ServeHostile, IdleConnectionsMakeRoomForNewOnes) {
  OutDir dir;
  Server server(dir.out.string());
  ASSERT_GT(server.Port(), 0);
  std::vector<int> idle;
  for (unsigned i = 0; i < skindbserver::kMaxConnections; ++i)
    idle.push_back(Connect(server.Port(), ("127.0.15." + std::to_string(1 + i / 50)).c_str()));
  std::this_thread::sleep_for(milliseconds(300));
  // Five more that stay open, then a client that asks.
  std::vector<int> more;
  for (int i = 0; i < 5; ++i) more.push_back(Connect(server.Port(), "127.0.16.2"));
  std::this_thread::sleep_for(milliseconds(100));
  long long ms = 0;
  EXPECT_EQ(Status(Ask(server.Port(), Get("/vantiro/skins.xml"), &ms, "127.0.16.1")), "200");
  EXPECT_LT(ms, 1000);
  // One closed for each new one, among the first opened (each of the
  // server's loops takes its own share in about the order it came, so which
  // of the first ones go depends on how the kernel spread them over the
  // loops); the newest ones stay.
  std::this_thread::sleep_for(milliseconds(200));
  int closed = 0;
  std::string which;
  for (std::size_t i = 0; i < idle.size(); ++i)
    if (ClosedWithin(idle[i], 0)) {
      ++closed;
      which += std::to_string(i) + " ";
      EXPECT_LT(i, 100U);
    }
  EXPECT_EQ(closed, 6) << which;
  for (int fd : {idle[idle.size() - 2], idle.back(), more.back()})
    EXPECT_FALSE(ClosedWithin(fd, 0));
  for (int fd : idle) close(fd);
  for (int fd : more) close(fd);
}

// On a kept-alive connection every answer follows its request at once (with
// Nagle's algorithm and delayed ACKs each one waited 40 ms: 4 s for these).
TEST(ServeHostile, KeepAliveAnswersWithoutStalls) {
  OutDir dir;
  Server server(dir.out.string());
  ASSERT_GT(server.Port(), 0);
  const int fd = Connect(server.Port());
  const auto start = Clock::now();
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(Send(fd, Get(i % 2 ? "/vantiro/skins.xml" : "/vantiro/scsmall/1-a.png", "")));
    ASSERT_EQ(Status(ReadResponse(fd)), "200") << i;
  }
  EXPECT_LT(MsSince(start), 1500);
  close(fd);
}

// --path is matched as written, never as a pattern; odd values are refused
// before anything listens.
TEST(ServeHostile, PathIsMatchedAsWritten) {
  OutDir dir;
  struct {
    std::string path;
    std::vector<std::pair<std::string, std::string>> asks;  // request, status
  } served[] = {
      {"/a+b/",
       {{DatePost("/a+b/"), "200"},
        {DatePost("/aab/"), "404"},
        {"POST /a+b/getskindbdateXphp HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "404"},
        {Get("/a+b/skins.xml"), "200"},
        {Get("/a+b/skinsXxml"), "404"}}},
      {"/v(/", {{DatePost("/v(/"), "200"}, {Get("/v(/scsmall/1-a.png"), "200"}}},
      {"/",
       {{DatePost("/"), "200"}, {Get("/skins.xml"), "200"}, {Get("/vantiro/skins.xml"), "404"}}},
      {"/x.y/z/", {{Get("/x.y/z/skins.xml"), "200"}, {Get("/xay/z/skins.xml"), "404"}}},
  };
  for (const auto& c : served) {
    SCOPED_TRACE(c.path);
    Server server(dir.out.string(), {"--path", c.path});
    ASSERT_GT(server.Port(), 0);
    for (const auto& [request, status] : c.asks)
      EXPECT_EQ(Status(Ask(server.Port(), request)), status) << request;
    EXPECT_GE(server.Stop(), 0);
  }
  for (const char* bad : {"", "vantiro/", "/vantiro", "/a/../b/", "/./", "//", "/a//b/", "/a b/",
                          "/a%2e/", "/a?x/", "/a#x/", "/a\nb/", "/a\tb/", "/a\x7f/", "/a\\b/"}) {
    SCOPED_TRACE(bad);
    std::string command = std::string(TAVREL_SKINDB_PROGRAM) + " serve " + dir.out.string() +
                          " --port 0 --path '" + bad + "' 2>&1";
    const test::CommandRun run = test::RunCommand(command);
    const std::string& output = run.output;
    EXPECT_EQ(run.code, 2) << output;
    EXPECT_NE(output.find("--path: "), std::string::npos) << output;
  }
}

}  // namespace
