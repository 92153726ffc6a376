// Downloads against a raw socket server that trickles, stalls or keeps just
// above the minimum rate; the part files a killed download leaves and what
// removes them.
#include "skindb/download.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "raw_server.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// `count` steps of `bytes` each, `pauseMs` apart, after a header without a
// length (so only the server's closing would end the body).
test::ServerScript Trickle(int count, int pauseMs, const std::string& bytes) {
  test::ServerScript script;
  script.steps.push_back({0, "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n\r\n"});
  for (int i = 0; i < count; ++i) script.steps.push_back({pauseMs, bytes});
  script.closeAfter = true;
  return script;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void MakeOld(const std::string& path) {
  const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Each server would hold the download for half a minute or more; the limits
// end it long before, and nothing is left beside the target.
TEST(Download, EveryDownloadEndsByItsRateOrItsDeadline) {
  test::RawServer server({
      {"trickle", Trickle(40, 1000, "z")},                   // 1 byte/s, below the minimum rate
      {"steady", Trickle(400, 100, std::string(300, 'z'))},  // 3 KB/s for 40 s: the deadline
      {"silent", {{{0, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n"}}}},  // then nothing
      {"ok", {{{0, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\ndata"}}}},
  });
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/vantiro/";
  skindb::DownloadLimits limits;
  limits.maxBytes = 1 << 20;
  limits.minBytesPerSecond = 100;
  limits.stallSeconds = 2;
  limits.deadlineMs = 3000;
  struct {
    const char* resource;
    int result;
  } cases[] = {{"trickle", 0}, {"steady", 0}, {"silent", 0}, {"ok", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resource);
    test::TempFolder temp;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(skindb::DownloadToFile(base + c.resource, temp.File("a.zip"), {}, limits), c.result);
    // Well short of the half minute the server would take.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(15));
    EXPECT_EQ(Names(temp.Path()),
              c.result ? std::vector<std::string>{"a.zip"} : std::vector<std::string>{});
  }
}

// A failed download names its address and says why: the server's status,
// the size limit, a server that is not there, an address that is not a web
// address, a folder that takes no file.
TEST(Download, AFailureSaysWhy) {
  test::RawServer server({
      {"gone", {{{0, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}}}},
      {"broken", {{{0, "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"}}}},
      {"big", {{{0, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'z')}}}},
  });
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/vantiro/";
  skindb::DownloadLimits limits = skindb::LimitsFor(1 << 20);
  limits.maxBytes = 1000;
  test::TempFolder temp;
  const struct {
    std::string url, target, reason;
  } cases[] = {
      {base + "gone", temp.File("a"), "the server answered with HTTP status 404"},
      {base + "broken", temp.File("a"), "the server answered with HTTP status 500"},
      {base + "big", temp.File("a"), "the file is larger than 1000 bytes"},
      {"http://127.0.0.1:1/x.zip", temp.File("a"), "Failed to connect to 127.0.0.1 port 1"},
      {"file:///etc/passwd", temp.File("a"), "only http:// and https:// addresses are downloaded"},
      {base + "gone", "/proc/a.zip",
       "\"/proc/a.zip\" cannot be written: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string error;
    EXPECT_EQ(skindb::DownloadToFile(c.url, c.target, {}, limits, &error), 0);
    EXPECT_TRUE(error.starts_with(c.url + ": " + c.reason)) << error;
  }
}

TEST(Download, TheDeadlineGrowsWithTheSizeCap) {
  const skindb::DownloadLimits small = skindb::LimitsFor(1 << 20),
                               large = skindb::LimitsFor(64 << 20);
  // The whole cap fits in the deadline at 64 KiB/s, with half a minute to connect.
  for (const skindb::DownloadLimits& l : {small, large}) {
    EXPECT_GE(l.deadlineMs, 30'000 + l.maxBytes * 1000 / (std::int64_t{64} * 1024));
    EXPECT_GT(l.minBytesPerSecond, 1);
    EXPECT_GT(l.stallSeconds, 0);
  }
  EXPECT_GT(large.deadlineMs, small.deadlineMs * 10);
}

// A download killed with SIGKILL leaves its part file. It is removed once it
// is old and no live process holds it; other files that only look similar
// stay.
TEST(Download, AKilledDownloadsPartFileIsRemovedOnceStale) {
  test::RawServer server({{"slow", Trickle(60, 500, "z")}, {"gone", {{}, true}}});
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/vantiro/";
  const std::string url = base + "slow";
  test::TempFolder cache;
  const pid_t child = ::fork();
  if (child == 0) {
    skindb::DownloadToFile(url, cache.File("a.zip"));
    ::_exit(0);
  }
  std::string part;
  for (int i = 0; i < 200 && part.empty(); ++i) {
    for (const std::string& name : Names(cache.Path()))
      if (skindb::IsPartFileName(name)) part = cache.File(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(part.empty()) << "the download never started";
  EXPECT_TRUE(part.rfind(cache.File("a.zip.part-"), 0) == 0) << part;
  // Old, but its download is alive and holds it.
  MakeOld(part);
  EXPECT_EQ(skindb::RemoveStalePartFiles(cache.Folder()), 0);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(fs::exists(part)) << "the killed download left its part";

  // Look-alikes, all old: only files of the exact pattern are touched.
  test::TempFolder outside;
  test::WriteText(outside.File("linked.bin"), "keep");
  MakeOld(outside.File("linked.bin"));
  struct {
    const char* name;
    bool removed;
  } rows[] = {
      {"b.zip.part-Ab3dE9", true},   {"c.zip.part-abc", false},    {"d.zip.part-abcde!", false},
      {"e.zip.part-abcdefg", false}, {".part-abcdef", false},      {"f.zip", false},
      {"g.zip.part-LINKED", false},  {"h.zip.part-FOLDER", false},
  };
  for (const auto& row : rows) {
    const std::string path = cache.File(row.name);
    if (std::string(row.name) == "g.zip.part-LINKED")
      fs::create_symlink(outside.File("linked.bin"), path);
    else if (std::string(row.name) == "h.zip.part-FOLDER")
      fs::create_directory(path);
    else
      test::WriteText(path, "x");
    MakeOld(path);
  }
  // A young part of a killed download stays: it could be one just created.
  const timespec now[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  ASSERT_EQ(::utimensat(AT_FDCWD, part.c_str(), now, 0), 0);
  EXPECT_EQ(skindb::RemoveStalePartFiles(cache.Folder()), 1);  // b.zip's only
  EXPECT_TRUE(fs::exists(part));
  MakeOld(part);
  EXPECT_EQ(skindb::RemoveStalePartFiles(cache.Folder()), 1);
  EXPECT_FALSE(fs::exists(part));
  for (const auto& row : rows)
    EXPECT_EQ(fs::exists(fs::symlink_status(cache.File(row.name))), !row.removed) << row.name;
  EXPECT_EQ(test::ReadText(outside.File("linked.bin")), "keep");

  // The next download into a folder clears its stale parts first.
  test::TempFolder next;
  test::WriteText(next.File("old.zip.part-QWERTY"), "x");
  MakeOld(next.File("old.zip.part-QWERTY"));
  EXPECT_EQ(skindb::DownloadToFile(base + "gone", next.File("new.zip")), 0);
  EXPECT_TRUE(fs::is_empty(next.Path()));
}

}  // namespace
