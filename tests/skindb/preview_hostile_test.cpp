// The preview service of `tavrel-skindb serve --previews` run as the real
// program against hostile uploads over raw sockets: archives that would
// fill the disk with folders or hold a worker, what killed servers leave,
// clients that leave, and stopping with a worker that hangs.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <zip.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "served_process.h"
#include "server/preview/preview_service.h"
#include "server/serve/serve.h"
#include "skin_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace test::served;

struct Entry {
  std::string name, data;
};

// A ZIP archive's bytes, written with libzip; names ending in "/" are folders.
std::string Zip(const std::vector<Entry>& entries) {
  test::TempFolder temp;
  const std::string path = temp.File("a.zip");
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(z, nullptr);
  for (const auto& e : entries) {
    if (e.name.back() == '/') {
      zip_dir_add(z, e.name.c_str(), 0);
      continue;
    }
    zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    if (zip_file_add(z, e.name.c_str(), s, 0) < 0) zip_source_free(s);
  }
  EXPECT_EQ(zip_close(z), 0);
  const auto bytes = test::ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// The built-in default skin as an upload, with `more` entries after it.
std::string SkinZip(std::vector<Entry> more = {}) {
  test::TempFolder temp;
  test::WriteSampleSkin(temp.Path(), "Sample");
  std::vector<Entry> entries;
  for (const char* name : test::kSkinFiles) {
    const auto bytes = test::ReadBytes(temp.File(name));
    entries.push_back({name, {bytes.begin(), bytes.end()}});
  }
  entries.insert(entries.end(), more.begin(), more.end());
  return Zip(entries);
}

std::string Upload(const std::string& zip, const std::string& query = "") {
  return "POST /vantiro/preview" + query +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
         std::to_string(zip.size()) + "\r\n\r\n" + zip;
}

std::string Body(const std::string& response) {
  const std::size_t head = response.find("\r\n\r\n");
  return head == std::string::npos ? "" : response.substr(head + 4);
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

// The pids of the server's child processes (its preview workers).
std::vector<pid_t> Children(pid_t server) {
  std::vector<pid_t> pids;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(server) + "/task")) {
    std::ifstream in(task.path() / "children");
    for (pid_t pid; in >> pid;) pids.push_back(pid);
  }
  return pids;
}

// Waits up to `ms` for the server to start a worker; 0 when none came.
pid_t AWorker(pid_t server, int ms = 5000) {
  for (const auto end = Clock::now() + milliseconds(ms); Clock::now() < end;) {
    const auto pids = Children(server);
    if (!pids.empty()) return pids.front();
    std::this_thread::sleep_for(milliseconds(1));
  }
  return 0;
}

// Running or stopped; not gone, not a zombie.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// A published folder by hand, and a temporary root of the server's own.
struct Fixture {
  test::TempFolder temp;
  fs::path out = temp.Path() / "out", tmp = temp.Path() / "tmp";
  Fixture() {
    fs::create_directories(out);
    fs::create_directories(tmp);
    test::WriteText((out / "getskindbdate.php").string(), "1700000000\nskins.xml");
    test::WriteText((out / "skins.xml").string(), "<skindb dt=\"1700000000\"></skindb>");
  }
  std::vector<std::string> Env() const { return {"TMPDIR=" + tmp.string()}; }
};

// Archives that would make thousands of folders (a descriptor per level to
// remove, 125 MiB of folders that stayed) or hold a worker for seconds are
// refused at once, and nothing is left on disk.
TEST(PreviewHostile, ArchivesThatBuildFoldersLeaveNothing) {
  Fixture f;
  Server server(f.out.string(), {"--previews"}, f.Env());
  ASSERT_GT(server.Port(), 0);
  std::string deep;
  for (int i = 0; i < 32000; ++i) deep += "a/";
  std::vector<Entry> wide, many;
  for (int i = 0; i < 500; ++i) {
    std::string name;
    for (int level = 0; level < 150; ++level) name += "x/";
    wide.push_back({name + std::to_string(i) + "/", ""});
  }
  for (int i = 0; i < 400; ++i) many.push_back({"f" + std::to_string(i) + "/", ""});
  const struct {
    const char* what;
    std::string zip;
    std::string status, says;
  } cases[] = {
      {"32 000 levels", Zip({{deep, ""}}), "400", "more than 16 levels deep"},
      {"500 entries of 150 levels", Zip(wide), "400", "more than 16 levels deep"},
      {"400 folders", SkinZip(many), "400", "more than 256 folders"},
      {"a skin in 16 levels", SkinZip({{"a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/", ""}}), "200",
       "\"overview\""},
      {"not an archive", "hello", "400", "not a skin archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    long long ms = 0;
    const std::string response = Ask(server.Port(), Upload(c.zip), &ms);
    EXPECT_EQ(Status(response), c.status) << response.substr(0, 300);
    EXPECT_NE(Body(response).find(c.says), std::string::npos) << Body(response).substr(0, 300);
    EXPECT_LT(ms, 3000);
    EXPECT_EQ(Names(f.tmp), std::vector<std::string>{});
  }
}

// A server that was killed while a worker drew leaves no worker (it dies
// with the server) and its folder is removed by the next server; a folder a
// live server holds stays.
TEST(PreviewHostile, KilledServersLeaveNothingBehind) {
  Fixture f;
  const fs::path held = f.tmp / "tavrel-preview-held00";
  fs::create_directories(held / "skin");
  const int lock = open(held.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  fs::create_directories(f.tmp / "tavrel-preview-left00" / "skin" / "a" / "b");
  test::WriteText((f.tmp / "tavrel-preview-left00" / "skin" / "a" / "b" / "f").string(), "x");
  fs::create_directories(f.tmp / "unrelated");
  {
    Server server(f.out.string(), {"--previews"}, f.Env());
    ASSERT_GT(server.Port(), 0);
    EXPECT_EQ(Names(f.tmp).size(), 2U);  // the held folder and the unrelated one
    EXPECT_TRUE(fs::exists(held / "skin"));
    // An upload big enough to keep its worker busy for a moment.
    const int fd = Connect(server.Port());
    Send(fd, Upload(SkinZip({{"big.bin", std::string(60 << 20, '\0')}})));
    const pid_t worker = AWorker(server.Pid());
    ASSERT_GT(worker, 0);
    kill(worker, SIGSTOP);  // it hangs
    kill(server.Pid(), SIGKILL);
    server.Stop();
    close(fd);
    for (int i = 0; i < 200 && Alive(worker); ++i) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_FALSE(Alive(worker));
    EXPECT_EQ(Names(f.tmp).size(), 3U);  // its folder stays, for now
  }
  Server next(f.out.string(), {"--previews"}, f.Env());
  ASSERT_GT(next.Port(), 0);
  auto names = Names(f.tmp);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tavrel-preview-held00", "unrelated"}));
  close(lock);
}

// SIGTERM while a worker hangs: the worker is killed and the server exits
// within a second, not after the render deadline. A client that left while
// its skin was drawn is logged 499, not 200.
TEST(PreviewHostile, StopsAtOnceAndLogsClientsThatLeft) {
  Fixture f;
  Server server(f.out.string(), {"--previews"}, f.Env());
  ASSERT_GT(server.Port(), 0);
  const std::string big = SkinZip({{"big.bin", std::string(60 << 20, '\0')}});
  {
    const int fd = Connect(server.Port());
    Send(fd, Upload(big));
    const pid_t worker = AWorker(server.Pid());
    ASSERT_GT(worker, 0);
    kill(worker, SIGSTOP);
    close(fd);  // the client leaves while its skin is drawn
    std::this_thread::sleep_for(milliseconds(100));
    kill(worker, SIGCONT);
  }
  for (int i = 0; i < 300 && server.Log().find(" 499 ") == std::string::npos; ++i)
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_NE(server.Log().find("POST /vantiro/preview 499 0"), std::string::npos) << server.Log();
  EXPECT_EQ(server.Log().find("POST /vantiro/preview 200"), std::string::npos) << server.Log();

  const int fd = Connect(server.Port());
  Send(fd, Upload(big));
  const pid_t worker = AWorker(server.Pid());
  ASSERT_GT(worker, 0);
  kill(worker, SIGSTOP);
  const long long ms = server.Stop();
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 1000);
  EXPECT_FALSE(Alive(worker));
  close(fd);
  EXPECT_EQ(Names(f.tmp), std::vector<std::string>{});
}

// Bodies that trickle (1 byte a second) hold no drawing place and are cut
// after the grace time, whether 24 come from one address or from 24: normal
// uploads meanwhile are drawn, and the tricklers are logged 408.
TEST(PreviewHostile, TricklingBodiesDoNotStarveTheService) {
  Fixture f;
  Server server(f.out.string(), {"--previews"}, f.Env());
  ASSERT_GT(server.Port(), 0);
  const std::string skin = SkinZip();
  for (bool oneAddress : {true, false}) {
    SCOPED_TRACE(oneAddress ? "one address" : "24 addresses");
    const auto start = Clock::now();
    std::vector<int> slow;
    for (int i = 0; i < 24; ++i) {
      const std::string from = oneAddress ? "127.0.4.1" : "127.0.5." + std::to_string(i + 1);
      slow.push_back(Connect(server.Port(), from.c_str()));
      Send(slow.back(),
           "POST /vantiro/preview HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n");
    }
    std::atomic<bool> done{false};
    std::thread trickler([&] {
      while (!done) {
        for (int fd : slow) Send(fd, "z");
        for (int t = 0; t < 10 && !done; ++t) std::this_thread::sleep_for(milliseconds(100));
      }
    });
    std::this_thread::sleep_for(milliseconds(300));
    for (const char* from : {"127.0.6.1", "127.0.6.2", "127.0.6.3"}) {
      long long ms = 0;
      EXPECT_EQ(Status(Ask(server.Port(), Upload(skin), &ms, from)), "200") << from;
      EXPECT_LT(ms, 1500) << from;
    }
    // Cut once they fall behind the rate, long before the body's deadline.
    const int cutBy = static_cast<int>(skindbserver::kPreviewBodyGrace.count()) * 1000 + 1500;
    for (int fd : slow) EXPECT_TRUE(ClosedWithin(fd, cutBy - static_cast<int>(MsSince(start))));
    EXPECT_LT(MsSince(start), skindbserver::kPreviewUploadTime.count() * 1000 / 2);
    done = true;
    trickler.join();
    for (int fd : slow) close(fd);
  }
  std::this_thread::sleep_for(milliseconds(200));
  const std::string log = server.Log();
  std::size_t cut = 0;
  for (std::size_t at = 0; (at = log.find("POST /vantiro/preview 408", at)) != std::string::npos;
       ++at)
    ++cut;
  std::size_t refused = 0;
  for (std::size_t at = 0; (at = log.find("POST /vantiro/preview 503", at)) != std::string::npos;
       ++at)
    ++refused;
  // Those of one address past its share were refused at once, the others cut.
  EXPECT_EQ(cut + refused, 48U) << log;
  EXPECT_GE(cut, 24U + skindbserver::kPreviewPerAddress) << log;
}

// The page's script is a file of its own (its policy allows no inline
// script), and an upload in a transfer coding the server cannot read is
// refused with its head instead of holding a place until its deadline.
TEST(PreviewHostile, PageScriptAndUnreadableBodies) {
  Fixture f;
  Server server(f.out.string(), {"--previews"}, f.Env());
  ASSERT_GT(server.Port(), 0);
  const std::string page = Ask(server.Port(), Get("/vantiro/preview"));
  EXPECT_EQ(Status(page), "200");
  EXPECT_NE(page.find("script-src 'self';"), std::string::npos) << page.substr(0, 600);
  EXPECT_EQ(page.find("'unsafe-inline'; connect"), std::string::npos);
  EXPECT_NE(Body(page).find("<script src=\"preview.js\" defer></script>"), std::string::npos);
  EXPECT_EQ(Body(page).find("<script>"), std::string::npos);
  const std::string script = Ask(server.Port(), Get("/vantiro/preview.js"));
  EXPECT_EQ(Status(script), "200");
  EXPECT_NE(script.find("Content-Type: text/javascript; charset=utf-8\r\n"), std::string::npos);
  EXPECT_NE(Body(script).find("fetch(location.pathname"), std::string::npos);
  for (const char* coding : {"gzip", "chunked, gzip"}) {
    SCOPED_TRACE(coding);
    long long ms = 0;
    const std::string response =
        Ask(server.Port(),
            std::string("POST /vantiro/preview HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: ") +
                coding + "\r\n\r\n",
            &ms);
    EXPECT_EQ(Status(response), "501") << response;
    EXPECT_LT(ms, 1000);
  }
}

}  // namespace
