// `tavrel-skindb build` run as the real program over small skin folders:
// links in and out of the skins folder, odd folder names across builds, an
// older build's state file, and skins that do not load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "skin_fixture.h"
#include "skindb/catalogue.h"
#include "skindb/zip_archive.h"
#include "support/bmp_file.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct BuildRun {
  int code = -1;
  std::string output;  // stdout and stderr
};

BuildRun Build(const fs::path& skins, const fs::path& out, const std::string& options = {}) {
  const std::string command = std::string(TAVREL_SKINDB_PROGRAM) + " build '" + skins.string() +
                              "' '" + out.string() + "' " + options + " 2>&1";
  const test::CommandRun ran = test::RunCommand(command);
  BuildRun run;
  run.code = ran.code;
  run.output = ran.output;
  return run;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The published catalogue as the client reads it, skins by name.
std::map<std::string, skindb::CatalogueSkin> Published(const fs::path& out) {
  const auto bytes = test::ReadBytes((out / "skins.xml").string());
  const auto catalogue = skindb::ParseCatalogue(skindb::NormaliseCatalogue(bytes));
  std::map<std::string, skindb::CatalogueSkin> skins;
  if (!catalogue) return skins;
  for (const auto& s : catalogue->skins) skins[s.name] = s;
  return skins;
}

void WriteSkinXmlNaming(const fs::path& folder, const std::string& from, const std::string& to) {
  std::string xml = test::ReadText((folder / "skin.xml").string());
  xml.replace(xml.find(from), from.size(), to);
  test::WriteText((folder / "skin.xml").string(), xml);
}

// Every line the build prints is one of its own: nothing a name holds can
// start a line or reach the terminal as a control character.
void ExpectOnlyOwnLines(const std::string& output) {
  for (char c : output) {
    const auto u = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (u >= 0x20 && u != 0x7F)) << "byte " << int(u) << " in\n" << output;
  }
  std::size_t start = 0;
  while (start < output.size()) {
    const std::string line = output.substr(start, output.find('\n', start) - start);
    EXPECT_TRUE(line.starts_with("tavrel-skindb build: ") || line.starts_with("left out: ") ||
                line.starts_with("error: ") || line.starts_with("warning: "))
        << line;
    start += line.size() + 1;
  }
}

TEST(SkinDbBuild, FollowsLinksOnlyInsideTheSkinsFolder) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", outside = temp.Path() / "outside",
                 out = temp.Path() / "out";
  test::WriteSampleSkin(outside / "skin", "Outside");
  test::WriteSampleSkin(outside / "category" / "inner", "Outer Category");
  test::WriteSampleSkin(skins / ".store" / "kept", "Linked Folder");  // hidden: no skin itself
  struct Case {
    const char* folder;
    std::function<void(const fs::path&)> make;
    const char* leftOut;  // the start of its line in the summary; null when published
  } cases[] = {
      {"plain", [](const fs::path& f) { test::WriteSampleSkin(f, "plain"); }, nullptr},
      {"bitmap-link-in",
       [](const fs::path& f) {
         test::WriteSampleSkin(f, "bitmap-link-in");
         fs::remove(f / "top_bg.bmp");
         fs::create_symlink("../plain/top_bg.bmp", f / "top_bg.bmp");
       },
       nullptr},
      {"folder-link-in", [](const fs::path& f) { fs::create_directory_symlink(".store/kept", f); },
       nullptr},
      {"bitmap-link-out",
       [&](const fs::path& f) {
         test::WriteSampleSkin(f, "bitmap-link-out");
         fs::remove(f / "top_bg.bmp");
         fs::create_symlink(outside / "skin" / "top_bg.bmp", f / "top_bg.bmp");
       },
       "top_bg.bmp: leads out of the skins folder (to "},
      {"skin-xml-link-out",
       [&](const fs::path& f) {
         test::WriteSampleSkin(f, "skin-xml-link-out");
         fs::remove(f / "skin.xml");
         fs::create_symlink(outside / "skin" / "skin.xml", f / "skin.xml");
       },
       "skin.xml: leads out of the skins folder"},
      {"folder-link-out",
       [&](const fs::path& f) { fs::create_directory_symlink(outside / "skin", f); },
       "the folder leads out of the skins folder"},
      // A linked folder on the way to a bitmap, and a name climbing out with "..".
      {"art-link-out",
       [&](const fs::path& f) {
         test::WriteSampleSkin(f, "art-link-out");
         fs::create_directory_symlink(outside / "skin", f / "art");
         WriteSkinXmlNaming(f, "\"icons_menu.bmp\"", "\"art/icons_menu.bmp\"");
       },
       "art/icons_menu.bmp: leads out of the skins folder"},
      {"dot-dot-out",
       [&](const fs::path& f) {
         test::WriteSampleSkin(f, "dot-dot-out");
         WriteSkinXmlNaming(f, "\"scrollbar.bmp\"", "\"../../outside/skin/scrollbar.bmp\"");
       },
       "../../outside/skin/scrollbar.bmp: leads out of the skins folder"},
      // A category folder linked from outside: its skins lead out.
      {"linked-category",
       [&](const fs::path& f) { fs::create_directory_symlink(outside / "category", f); }, nullptr},
  };
  fs::create_directories(skins);
  for (const Case& c : cases) c.make(skins / c.folder);

  const BuildRun run = Build(skins, out);
  ASSERT_EQ(run.code, 1) << "skins were left out: " << run.output;
  ExpectOnlyOwnLines(run.output);
  EXPECT_TRUE(Has(run.output, "3 skins published (3 redone, 6 left out)")) << run.output;
  EXPECT_TRUE(Has(run.output,
                  "left out: linked-category/inner: the folder leads out of the "
                  "skins folder (to " +
                      (fs::canonical(outside) / "category" / "inner").string() + ")"))
      << run.output;
  const auto published = Published(out);
  for (const Case& c : cases) {
    if (std::string(c.folder) == "linked-category") continue;
    const std::string name = std::string(c.folder) == "folder-link-in" ? "Linked Folder" : c.folder;
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(published.count(name), c.leftOut ? 0u : 1u);
    if (c.leftOut) {
      EXPECT_TRUE(Has(run.output, std::string("left out: ") + c.folder + ": " + c.leftOut))
          << run.output;
    }
  }
  EXPECT_EQ(published.count("Outside") + published.count("Outer Category"), 0u);

  // The bitmap linked from inside is packed as the file it leads to.
  ASSERT_EQ(published.count("bitmap-link-in"), 1u);
  const fs::path unpacked = temp.Path() / "unpacked";
  ASSERT_TRUE(skindb::UnpackArchive(
      (out / "skinzip" / published.at("bitmap-link-in").archiveFile).string(), unpacked.string()));
  EXPECT_EQ(test::ReadBytes((unpacked / "top_bg.bmp").string()),
            test::ReadBytes((skins / "plain" / "top_bg.bmp").string()));

  // categories.txt names the categories of the whole database: one linked
  // from outside stops the build, one linked from inside is read.
  test::WriteText((outside / "categories.txt").string(), "[Stolen]\nplain\n");
  fs::create_symlink(outside / "categories.txt", skins / "categories.txt");
  BuildRun refused = Build(skins, out);
  EXPECT_EQ(refused.code, 1) << refused.output;
  EXPECT_TRUE(Has(refused.output, "categories.txt: a link out of")) << refused.output;
  fs::remove(skins / "categories.txt");
  test::WriteText((skins / ".store" / "categories.txt").string(), "[Inside]\nplain\n");
  fs::create_symlink(".store/categories.txt", skins / "categories.txt");
  const BuildRun inside = Build(skins, out);
  EXPECT_EQ(inside.code, 0) << inside.output;
  EXPECT_TRUE(Has(inside.output, "1 skins published")) << inside.output;
}

TEST(SkinDbBuild, OddFolderNamesKeepTheirIdsAndFilesAcrossBuilds) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  // Folder names, and the skin names that find them in the catalogue.
  const std::pair<std::string, std::string> folders[] = {
      {"tab\there", "Tab"},
      {"new\nline", "Newline"},
      {"esc\x1b[31mred", "Escape"},
      {"cr\rreturn", "Return"},
      {"per%25cent", "Percent"},
      {"c1\xC2\x9B"
       "2J",
       "C1"},
      {"not\xFFutf8", "Not UTF-8"},
      {"cate\ngory/in\tside", "In a category"},  // the category is named by a folder too
  };
  for (const auto& [folder, name] : folders) test::WriteSampleSkin(skins / folder, name);
  test::WriteSampleSkin(skins / "bro\x1b[2Jken", "Broken");
  fs::remove(skins / "bro\x1b[2Jken" / "top_bg.bmp");

  const BuildRun first = Build(skins, out);
  ASSERT_EQ(first.code, 1) << "a skin was left out: " << first.output;
  ExpectOnlyOwnLines(first.output);
  EXPECT_TRUE(Has(first.output, "8 skins published (8 redone, 1 left out)")) << first.output;
  EXPECT_TRUE(Has(first.output, "left out: bro\\x1b[2Jken: top_bg.bmp: missing")) << first.output;
  const auto published = Published(out);
  for (const auto& [folder, name] : folders) EXPECT_EQ(published.count(name), 1u) << name;
  const std::string catalogue = test::ReadText((out / "skins.xml").string());
  const std::string date = test::ReadText((out / "getskindbdate.php").string());

  // An unchanged skins folder: nothing redone, the same ids, files, catalogue and date.
  for (int run = 0; run < 2; ++run) {
    const BuildRun again = Build(skins, out);
    ASSERT_EQ(again.code, 1) << again.output;
    EXPECT_TRUE(Has(again.output, "8 skins published (0 redone, 1 left out), catalogue unchanged"))
        << again.output;
    EXPECT_EQ(test::ReadText((out / "skins.xml").string()), catalogue);
    EXPECT_EQ(test::ReadText((out / "getskindbdate.php").string()), date);
  }
  // A changed skin is redone alone, under its own id.
  test::WriteSampleSkin(skins / "new\nline", "Newline 2");
  const BuildRun changed = Build(skins, out);
  EXPECT_TRUE(Has(changed.output, "8 skins published (1 redone, 1 left out)")) << changed.output;
  const auto after = Published(out);
  ASSERT_EQ(after.count("Newline 2"), 1u);
  EXPECT_EQ(after.at("Newline 2").id, published.at("Newline").id);
  EXPECT_EQ(after.at("Tab").archiveFile, published.at("Tab").archiveFile);
}

// An OUT_DIR whose state file was written before names were escaped: its
// fields are taken as they are, so the ids, files and date stamp stay.
TEST(SkinDbBuild, ReadsTheStateFileOfAnOlderBuild) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "100%", "Hundred");
  test::WriteSampleSkin(skins / "plain", "Plain");
  fs::create_directories(out);
  // As the earlier format wrote it: fields as they are, no format line.
  test::WriteText(
      (out / ".tavrel-skindb-state").string(),
      "# tavrel-skindb build state: ids and content hashes of the last run\n"
      "dt\t1700000000\nsignature\t0123456789abcdef\nnext\t5\t12\ncategory\t4\tOther\n"
      "skin\t11\t000000000000\t11-000000000000.png\t11-000000000000.zip\t1700000000\t100%\n"
      "skin\t3\t000000000000\t3-000000000000.png\t3-000000000000.zip\t1700000000\tplain\n");
  const BuildRun first = Build(skins, out);
  ASSERT_EQ(first.code, 0) << first.output;
  auto published = Published(out);
  EXPECT_EQ(published["Hundred"].id, 11);
  EXPECT_EQ(published["Plain"].id, 3);
  EXPECT_TRUE(Has(test::ReadText((out / "skins.xml").string()), "<category id=\"4\">Other<"));
  EXPECT_GT(std::stoll(test::ReadText((out / "getskindbdate.php").string())), 1700000000);

  // The same folder in the earlier format once more, now with real hashes:
  // the next build finds nothing to do.
  std::string state = test::ReadText((out / ".tavrel-skindb-state").string());
  ASSERT_TRUE(Has(state, "\t100%25\n")) << state;
  state.replace(state.find("format\t2\n"), 9, "");
  state.replace(state.find("\t100%25\n"), 8, "\t100%\n");
  test::WriteText((out / ".tavrel-skindb-state").string(), state);
  test::WriteSampleSkin(skins / "fresh", "Fresh");
  const BuildRun second = Build(skins, out);
  EXPECT_TRUE(Has(second.output, "3 skins published (1 redone, 0 left out)")) << second.output;
  published = Published(out);
  EXPECT_EQ(published["Hundred"].id, 11);
  EXPECT_EQ(published["Fresh"].id, 12);
  const BuildRun third = Build(skins, out);
  EXPECT_TRUE(Has(third.output, "(0 redone, 0 left out), catalogue unchanged")) << third.output;
}

TEST(SkinDbBuild, PublishesOnlySkinsThatLoad) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  auto truncate = [](const fs::path& file) {
    auto bytes = test::ReadBytes(file.string());
    bytes.resize(bytes.size() / 2);
    test::WriteBytes(file.string(), bytes);
  };
  struct Case {
    const char* folder;
    std::function<void(const fs::path&)> spoil;
    const char* line;  // expected in the summary after "left out: " or "warning: " FOLDER ": "
    bool published;
  } cases[] = {
      {"good", [](const fs::path&) {}, nullptr, true},
      {"truncated", [&](const fs::path& f) { truncate(f / "top_bg.bmp"); },
       "top_bg.bmp: cannot be decoded", false},
      {"lying-size",
       [](const fs::path& f) {
         test::WriteBytes((f / "bottom_bg.bmp").string(), test::BmpShell(8192, 8192, 24, 0, 4096));
       },
       "bottom_bg.bmp: cannot be decoded", false},
      {"eight-bit",
       [](const fs::path& f) {
         test::WriteBytes((f / "icons_cheat.bmp").string(),
                          test::BmpShell(32, 48, 8, 256, 32 * 48));
       },
       "icons_cheat.bmp: is an 8-bit image", false},
      {"folder-bitmap",
       [](const fs::path& f) {
         fs::remove(f / "scrollbar.bmp");
         fs::create_directory(f / "scrollbar.bmp");
       },
       "scrollbar.bmp: not a regular file", false},
      {"bad-xml", [](const fs::path& f) { test::WriteText((f / "skin.xml").string(), "<skin>"); },
       "skin.xml: not well-formed XML", false},
      {"no-file-named",
       [](const fs::path& f) { WriteSkinXmlNaming(f, "\"bottom_bg.bmp\"", "\"\""); },
       "skin.xml: bottom-bitmap names no file", false},
      // Loads, but the checker warns: published, and the warning listed.
      {"small-icons",
       [](const fs::path& f) {
         test::WriteBytes((f / "icons_menu.bmp").string(),
                          test::BmpFile(64, 64, 24, std::vector<std::uint32_t>(64 * 64, 0xFF00FF)));
       },
       "icons_menu.bmp: is 64 x 64, expected 128 x 192", true},
  };
  for (const Case& c : cases) {
    test::WriteSampleSkin(skins / c.folder, c.folder);
    c.spoil(skins / c.folder);
  }
  const BuildRun run = Build(skins, out);
  ASSERT_EQ(run.code, 1) << "skins were left out: " << run.output;
  ExpectOnlyOwnLines(run.output);
  EXPECT_TRUE(Has(run.output, "2 skins published (2 redone, 6 left out)")) << run.output;
  const auto published = Published(out);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(published.count(c.folder), c.published ? 1u : 0u);
    if (c.line) {
      EXPECT_TRUE(Has(run.output, std::string(c.published ? "warning: " : "left out: ") + c.folder +
                                      ": " + c.line))
          << run.output;
    }
  }

  // A skin published before and broken since is taken out with its files.
  const std::string archive = published.at("good").archiveFile;
  ASSERT_TRUE(fs::exists(out / "skinzip" / archive));
  truncate(skins / "good" / "scrollbar.bmp");
  const BuildRun again = Build(skins, out);
  EXPECT_TRUE(Has(again.output, "1 skins published (0 redone, 7 left out), catalogue updated"))
      << again.output;
  EXPECT_TRUE(Has(again.output, "left out: good: scrollbar.bmp: cannot be decoded"))
      << again.output;
  EXPECT_EQ(Published(out).count("good"), 0u);
  EXPECT_FALSE(fs::exists(out / "skinzip" / archive));
}

// The checker's verdicts in a published folder: a 32-bit bitmap (an error
// the handheld cannot load), a skin with warnings only, and a broken one.
// By default only loadable, error-free skins are published; --allow-errors
// publishes what can still be drawn, and the summary lists its errors.
TEST(SkinDbBuild, ErrorsLeaveSkinsOutUnlessAllowed) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "deep", "deep");
  test::WriteBytes((skins / "deep" / "icons_cheat.bmp").string(), test::Bmp32(32, 48, 0xFF00FF));
  test::WriteSampleSkin(skins / "warned", "warned");
  test::WriteBytes((skins / "warned" / "icons_menu.bmp").string(),
                   test::BmpFile(64, 64, 24, std::vector<std::uint32_t>(64 * 64, 0xFF00FF)));
  test::WriteSampleSkin(skins / "broken", "broken");
  test::WriteText((skins / "broken" / "skin.xml").string(), "<skin>");
  const std::string deepError = "deep: icons_cheat.bmp: is a 32-bit image";
  const std::string warning = "warning: warned: icons_menu.bmp: is 64 x 64, expected 128 x 192";

  // Left out: the rest is published, and the exit code says so.
  const BuildRun strict = Build(skins, out);
  ASSERT_EQ(strict.code, 1) << strict.output;
  ExpectOnlyOwnLines(strict.output);
  EXPECT_TRUE(Has(strict.output, "tavrel-skindb build: 1 skins published (1 redone, 2 left out)"))
      << strict.output;
  EXPECT_TRUE(Has(strict.output, "left out: " + deepError)) << strict.output;
  EXPECT_TRUE(Has(strict.output, "left out: broken: skin.xml: not well-formed XML"))
      << strict.output;
  EXPECT_TRUE(Has(strict.output, warning)) << strict.output;
  EXPECT_EQ(Published(out).count("deep"), 0u);

  // "broken" is still left out: exit code 1.
  const BuildRun allowed = Build(skins, out, "--allow-errors");
  ASSERT_EQ(allowed.code, 1) << allowed.output;
  ExpectOnlyOwnLines(allowed.output);
  EXPECT_TRUE(Has(allowed.output,
                  "tavrel-skindb build: 2 skins published (1 redone, 1 left out, 1 with errors)"))
      << allowed.output;
  EXPECT_TRUE(Has(allowed.output, "\nerror: " + deepError + ";")) << allowed.output;
  EXPECT_FALSE(Has(allowed.output, "left out: deep")) << allowed.output;
  EXPECT_TRUE(Has(allowed.output, "left out: broken: skin.xml: not well-formed XML"))
      << allowed.output;
  EXPECT_TRUE(Has(allowed.output, warning)) << allowed.output;
  const auto published = Published(out);
  EXPECT_EQ(published.count("deep"), 1u);
  EXPECT_EQ(published.count("warned"), 1u);
  EXPECT_EQ(published.count("broken"), 0u);
  // With every skin published (errors allowed), the build succeeds.
  fs::remove_all(skins / "broken");
  EXPECT_EQ(Build(skins, out, "--allow-errors").code, 0);
  EXPECT_EQ(Build(skins, out).code, 1) << "deep is left out without --allow-errors";
}

// Sets a file's modification time `seconds` into the past.
void Backdate(const fs::path& file, int seconds) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

// A re-run takes an unchanged skin's hash and checker findings from the
// state when its files' stamps (device, inode, size, time) are those the
// last build recorded, and reads nothing but skin.xml: a bitmap rewritten
// with its time and size put back is not noticed (the shortcut's limit),
// any other change is. Files changed just before a build are not trusted.
TEST(SkinDbBuild, UnchangedSkinsAreKnownByTheirFilesStamps) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "warned", "warned");
  const fs::path menu = skins / "warned" / "icons_menu.bmp";
  test::WriteBytes(menu.string(),
                   test::BmpFile(64, 64, 24, std::vector<std::uint32_t>(64 * 64, 0xFF00FF)));
  const std::string warning = "warning: warned: icons_menu.bmp: is 64 x 64, expected 128 x 192";
  const auto backdateAll = [&] {
    for (const auto& f : fs::directory_iterator(skins / "warned")) Backdate(f.path(), 3600);
  };
  // Files just written: hashed, and their stamps not kept.
  BuildRun run = Build(skins, out);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(test::ReadText((out / ".tavrel-skindb-state").string()).find("\nstamps\t"),
            std::string::npos);
  backdateAll();
  run = Build(skins, out);  // hashed again; the stamps are kept now
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(test::ReadText((out / ".tavrel-skindb-state").string()).find("\nstamps\t"),
            std::string::npos);
  const std::string archive = Published(out)["warned"].archiveFile;

  // The same size and time, other bytes: taken for unchanged, its warning
  // from the state.
  const auto time = fs::last_write_time(menu);
  test::WriteBytes(menu.string(),
                   test::BmpFile(64, 64, 24, std::vector<std::uint32_t>(64 * 64, 0x00FF00)));
  fs::last_write_time(menu, time);
  run = Build(skins, out);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "1 skins published (0 redone")) << run.output;
  EXPECT_TRUE(Has(run.output, warning)) << run.output;
  EXPECT_EQ(Published(out)["warned"].archiveFile, archive);

  // A new time: hashed and published again.
  Backdate(menu, 1800);
  run = Build(skins, out);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "1 skins published (1 redone")) << run.output;
  EXPECT_TRUE(Has(run.output, warning)) << run.output;
  EXPECT_NE(Published(out)["warned"].archiveFile, archive);
}

// SKINS_DIR given as one skin, not the folder of skins: said so, and the
// database in OUT_DIR is left alone (an empty catalogue would replace it).
// One contributor's texts of megabytes (two 3 MiB names made a catalogue
// no client reads): published cut to what clients keep, each cut a warning,
// at a character edge; the skin page stays small.
TEST(SkinDbBuild, LongTextsArePublishedCut) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  const std::string huge(3 << 20, 'N');
  for (const char* folder : {"one", "two"}) {
    test::WriteSampleSkin(skins / folder, std::string(folder) + huge);
    WriteSkinXmlNaming(skins / folder, "<skin-author>Halvek</skin-author>",
                       "<skin-author>" + std::string(1000, 'a') + "\xC3\xA9</skin-author>");
  }
  const auto run = Build(skins, out);
  ASSERT_EQ(run.code, 0) << run.output.substr(0, 2000);
  EXPECT_TRUE(Has(run.output,
                  "warning: one: skin.xml: the name is 3145731 bytes long; "
                  "published cut to 512"))
      << run.output.substr(0, 2000);
  EXPECT_TRUE(Has(run.output,
                  "warning: two: skin.xml: the author is 1002 bytes long; "
                  "published cut to 512"));
  EXPECT_LT(fs::file_size(out / "skins.xml"), 8192U);
  EXPECT_LT(fs::file_size(out / "skin" / "1.html"), 65536U);
  const auto published = Published(out);
  ASSERT_EQ(published.size(), 2U);
  for (const auto& entry : published) EXPECT_EQ(entry.first.size(), 512U);
  EXPECT_TRUE(Has(test::ReadText((out / "skins.xml").string()),
                  "<author>" + std::string(512, 'a') + "</author>"));
}

TEST(SkinDbBuild, OneSkinGivenForTheSkinsFolder) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "sun", "sun");
  ASSERT_EQ(Build(skins, out).code, 0);
  const std::string catalogue = test::ReadText((out / "skins.xml").string());

  const BuildRun one = Build(skins / "sun", out);
  EXPECT_EQ(one.code, 1);
  EXPECT_EQ(one.output, "tavrel-skindb build: error: " + (skins / "sun").string() +
                            ": is one skin (it holds skin.xml), not a folder of skin folders; "
                            "give the folder that holds it\n");
  EXPECT_EQ(test::ReadText((out / "skins.xml").string()), catalogue);
  EXPECT_EQ(Published(out).count("sun"), 1u);

  // A folder of skins that also holds a skin.xml publishes its skins, and
  // says that its own is not one of them.
  test::WriteSampleSkin(skins, "top");
  const BuildRun both = Build(skins, out);
  EXPECT_EQ(both.code, 0) << both.output;
  EXPECT_TRUE(Has(both.output, "tavrel-skindb build: warning: " + skins.string() +
                                   ": its own skin.xml is not published"))
      << both.output;
  EXPECT_EQ(Published(out).count("sun"), 1u);
}

// Runs the build with its standard error (and output) on a terminal: a pty.
std::string BuildOnATerminal(const fs::path& skins, const fs::path& out) {
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    ::execl(TAVREL_SKINDB_PROGRAM, TAVREL_SKINDB_PROGRAM, "build", skins.c_str(), out.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string output;
  char buffer[4096];
  // EIO once the child has ended and the terminal is closed.
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(n));
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  return output;
}

TEST(SkinDbBuild, ShowsProgressOnlyOnATerminal) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins";
  for (const char* name : {"a", "b", "c"}) test::WriteSampleSkin(skins / "cat" / name, name);

  const std::string shown = BuildOnATerminal(skins, temp.Path() / "out1");
  for (const char* step : {"0 of 3 skins done", "1 of 3 skins done (cat/a)",
                           "2 of 3 skins done (cat/b)", "3 of 3 skins done (cat/c)"})
    EXPECT_TRUE(Has(shown, std::string("\r\033[Ktavrel-skindb build: ") + step)) << shown;
  // The line is cleared before the summary, which starts on a clean line.
  EXPECT_TRUE(Has(shown, "\r\033[Ktavrel-skindb build: 3 skins published")) << shown;

  const BuildRun piped = Build(skins, temp.Path() / "out2");
  EXPECT_EQ(piped.code, 0);
  EXPECT_FALSE(Has(piped.output, "skins done")) << piped.output;
  EXPECT_FALSE(Has(piped.output, "\r")) << piped.output;
  ExpectOnlyOwnLines(piped.output);
}

}  // namespace
