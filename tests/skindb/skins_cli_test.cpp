// tavrel skins list|install against tavrel-skindb serve.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli/skins_command.h"
#include "skindb/browser_state.h"
#include "skindb_server.h"
#include "state/app_state.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the skins command inside the test process and checks its exit code, its two output streams
// and the files it makes. For each test the fixture publishes three skins in two categories
// through a real server and sets up a cache and a data folder in a temporary place. A listing
// supplies the id that a later install uses. Tests that stop the server depend on what earlier
// calls left in the cache, so the order of calls within a test matters.
struct Outcome {
  int code;
  std::string out, err;
};

// Calls the command as a function, so it shares the application state that SetUp prepared.
Outcome Skins(std::vector<std::string> args) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = cli::RunSkins(args);
  std::fflush(stdout);
  // Reading a stream back also ends its capture. Both must end before the next call, because
  // googletest allows one capture per stream at a time.
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {code, out, err};
}

class SkinsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application and browser state are global, so each test starts from the defaults and
    // TearDown restores them for whatever runs next.
    state::SetAppStateDefaults();
    state::App().responseTimeout = 5000;
    skindb::SetBrowserDefaults();
    // There is no categories.txt here: the folders "dark" and "light" become the categories that
    // the tests expect.
    const fs::path skins = dir.Path() / "skins";
    test::WriteSampleSkin(skins / "dark" / "night", "Night & Day");
    test::WriteSampleSkin(skins / "dark" / "cave", "Cave");
    test::WriteSampleSkin(skins / "light" / "sun", "Sun");
    // The constructor builds, starts the server and waits for its port, so Url() can be used as
    // soon as it returns.
    server = std::make_unique<test::PublishedSkinDb>(skins.string(), (dir.Path() / "out").string());
    cache = dir.File("cache");
    // Keeps an install without --to inside the temporary folder and out of the real user's data.
    env.Set("XDG_DATA_HOME", dir.File("data"));
  }
  void TearDown() override {
    // Stops the server while the folder it serves still exists; dir is a member and outlives
    // TearDown.
    server.reset();
    skindb::SetBrowserDefaults();
    state::SetAppStateDefaults();
  }
  // The options go at the end, after the subcommand and its arguments.
  std::vector<std::string> With(std::vector<std::string> args) {
    args.insert(args.end(), {"--skindb", server->Url(), "--cache", cache});
    return args;
  }
  // "ID\tNAME" lines as (id, name).
  static std::vector<std::pair<std::string, std::string>> Lines(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t start = 0;
    // For "7\tCave\n" this yields ("7", "Cave"). A line without a tab becomes an id with an empty
    // name, and a last line without a newline is still taken, after which start is set to the end
    // of the text.
    while (start < out.size()) {
      const std::size_t end = out.find('\n', start);
      const std::string line = out.substr(start, end - start);
      const std::size_t tab = line.find('\t');
      lines.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
      start = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
  }

  test::TempFolder dir;
  test::ScopedEnvironment env;
  std::unique_ptr<test::PublishedSkinDb> server;
  std::string cache;
};

TEST_F(SkinsCommand, ListsCategoriesAndTheSkinsOfOne) {
  Outcome r = Skins(With({"list"}));
  ASSERT_EQ(r.code, 0) << r.err;
  auto categories = Lines(r.out);
  ASSERT_EQ(categories.size(), 2u) << r.out;
  EXPECT_EQ(categories[0].second, "dark");
  EXPECT_EQ(categories[1].second, "light");

  for (const std::string& which :
       std::vector<std::string>{categories[0].second, categories[0].first}) {
    // A category can be given by its name or by its id, with the same result.
    r = Skins(With({"list", "--category", which}));
    ASSERT_EQ(r.code, 0) << r.err;
    auto skins = Lines(r.out);
    ASSERT_EQ(skins.size(), 2u) << r.out;
    std::vector<std::string> names{skins[0].second, skins[1].second};
    // Sorted because the order of skins within a category is not what this test checks.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Cave", "Night & Day"}));
  }
  // An unknown category is a failed request, code 1, not wrong usage, code 2.
  r = Skins(With({"list", "--category", "nowhere"}));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("nowhere"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(fs::path(cache) / "skins.xml"));
}

TEST_F(SkinsCommand, InstallsIntoAFolderAndFromTheCacheWhenTheServerIsGone) {
  Outcome r = Skins(With({"list", "--category", "light"}));
  ASSERT_EQ(r.code, 0) << r.err;
  // at(0) throws on an empty listing, which fails the test instead of reading past the end.
  const std::string id = Lines(r.out).at(0).first;
  // --to DIR: into DIR/NAME, NAME being the skin's name; DIR is made.
  const std::string to = dir.File("installed");
  r = Skins(With({"install", id, "--to", to}));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, to + "/Sun/skin.xml\n");
  EXPECT_NE(test::ReadText(to + "/Sun/skin.xml").find("Sun"), std::string::npos);
  // Again: the first copy stays as it is, the second goes beside it.
  test::WriteText(to + "/Sun/skin.xml", "edited");
  // The trailing slash must not show up as a double slash in the printed path.
  r = Skins(With({"install", id, "--to", to + "/"}));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, to + "/Sun (2)/skin.xml\n");
  EXPECT_EQ(test::ReadText(to + "/Sun/skin.xml"), "edited");

  // The archive is cached now: installing again needs no server. Without
  // --to the skin goes below the user's data folder.
  server->Stop();
  // This needs both the catalogue and the archive in the cache; the calls above put them there.
  r = Skins(With({"install", id}));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, dir.File("data") + "/tavrel/skins/Sun/skin.xml\n");

  // No skin has this id, and with the server gone the answer has to come from the cached
  // catalogue.
  r = Skins(With({"install", "987654"}));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Skin not found!"), std::string::npos);
  // Without a server and without a cache there is no catalogue.
  r = Skins({"list", "--skindb", server->Url(), "--cache", dir.File("empty")});
  // Url() still works after Stop because the port number is kept. With an empty cache folder there
  // is nothing to fall back on.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Skin Info could not be downloaded."), std::string::npos);
}

TEST_F(SkinsCommand, DestinationsThatCannotTakeASkin) {
  Outcome r = Skins(With({"list", "--category", "light"}));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string id = Lines(r.out).at(0).first;
  test::WriteText(dir.File("a-file"), "x");
  // A link where the skin's folder would go is never written through.
  fs::create_directories(dir.Path() / "linked");
  fs::create_directories(dir.Path() / "target");
  fs::create_directory_symlink(dir.Path() / "target", dir.Path() / "linked" / "Sun");
  // A DIR that is itself a link to a folder is the user's choice: followed.
  fs::create_directories(dir.Path() / "real");
  fs::create_directory_symlink(dir.Path() / "real", dir.Path() / "to-real");
  const struct {
    const char* what;
    std::string to;
    int code;
    std::string said;  // in the error, or the skin.xml printed
  } cases[] = {
      {"a file", dir.File("a-file"), 1, dir.File("a-file") + "\" is not a folder"},
      {"below a file", dir.File("a-file/sub"), 1, dir.File("a-file/sub")},
      {"no folder may be made there", "/proc", 1, "/proc/: no folder can be made there"},
      {"the name is a link", dir.File("linked"), 0, dir.File("linked") + "/Sun (2)/skin.xml"},
      {"DIR is a link to a folder", dir.File("to-real"), 0, dir.File("to-real") + "/Sun/skin.xml"},
  };
  for (const auto& c : cases) {
    r = Skins(With({"install", id, "--to", c.to}));
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
    EXPECT_NE((c.code == 0 ? r.out : r.err).find(c.said), std::string::npos)
        << c.what << ": " << r.out << r.err;
  }
  EXPECT_TRUE(fs::is_empty(dir.Path() / "target"));
  EXPECT_TRUE(fs::is_regular_file(dir.Path() / "real" / "Sun" / "skin.xml"));

  // No --to and no data folder at all: said, nothing written elsewhere.
  env.Unset("XDG_DATA_HOME");
  env.Unset("HOME");
  r = Skins(With({"install", id}));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("neither XDG_DATA_HOME nor HOME"), std::string::npos) << r.err;
}

TEST_F(SkinsCommand, WrongUsage) {
  // Covers a missing or unknown subcommand, a missing id, an id that is not a number, extra
  // arguments, an option without its value and an address that is not http.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"install"},
                                             {"install", "x1"},
                                             {"list", "extra"},
                                             {"list", "--category"},
                                             {"list", "--skindb", "ftp://x/"},
                                             {"install", "1", "2"}})
    EXPECT_EQ(Skins(args).code, 2) << (args.empty() ? "" : args[0]);
  EXPECT_EQ(Skins({"--help"}).code, 0);
}

}  // namespace

namespace {

// Category names are matched in any letter case, a near miss is answered
// with the nearest name, and a list read from the cache because the server
// cannot be reached says so on stderr (and only then).
TEST_F(SkinsCommand, CategoriesInAnyCaseAndTheCachedListSaysSo) {
  // The baseline for the other spellings. Its empty stderr also shows that the cache notice stays
  // away while the server answers.
  const Outcome exact = Skins(With({"list", "--category", "dark"}));
  ASSERT_EQ(exact.code, 0) << exact.err;
  EXPECT_EQ(Lines(exact.out).size(), 2u) << exact.out;
  EXPECT_TRUE(exact.err.empty()) << exact.err;
  for (const char* spelled : {"DARK", "Dark", "dArK"}) {
    const Outcome r = Skins(With({"list", "--category", spelled}));
    EXPECT_EQ(r.code, 0) << spelled << ": " << r.err;
    // The whole listing must match, ids included, not just the exit code.
    EXPECT_EQ(r.out, exact.out) << spelled;
  }
  const Outcome near = Skins(With({"list", "--category", "Drak"}));
  EXPECT_EQ(near.code, 1);
  // Compares all of stderr, so nothing else may be printed. "Drak" has two letters swapped, and
  // the suggestion uses the catalogue's own spelling.
  EXPECT_EQ(near.err,
            "tavrel skins: error: no category \"Drak\" in the catalogue; did you mean dark?\n");

  // The listings above have filled the cache, so the next one can still succeed, and in any letter
  // case.
  server->Stop();
  const Outcome cached = Skins(With({"list", "--category", "LIGHT"}));
  ASSERT_EQ(cached.code, 0) << cached.err;
  EXPECT_EQ(Lines(cached.out).size(), 1u) << cached.out;
  // The port differs from run to run, so the message is checked in two parts, before and after it.
  EXPECT_NE(cached.err.find("tavrel skins: the server http://127.0.0.1:"), std::string::npos)
      << cached.err;
  EXPECT_NE(cached.err.find(" cannot be reached: this is the cached catalogue\n"),
            std::string::npos)
      << cached.err;
}

}  // namespace
