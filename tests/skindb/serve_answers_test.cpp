// The request log of `tavrel-skindb serve` under many writing threads, and
// files of every size class served byte for byte by the real program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "server/serve/request_log.h"
#include "server/serve/serve.h"
#include "skindb_server.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Reads `fd` until `done` says the text so far is enough, the writer closes
// it or `ms` pass; the text read.
template <typename Done>
std::string ReadUntil(int fd, int ms, Done done) {
  std::string text;
  const auto end = Clock::now() + milliseconds(ms);
  char buffer[65536];
  while (!done(text)) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Lines from many threads come out whole, none lost, however they are
// grouped into writes; one line alone comes out within a short time, not
// only when a buffer fills; Stop writes what is left.
TEST(ServeAnswers, RequestLogKeepsLinesWholeAndWritesThemSoon) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  skindbserver::RequestLogWriter log(fds[1]);

  log.Add("first line\n");
  const std::string first =
      ReadUntil(fds[0], 2000, [](const std::string& t) { return t.find('\n') != t.npos; });
  EXPECT_EQ(first, "first line\n");

  // Lines of every length up to 300 characters, far more than one buffer
  // or one atomic pipe write holds, from eight threads at once.
  constexpr int kThreads = 8, kLines = 2000;
  std::string text;
  std::thread reader(
      [&] { text = ReadUntil(fds[0], 20000, [](const std::string&) { return false; }); });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&log, t] {
      for (int i = 0; i < kLines; ++i) {
        const std::string body(static_cast<std::size_t>(i % 300), static_cast<char>('a' + t));
        log.Add("T" + std::to_string(t) + " " + std::to_string(i) + " " + body + "\n");
      }
    });
  for (auto& w : writers) w.join();
  log.Stop();
  close(fds[1]);
  reader.join();
  close(fds[0]);

  std::vector<int> next(kThreads, 0);
  const std::regex line("T([0-9]) ([0-9]+) ([a-h]*)");
  std::smatch m;
  int lines = 0;
  for (const std::string& l : test::Lines(text)) {
    ASSERT_TRUE(std::regex_match(l, m, line)) << "torn line: " << l.substr(0, 80);
    const int t = std::stoi(m[1]), i = std::stoi(m[2]);
    // One thread's lines keep their order, and each is its own thread's.
    EXPECT_EQ(i, next[static_cast<std::size_t>(t)]++);
    EXPECT_EQ(m[3].str(),
              std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + t)));
    ++lines;
  }
  EXPECT_EQ(lines, kThreads * kLines);
}

// The real server: a file is answered whole at every size, around the
// size up to which it is sent from memory, and its log says so.
TEST(ServeAnswers, FilesOfEverySizeComeWhole) {
  test::TempFolder temp;
  const fs::path out = temp.Path() / "out";
  fs::create_directories(out / "skinzip");
  fs::create_directories(out / "scsmall");
  test::WriteText((out / "getskindbdate.php").string(), "1700000000\nskins.xml");
  test::WriteText((out / "skins.xml").string(), "<skindb dt=\"1700000000\"></skindb>");
  const std::size_t sizes[] = {0,
                               1,
                               skindbserver::kSmallFileBytes - 1,
                               skindbserver::kSmallFileBytes,
                               skindbserver::kSmallFileBytes + 1,
                               3 * skindbserver::kSmallFileBytes + 7};
  std::vector<std::string> bodies;
  for (std::size_t size : sizes) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 131 + size) % 251);
    test::WriteText((out / "skinzip" / (std::to_string(size) + ".zip")).string(), body);
    bodies.push_back(std::move(body));
  }

  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  pid_t pid = 0;
  test::RunProgram({TAVREL_SKINDB_PROGRAM, "serve", out.string(), "--port", "0"}, fds[1], &pid);
  close(fds[1]);
  const std::string start =
      ReadUntil(fds[0], 5000, [](const std::string& t) { return t.find('\n') != t.npos; });
  const std::size_t colon = start.rfind(':');
  ASSERT_NE(colon, std::string::npos) << start;
  httplib::Client client("127.0.0.1", std::stoi(start.substr(colon + 1)));

  for (std::size_t k = 0; k < std::size(sizes); ++k) {
    const std::string path = "/vantiro/skinzip/" + std::to_string(sizes[k]) + ".zip";
    SCOPED_TRACE(path);
    const auto got = client.Get(path);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->get_header_value("Content-Length"), std::to_string(sizes[k]));
    EXPECT_TRUE(got->body == bodies[k]);
    const auto head = client.Head(path);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(sizes[k]));
    EXPECT_TRUE(head->body.empty());
  }
  // Each answer is a line of the log while the server runs, not only at its end.
  const std::size_t answers = 2 * std::size(sizes);
  std::string logged = ReadUntil(fds[0], 3000, [&](const std::string& t) {
    return static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n')) >= answers;
  });
  EXPECT_EQ(test::Lines(logged).size(), answers) << logged;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  logged += ReadUntil(fds[0], 3000, [](const std::string&) { return false; });
  close(fds[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<std::string> lines = test::Lines(logged);
  ASSERT_EQ(lines.size(), answers + 1) << logged;
  EXPECT_EQ(lines.back(), "tavrel-skindb: stopped");
  const std::regex line(
      "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z 127\\.0\\.0\\.1 (GET|HEAD) "
      "/vantiro/skinzip/([0-9]+)\\.zip 200 ([0-9]+)");
  std::smatch m;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
    EXPECT_EQ(m[2].str(), m[3].str()) << lines[i];
  }
}

}  // namespace
