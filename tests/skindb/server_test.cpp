// tavrel-skindb build and serve, run as the real program on 127.0.0.1, and
// the client's downloads against it.
#include <expat.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "raw_server.h"
#include "skin_fixture.h"
#include "skindb/download.h"
#include "skindb/http_client.h"
#include "skindb/skindb_url.h"
#include "skindb/zip_archive.h"
#include "state/app_state.h"
#include "support/test_support.h"

// Runs the real build-and-serve program as a child process and checks its output, its exit codes
// and the client's download and address code. The longest test publishes sample skins, reads the
// catalogue back with expat, fetches files over HTTP, then rebuilds and compares date stamps. The
// others cover command-line errors, a busy port, scripted bad HTTP answers and server addresses.
// The client keeps its server address in shared application state, so a test sets or resets that
// state before relying on it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs `program` and returns its exit code; stdout+stderr into *output.
int RunProgramOutput(const std::string& program, const std::vector<std::string>& args,
                     std::string* output) {
  // The command goes through a shell, so each argument is single-quoted to keep spaces and "&"
  // literal. An argument must not contain a single quote itself.
  std::string command = program;
  for (const auto& a : args) command += " '" + a + "'";
  const test::CommandRun run = test::RunCommand(command + " 2>&1");
  // Appends rather than replaces: a caller that reuses one log has to clear it between runs, or an
  // old message could satisfy a later search.
  output->append(run.output);
  return run.code;
}

int RunSkinDb(const std::vector<std::string>& args, std::string* output) {
  return RunProgramOutput(TAVREL_SKINDB_PROGRAM, args, output);
}

// `tavrel-skindb serve` as a child process on a free port.
class ServeProcess {
 public:
  // Blocks until the child prints its first line, because port 0 lets the system choose and the
  // printed address is how the test learns the port. If no line comes or it holds no port, port_
  // stays 0, which the tests check before going on.
  explicit ServeProcess(const std::string& outDir) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // argv points into these strings, so args must stay alive and unchanged until posix_spawn has
    // returned.
    std::vector<std::string> args = {TAVREL_SKINDB_PROGRAM, "serve", outDir, "--port", "0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end. While it stayed open, the read loop in
    // Stop would never see end of file, even after the child had exited.
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
    char line[512];
    if (fgets(line, sizeof line, out_)) {
      std::smatch m;
      const std::string text = line;
      if (std::regex_search(text, m, std::regex(":([0-9]+)/"))) port_ = std::stoi(m[1]);
    }
  }
  ~ServeProcess() {
    // Stop sets pid_ to -1, so a server the test has already stopped is not signalled or waited
    // for twice. The stream is closed last because Stop still reads from it.
    if (pid_ > 0) Stop();
    if (out_) fclose(out_);
  }
  int Port() const { return port_; }
  // Sends SIGTERM; returns the exit status and the rest of the output.
  int Stop(std::string* rest = nullptr) {
    kill(pid_, SIGTERM);
    char line[512];
    // Reads to end of file before waiting: a child blocked on a full pipe could not finish its
    // shutdown, and waitpid would hang.
    while (fgets(line, sizeof line, out_))
      if (rest) *rest += line;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // Death by a signal gives -1, so a result of 0 shows that the server handled SIGTERM and ended
    // by itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
};

// The catalogue as the browser reads it: every "&amp;" to "&", then every
// "&" to "&amp;", then parsed; collects each element's attributes and the
// text of the first node inside it.
struct Element {
  // The path holds the names from the root down, such as "/skindb/skins/skin/name".
  std::string path, text;
  std::map<std::string, std::string> attributes;
};
// Elements come back in the order of their start tags, which lets the tests pair the first skin
// with the first name and the first files element.
std::vector<Element> ReadCatalogue(const std::string& path) {
  std::string text = test::ReadText(path);
  // Undoing the escapes first keeps the next step from doubling them: "A &amp; B" and a bare "A &
  // B" both end as "A &amp; B". Any other entity becomes plain text, so "&lt;" is read as those
  // four characters.
  text = std::regex_replace(text, std::regex("&amp;"), "&");
  text = std::regex_replace(text, std::regex("&"), "&amp;");
  struct Parse {
    std::vector<Element> elements;
    std::vector<std::string> stack;
    // Holds indexes into elements, one for each open tag. Pointers would dangle when the vector
    // grows.
    std::vector<std::size_t> open;
  } parse;
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetUserData(p, &parse);
  // Expat takes plain C callbacks, so the lambdas capture nothing and get the Parse object through
  // the user data pointer.
  XML_SetElementHandler(
      p,
      [](void* d, const XML_Char* name, const XML_Char** attrs) {
        auto* s = static_cast<Parse*>(d);
        s->stack.push_back(name);
        Element e;
        for (const auto& part : s->stack) e.path += "/" + part;
        // Attributes arrive as a flat list of name, value, name, value, ended by a null pointer.
        for (int i = 0; attrs[i]; i += 2) e.attributes[attrs[i]] = attrs[i + 1];
        s->open.push_back(s->elements.size());
        s->elements.push_back(e);
      },
      [](void* d, const XML_Char*) {
        auto* s = static_cast<Parse*>(d);
        s->stack.pop_back();
        s->open.pop_back();
      });
  XML_SetCharacterDataHandler(p, [](void* d, const XML_Char* t, int n) {
    auto* s = static_cast<Parse*>(d);
    // Text goes to the innermost open element and is appended, since expat may deliver one run in
    // pieces: "Games &amp; Fun" can arrive as "Games ", "&" and " Fun".
    if (!s->open.empty()) s->elements[s->open.back()].text.append(t, static_cast<std::size_t>(n));
  });
  // The final 1 marks the end of the input, so an unclosed element counts as an error too.
  EXPECT_EQ(XML_Parse(p, text.data(), static_cast<int>(text.size()), 1), XML_STATUS_OK);
  XML_ParserFree(p);
  return parse.elements;
}

// Matches the whole path, so asking for "/skindb/skins/skin" does not return the elements inside
// it. Document order is kept.
std::vector<Element> Select(const std::vector<Element>& all, const std::string& path) {
  std::vector<Element> out;
  for (const auto& e : all)
    if (e.path == path) out.push_back(e);
  return out;
}

TEST(SkinDbServer, BuildsServesAndRebuildsOnlyWhatChanged) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "alpha", "Alpha & Omega");
  test::WriteSampleSkin(skins / "beta", "Beta");
  test::WriteSampleSkin(skins / "broken", "Broken");
  fs::remove(skins / "broken" / "top_bg.bmp");
  // A FIFO in place of a bitmap must not block the build.
  test::WriteSampleSkin(skins / "fifo", "Fifo");
  fs::remove(skins / "fifo" / "scrollbar.bmp");
  ASSERT_EQ(mkfifo((skins / "fifo" / "scrollbar.bmp").c_str(), 0644), 0);
  test::WriteText((skins / "categories.txt").string(),
                  "[Games & Fun]\nalpha\nbroken\nfifo\n[Dark]\nbeta\nalpha\n[Empty]\n../outside\n");

  std::string log;
  // Skins left out: the rest is published, and the exit code is 1.
  ASSERT_EQ(RunSkinDb({"build", skins.string(), out.string()}, &log), 1) << log;
  EXPECT_NE(log.find("broken"), std::string::npos) << log;  // reported ...
  EXPECT_NE(log.find("scrollbar.bmp: not a regular file"), std::string::npos) << log;
  EXPECT_NE(log.find("outside"), std::string::npos) << log;  // ... as is the bad line
  EXPECT_NE(log.find("2 skins published"), std::string::npos) << log;

  const auto catalogue = ReadCatalogue((out / "skins.xml").string());
  const auto root = Select(catalogue, "/skindb");
  ASSERT_EQ(root.size(), 1u);
  const std::string dt = root[0].attributes.at("dt");
  const auto categories = Select(catalogue, "/skindb/categories/category");
  ASSERT_EQ(categories.size(), 3u);
  EXPECT_EQ(categories[0].text, "Games & Fun");
  EXPECT_EQ(categories[1].text, "Dark");
  const auto skinElements = Select(catalogue, "/skindb/skins/skin");
  ASSERT_EQ(skinElements.size(), 2u);
  const auto names = Select(catalogue, "/skindb/skins/skin/name");
  EXPECT_EQ(names[0].text, "Alpha & Omega");
  const std::string alphaCats = skinElements[0].attributes.at("categories");
  EXPECT_EQ(alphaCats,
            categories[0].attributes.at("id") + "," + categories[1].attributes.at("id") + ",");
  const auto files = Select(catalogue, "/skindb/skins/skin/files");
  ASSERT_EQ(files.size(), 2u);
  const std::string zip = files[0].attributes.at("zip"), scs = files[0].attributes.at("scs");

  // Serve it and talk to it as the program does.
  ServeProcess server(out.string());
  ASSERT_GT(server.Port(), 0);
  std::string error;
  ASSERT_TRUE(skindb::ApplySkinDbUrl(
      "http://127.0.0.1:" + std::to_string(server.Port()) + "/vantiro/", &error));
  EXPECT_EQ(skindb::PostRequest("getskindbdate.php", ""), dt + "\nskins.xml");
  const std::string base = skindb::ServerBaseUrl();
  EXPECT_EQ(base, "http://127.0.0.1:" + std::to_string(server.Port()) + "/vantiro/");
  const fs::path cache = temp.Path() / "cache";
  fs::create_directories(cache);
  EXPECT_EQ(skindb::DownloadToFile(base + "skins.xml", (cache / "skins.xml").string()), 1);
  EXPECT_EQ(test::ReadBytes((cache / "skins.xml").string()),
            test::ReadBytes((out / "skins.xml").string()));
  EXPECT_EQ(skindb::DownloadToFile(base + "scsmall/" + scs, (cache / scs).string()), 1);
  image::Image shot;
  ASSERT_TRUE(image::LoadImageFile((cache / scs).string(), shot));
  EXPECT_EQ(shot.width, 150);
  EXPECT_EQ(shot.height, 230);
  ASSERT_EQ(skindb::DownloadToFile(base + "skinzip/" + zip, (cache / zip).string()), 1);
  ASSERT_TRUE(skindb::UnpackArchive((cache / zip).string(), (cache / "alpha").string()));
  EXPECT_EQ(test::ReadBytes((cache / "alpha" / "top_bg.bmp").string()),
            test::ReadBytes((skins / "alpha" / "top_bg.bmp").string()));
  // What the catalogue does not name cannot be fetched; a failed download leaves no file.
  EXPECT_EQ(skindb::DownloadToFile(base + ".tavrel-skindb-state", (cache / "state").string()), 0);
  EXPECT_EQ(
      skindb::DownloadToFile(base + "scsmall/..%2f.tavrel-skindb-state", (cache / "s").string()),
      0);
  EXPECT_EQ(skindb::DownloadToFile(base + "skinzip/none.zip", (cache / zip).string()), 0);
  EXPECT_FALSE(fs::exists(cache / zip));  // the old file went first
  EXPECT_EQ(skindb::DownloadToFile("file:///etc/passwd", (cache / "p").string()), 0);
  for (auto& e : fs::directory_iterator(cache))
    EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos);

  // An unchanged re-run keeps the date stamp and the files; a change bumps it.
  log.clear();
  ASSERT_EQ(RunSkinDb({"build", skins.string(), out.string()}, &log), 1) << log;
  EXPECT_NE(log.find("0 redone"), std::string::npos) << log;
  EXPECT_EQ(skindb::PostRequest("getskindbdate.php", ""), dt + "\nskins.xml");
  test::WriteSampleSkin(skins / "beta", "Beta 2");
  log.clear();
  ASSERT_EQ(RunSkinDb({"build", skins.string(), out.string()}, &log), 1) << log;
  EXPECT_NE(log.find("1 redone"), std::string::npos) << log;
  const std::string answer = skindb::PostRequest("getskindbdate.php", "");
  EXPECT_GT(std::stoll(answer), std::stoll(dt)) << answer;
  EXPECT_TRUE(fs::exists(out / "skinzip" / zip));  // alpha kept its archive
  EXPECT_EQ(std::distance(fs::directory_iterator(out / "skinzip"), fs::directory_iterator()), 2);

  std::string rest;
  EXPECT_EQ(server.Stop(&rest), 0);
  EXPECT_NE(rest.find("POST /vantiro/getskindbdate.php 200"), std::string::npos) << rest;
  EXPECT_NE(rest.find("stopped"), std::string::npos) << rest;
}

TEST(SkinDbServer, UsageErrors) {
  std::string log;
  EXPECT_EQ(RunSkinDb({"--help"}, &log), 0);
  EXPECT_NE(log.find("Usage"), std::string::npos);
  // Exit code 2 means the command line itself is wrong; 1 means it was understood but could not be
  // carried out, as with the missing folder below.
  EXPECT_EQ(RunSkinDb({"build"}, &log), 2);
  EXPECT_EQ(RunSkinDb({"serve", "/nonexistent-tavrel"}, &log), 1);
  // 70000 is above 65535, the highest TCP port.
  EXPECT_EQ(RunSkinDb({"serve", "x", "--port", "70000"}, &log), 2);
  EXPECT_EQ(RunSkinDb({"frobnicate"}, &log), 2);
}

// A port another server listens on is refused, not shared; the options
// take GNU's forms.
TEST(SkinDbServer, APortInUseIsRefused) {
  test::TempFolder dir;
  // A hand-written date file is enough for serve to start here; no build is needed.
  test::WriteText(dir.File("getskindbdate.php"), "1\nskins.xml\n");
  ServeProcess first(dir.Path().string());
  ASSERT_GT(first.Port(), 0);
  const std::string port = std::to_string(first.Port());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"serve", dir.Path().string(), "--port", port},
        {"serve", "--port=" + port, "--host=127.0.0.1", "--", dir.Path().string()}}) {
    // Bounded: a second server that does listen would serve until stopped.
    std::vector<std::string> bounded = {"--kill-after=1", "10", TAVREL_SKINDB_PROGRAM};
    bounded.insert(bounded.end(), args.begin(), args.end());
    std::string log;
    // timeout passes on the exit code of the program it ran and gives 124 when time runs out, so 1
    // shows that the second server gave up by itself.
    EXPECT_EQ(RunProgramOutput("timeout", bounded, &log), 1) << log;
    EXPECT_NE(log.find("cannot listen on 127.0.0.1:" + port + ": address in use"),
              std::string::npos)
        << log;
  }
  // The first server must have survived both attempts and still stop cleanly.
  EXPECT_EQ(first.Stop(), 0);
  std::string log;
  EXPECT_EQ(RunSkinDb({"serve", dir.Path().string(), "--port"}, &log), 2);
  EXPECT_NE(log.find("--port needs a number"), std::string::npos) << log;
  EXPECT_EQ(RunSkinDb({"serve", dir.Path().string(), "--bogus"}, &log), 2);
  EXPECT_NE(log.find("unknown option \"--bogus\""), std::string::npos) << log;
}

// The server's loops each listen with SO_REUSEPORT; a socket of another
// program that would share the port that way keeps the server out too.
TEST(SkinDbServer, APortOpenToSharingIsRefusedToo) {
  test::TempFolder dir;
  test::WriteText(dir.File("getskindbdate.php"), "1\nskins.xml\n");
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  int yes = 1;
  ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes), 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(fd, 8), 0);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string port = std::to_string(ntohs(address.sin_port));
  std::string log;
  EXPECT_EQ(RunProgramOutput("timeout",
                             {"--kill-after=1", "10", TAVREL_SKINDB_PROGRAM, "serve",
                              dir.Path().string(), "--port", port},
                             &log),
            1)
      << log;
  EXPECT_NE(log.find("cannot listen on 127.0.0.1:" + port + ": address in use"), std::string::npos)
      << log;
  close(fd);
}

TEST(Download, BoundedAndNeverLeavesAPartialFile) {
  // There is no Content-Length, so the client learns the size only by counting. The body is
  // 67108864 + 4096 = 67112960 bytes, just past the limit.
  const std::string endless = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n\r\n" +
                              std::string((64 << 20) + 4096, 'z');
  // "huge" declares 100000000 bytes, more than the limit of 67108864, and "cut" promises 1000
  // bytes but sends 11.
  test::RawServer server({
      {"huge", {{{0, "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\nabc"}}}},
      {"endless", {{{0, endless}}}},
      {"cut", {{{0, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a part"}}, false, true}},
      {"ok", {{{0, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\ndata"}}}},
  });
  test::TempFolder temp;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/vantiro/";
  test::WriteText(temp.File("old"), "old");
  EXPECT_EQ(skindb::DownloadToFile(base + "huge", temp.File("old")), 0);
  EXPECT_FALSE(fs::exists(temp.File("old")));
  EXPECT_EQ(skindb::DownloadToFile(base + "endless", temp.File("endless")), 0);  // past 64 MiB
  EXPECT_EQ(skindb::DownloadToFile(base + "cut", temp.File("cut")), 0);          // ended early
  EXPECT_EQ(skindb::DownloadToFile(base + "ok", temp.File("ok")), 1);
  EXPECT_EQ(test::ReadText(temp.File("ok")), "data");
  // Only "ok" may remain; a leftover partial file under any name would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}

TEST(SkinDbUrl, ParsesServerAddresses) {
  // The defaults let a refused address be written as just its text and false. The loop skips the
  // other fields for those, so the null pointers are not read.
  struct {
    const char* url;
    bool ok;
    const char* host = nullptr;
    int port = 0;
    const char* path = nullptr;
  } cases[] = {
      {"http://example.org/vantiro/", true, "example.org", 80, "/vantiro/"},
      {"http://127.0.0.1:8080/db", true, "127.0.0.1", 8080, "/db/"},
      {"http://host", true, "host", 80, "/"},
      {"http://[::1]:9000/x/", true, "::1", 9000, "/x/"},
      {"https://host/", false},
      {"host/", false},
      {"http://:80/", false},
      {"http://host:0/", false},
      {"http://host:65536/", false},
      {"http://host:8o/", false},
      {"http://ho st/", false},
      {"http://host/a b/", false},
      {"http://host/a\r\nX: y/", false},
      {"http://host/?q", false},
      {"http://user@host/", false},
      {"http://host:/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Resetting before each case means "localhost" below proves that a refused address changed
    // nothing, and that no earlier case shows through.
    state::SetAppStateDefaults();
    std::string error;
    EXPECT_EQ(skindb::ApplySkinDbUrl(c.url, &error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(state::App().serverHost, "localhost");  // unchanged
      continue;
    }
    EXPECT_EQ(state::App().serverHost, c.host);
    EXPECT_EQ(state::App().serverPort, c.port);
    EXPECT_EQ(state::App().serverPath, c.path);
  }
  state::SetAppStateDefaults();
  EXPECT_EQ(skindb::ServerBaseUrl(), "http://localhost/vantiro/");  // no ":80"
}

TEST(SkinDbUrl, StartUpOptionAndEnvironment) {
  std::vector<std::string> args = {"render", "--skindb", "http://db.example:81/skins/", "-o",
                                   "x.png"};
  // The option and its value are taken out of args, so the command's own parsing sees only what is
  // left.
  ASSERT_TRUE(skindb::ApplySkinDbOption(args));
  EXPECT_EQ(args, (std::vector<std::string>{"render", "-o", "x.png"}));
  // Start-up gives the state its defaults and then applies the option again.
  state::SetAppStateDefaults();
  // The reset above wiped the address from the application state, so this call must bring it back
  // from where ApplySkinDbOption remembered it.
  skindb::ApplyStartupSkinDb();
  EXPECT_EQ(skindb::ServerBaseUrl(), "http://db.example:81/skins/");

  ::setenv("TAVREL_SKINDB", "http://env.example/e/", 1);
  // With no option given, the address comes from the environment variable.
  args = {};
  EXPECT_TRUE(skindb::ApplySkinDbOption(args));
  EXPECT_EQ(state::App().serverHost, "env.example");
  args = {"--skindb=http://cli.example/"};  // the option wins over the environment
  EXPECT_TRUE(skindb::ApplySkinDbOption(args));
  EXPECT_EQ(state::App().serverHost, "cli.example");
  ::setenv("TAVREL_SKINDB", "ftp://env.example/", 1);
  args = {};
  // A bad address in the environment is an error as well, not silently passed over.
  EXPECT_FALSE(skindb::ApplySkinDbOption(args));
  args = {"--skindb"};
  EXPECT_FALSE(skindb::ApplySkinDbOption(args));
  ::unsetenv("TAVREL_SKINDB");
  // The state is shared by the whole test process, so later tests must not inherit these
  // addresses.
  state::SetAppStateDefaults();
}

}  // namespace
