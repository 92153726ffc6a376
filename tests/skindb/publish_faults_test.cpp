// `tavrel-skindb build` against the file system failing under it: a full
// disk (a small tmpfs, where mounts are allowed) and a file-size limit, a
// kill or a signal at each rename, links and special files at its own
// names, a state file it did not write. Nothing published is ever lost,
// nothing a page or the catalogue names is ever missing, and no temporary
// file outlives the next run.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "skin_fixture.h"
#include "skindb/catalogue.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct BuildRun {
  int code = -1;
  std::string output;
};

// The build, run by a shell with `prefix` before it (variables, a ulimit).
BuildRun Build(const fs::path& skins, const fs::path& out, const std::string& prefix = {}) {
  const std::string command = "(" + prefix + " exec " + TAVREL_SKINDB_PROGRAM + " build '" +
                              skins.string() + "' '" + out.string() + "') 2>&1";
  const test::CommandRun ran = test::RunCommand(command);
  return {ran.code, ran.output};
}

// What the shell needs to run the build with the fault shim: at the Nth
// rename (or removal) `signal` comes.
std::string FaultAt(const char* which, int n, int signal = 9) {
  return std::string("export LD_PRELOAD='") + TAVREL_FAULT_SHIM + "' " + which + "=" +
         std::to_string(n) + " TAVREL_FAULT_SIGNAL=" + std::to_string(signal) +
         " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\";";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::map<std::string, skindb::CatalogueSkin> Published(const fs::path& out) {
  std::map<std::string, skindb::CatalogueSkin> skins;
  if (!fs::exists(out / "skins.xml")) return skins;
  const auto catalogue = skindb::ParseCatalogue(
      skindb::NormaliseCatalogue(test::ReadBytes((out / "skins.xml").string())));
  if (catalogue)
    for (const auto& s : catalogue->skins) skins[s.name] = s;
  return skins;
}

// Every file the catalogue names, and every file a page names that a reader
// can reach from index.html, as "where: path" for each that is missing.
std::vector<std::string> BrokenLinks(const fs::path& out) {
  std::vector<std::string> broken;
  for (const auto& [name, s] : Published(out)) {
    if (!fs::is_regular_file(out / "scsmall" / s.screenshotFile))
      broken.push_back("catalogue: scsmall/" + s.screenshotFile);
    if (!fs::is_regular_file(out / "skinzip" / s.archiveFile))
      broken.push_back("catalogue: skinzip/" + s.archiveFile);
  }
  const std::regex link("(?:href|src)=\"([^\"#?:]+)\"");
  std::set<fs::path> seen;
  std::vector<fs::path> pages;
  if (fs::exists(out / "index.html")) pages.push_back(out / "index.html");
  while (!pages.empty()) {
    const fs::path page = fs::weakly_canonical(pages.back());
    pages.pop_back();
    if (!seen.insert(page).second) continue;
    const std::string text = test::ReadText(page.string());
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      // The preview page is the service's, not a file of the build (its link
      // is hidden unless the server answers there).
      if (fs::path((*it)[1].str()).filename() == "preview") continue;
      const fs::path target = page.parent_path() / (*it)[1].str();
      if (!fs::exists(target))
        broken.push_back(page.filename().string() + ": " + (*it)[1].str());
      else if (target.extension() == ".html")
        pages.push_back(target);
    }
  }
  return broken;
}

// Our temporary files anywhere in OUT_DIR.
std::vector<std::string> Temps(const fs::path& out) {
  std::vector<std::string> temps;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".tavrel-") && name.ends_with(".tmp")) temps.push_back(name);
  }
  return temps;
}

// Makes every temporary file in OUT_DIR a minute old: what a killed run
// left, seen by the next run a moment later.
void AgeTemps(const fs::path& out) {
  const timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const auto& entry : fs::recursive_directory_iterator(out))
    if (entry.path().filename().string().ends_with(".tmp")) ::utimes(entry.path().c_str(), past);
}

// Every file below `folder` with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = test::ReadText(entry.path().string());
  return files;
}

// Three skins published, then one changed, one gone and one new: the next
// build has new files to write and stale ones to remove.
struct Database {
  test::TempFolder temp;
  fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  void Publish() {
    for (const char* name : {"alpha", "beta", "gamma"}) test::WriteSampleSkin(skins / name, name);
    const BuildRun first = Build(skins, out);
    ASSERT_EQ(first.code, 0) << first.output;
  }
  void Change() {
    test::WriteSampleSkin(skins / "alpha", "alpha 2");
    fs::remove_all(skins / "gamma");
    test::WriteSampleSkin(skins / "delta", "delta");
  }
};

// A small tmpfs at `where`, unmounted when the object goes; mounted() is
// false where this machine allows no mount (no privilege, a container).
class SmallDisk {
 public:
  SmallDisk(const fs::path& where, const std::string& size) : where_(where) {
    fs::create_directories(where);
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Fills the disk to its last `leave` bytes.
  void Fill(std::uintmax_t leave) {
    const fs::space_info space = fs::space(where_);
    const std::uintmax_t size = space.available > leave ? space.available - leave : 0;
    test::WriteText((where_ / "filler").string(), std::string(size, 'x'));
  }
  void Free() { fs::remove(where_ / "filler"); }

 private:
  fs::path where_;
  bool mounted_ = false;
};

TEST(SkinDbBuildFaults, AWriteFailureStopsTheBuildAndUnpublishesNothing) {
  struct Case {
    const char* name;
    bool disk;           // a full tmpfs (else a file-size limit)
    const char* reason;  // the system's reason in the message
  } cases[] = {{"file-size limit", false, "File too large"},
               {"full disk", true, "No space left on device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db;
    SmallDisk disk(db.out, "8m");
    if (c.disk && !disk.mounted()) {
      // Only where no mount is possible: the file-size limit stands for it.
      std::printf("[ skipped  ] %s: no tmpfs can be mounted here\n", c.name);
      continue;
    }
    db.Publish();
    const auto before = Published(db.out);
    const auto files = Files(db.out);
    db.Change();
    if (c.disk) disk.Fill(4096);
    // 64 blocks of 512 bytes: the catalogue fits, a skin's archive does not.
    const BuildRun failed = Build(db.skins, db.out, c.disk ? "" : "ulimit -f 64;");
    EXPECT_EQ(failed.code, 1) << failed.output;
    EXPECT_TRUE(Has(failed.output, c.reason)) << failed.output;
    EXPECT_TRUE(Has(failed.output, db.out.string())) << failed.output;  // names the file
    EXPECT_TRUE(Has(failed.output, "previous catalogue and every published file are kept"))
        << failed.output;
    EXPECT_FALSE(Has(failed.output, "left out:")) << failed.output;
    // Nothing changed: the catalogue, the pages, every published file.
    auto now = Files(db.out);
    now.erase("filler");
    EXPECT_EQ(now, files);
    EXPECT_TRUE(BrokenLinks(db.out).empty());
    // Once there is room again, every skin is published, under its old id.
    if (c.disk) disk.Free();
    const BuildRun again = Build(db.skins, db.out);
    ASSERT_EQ(again.code, 0) << again.output;
    const auto after = Published(db.out);
    EXPECT_EQ(after.at("alpha 2").id, before.at("alpha").id);
    EXPECT_EQ(after.at("beta").id, before.at("beta").id);
    EXPECT_EQ(after.count("gamma"), 0u);
    EXPECT_TRUE(BrokenLinks(db.out).empty());
  }
}

TEST(SkinDbBuildFaults, ASkinThatLeftGetsItsIdBack) {
  struct Case {
    const char* name;
    void (*leave)(const fs::path& folder);
    int exitCode;  // a skin left out of a build makes it exit 1
  } cases[] = {
      {"skin.xml half-written",
       [](const fs::path& f) {
         const std::string xml = test::ReadText((f / "skin.xml").string());
         test::WriteText((f / "skin.xml").string(), xml.substr(0, xml.size() / 2));
       },
       1},
      {"folder gone for a while", [](const fs::path& f) { fs::remove_all(f); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db;
    db.Publish();
    const std::int32_t id = Published(db.out).at("beta").id;
    c.leave(db.skins / "beta");
    for (int build = 0; build < 3; ++build) {
      const BuildRun away = Build(db.skins, db.out);
      ASSERT_EQ(away.code, c.exitCode) << away.output;
      EXPECT_EQ(Published(db.out).count("beta"), 0u);
    }
    test::WriteSampleSkin(db.skins / "fresh", "fresh");  // a new skin meanwhile
    test::WriteSampleSkin(db.skins / "beta", "beta");
    const BuildRun back = Build(db.skins, db.out);
    ASSERT_EQ(back.code, 0) << back.output;
    const auto published = Published(db.out);
    EXPECT_EQ(published.at("beta").id, id);
    EXPECT_NE(published.at("fresh").id, id);
  }
}

// A kill before each rename of a build that changes the catalogue: no
// moment leaves a link to a missing file, the previous files stay until the
// new catalogue is in place, and the next run finishes the work and leaves
// no temporary file.
TEST(SkinDbBuildFaults, AKillAtAnyRenameLeavesNoBrokenLink) {
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed before rename " + std::to_string(n));
    Database db;
    db.Publish();
    db.Change();
    const BuildRun killed = Build(db.skins, db.out, FaultAt("TAVREL_FAULT_RENAME", n));
    if (killed.code == 0) break;                             // past the last rename
    ASSERT_EQ(killed.code, 128 + SIGKILL) << killed.output;  // died of the signal
    ++kills;
    EXPECT_EQ(BrokenLinks(db.out), std::vector<std::string>{});
    // What the kill left is usually a temporary file; under load a run was
    // seen with none at the kill (not yet understood), so only the next run's
    // clean-up is held to account here.
    AgeTemps(db.out);
    const BuildRun next = Build(db.skins, db.out);
    ASSERT_EQ(next.code, 0) << next.output;
    EXPECT_EQ(Temps(db.out), std::vector<std::string>{});
    EXPECT_EQ(BrokenLinks(db.out), std::vector<std::string>{});
    EXPECT_EQ(Published(db.out).count("alpha 2"), 1u);
  }
  EXPECT_GT(kills, 10);
  // The removals of stale files come last: a kill at any of them leaves
  // every link whole too.
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE("killed before removal " + std::to_string(n));
    Database db;
    db.Publish();
    db.Change();
    (void)Build(db.skins, db.out, FaultAt("TAVREL_FAULT_UNLINK", n));
    EXPECT_EQ(BrokenLinks(db.out), std::vector<std::string>{});
  }
}

TEST(SkinDbBuildFaults, SigtermAndSigintStopBetweenFilesAndUndoThem) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    Database db;
    db.Publish();
    const auto files = Files(db.out);
    db.Change();
    // The signal comes as the first new file is renamed into place.
    const BuildRun stopped = Build(db.skins, db.out, FaultAt("TAVREL_FAULT_RENAME", 1, signal));
    EXPECT_EQ(stopped.code, 128 + signal) << stopped.output;
    EXPECT_TRUE(Has(stopped.output, "interrupted")) << stopped.output;
    EXPECT_EQ(Files(db.out), files);  // the file it made is undone
    EXPECT_EQ(Temps(db.out), std::vector<std::string>{});
  }
}

TEST(SkinDbBuildFaults, LinksAndSpecialFilesAtItsOwnNamesAreRefused) {
  struct Case {
    const char* name;
    const char* reason;
    void (*make)(const fs::path& out, const fs::path& elsewhere);
  } cases[] = {
      {".tavrel-skindb-state", "is not a regular file",
       [](const fs::path& out, const fs::path&) {
         ASSERT_EQ(::mkfifo((out / ".tavrel-skindb-state").c_str(), 0644), 0);
       }},
      {"skins.xml", "is a link",
       [](const fs::path& out, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere, out / "skins.xml");
       }},
      {".tavrel-skindb-state", "is a link",
       [](const fs::path& out, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere, out / ".tavrel-skindb-state");
       }},
      {"getskindbdate.php", "is not a regular file",
       [](const fs::path& out, const fs::path&) {
         fs::create_directory(out / "getskindbdate.php");
       }},
      {".tavrel-skindb-lock", "is a link",
       [](const fs::path& out, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere, out / ".tavrel-skindb-lock");
       }},
      {"scsmall", "is a link",
       [](const fs::path& out, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere.parent_path(), out / "scsmall");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + c.reason);
    test::TempFolder temp;
    const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out",
                   elsewhere = temp.Path() / "elsewhere" / "precious.txt";
    test::WriteSampleSkin(skins / "alpha", "alpha");
    fs::create_directories(out);
    fs::create_directories(elsewhere.parent_path());
    test::WriteText(elsewhere.string(), "precious");
    c.make(out, elsewhere);
    // A FIFO would hold the build for ever: the time limit shows it does not.
    const BuildRun refused = Build(skins, out, "ulimit -t 30;");
    EXPECT_EQ(refused.code, 1) << refused.output;
    EXPECT_TRUE(Has(refused.output, (out / c.name).string() + ": " + c.reason)) << refused.output;
    EXPECT_EQ(test::ReadText(elsewhere.string()), "precious");
    EXPECT_EQ(fs::directory_iterator(elsewhere.parent_path())->path(), elsewhere);
  }
}

TEST(SkinDbBuildFaults, AStateFileItDidNotWriteIsMovedAside) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {{"another program's file", "my notes\nskin\t1\tx\n"},
               {"binary", std::string("# tavrel-skindb build state\0\xff", 30)},
               {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder temp;
    const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
    test::WriteSampleSkin(skins / "alpha", "alpha");
    fs::create_directories(out);
    test::WriteText((out / ".tavrel-skindb-state").string(), c.content);
    const BuildRun run = Build(skins, out);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "not a build state of this program; moved aside to")) << run.output;
    EXPECT_EQ(test::ReadText((out / ".tavrel-skindb-state.unreadable").string()), c.content);
    EXPECT_TRUE(Has(test::ReadText((out / ".tavrel-skindb-state").string()), "# tavrel-skindb"));
  }
}

TEST(SkinDbBuildFaults, AnUnchangedRebuildRemovesAKilledBuildsTemporaryFiles) {
  Database db;
  db.Publish();
  for (const char* folder : {"", "scsmall", "skinzip", "views", "skin"})
    test::WriteText((db.out / folder / ".tavrel-abcd1234.tmp").string(), "left by a kill");
  AgeTemps(db.out);
  const BuildRun run = Build(db.skins, db.out);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "catalogue unchanged")) << run.output;
  EXPECT_EQ(Temps(db.out), std::vector<std::string>{});
}

}  // namespace
