// The web gallery of `tavrel-skindb build`, run as the real program: what a
// re-run writes and removes, paging, names that are markup, and files at the
// gallery's names that the build did not write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "image/image.h"
#include "skin_fixture.h"
#include "support/bmp_file.h"
#include "support/test_support.h"
#include "text/bidi_controls.h"

namespace {

namespace fs = std::filesystem;

// Runs the program through the shell and waits for it. The paths stand in single quotes, so blanks
// in them are harmless but a single quote would end them early; `extra` is not quoted, so it can
// carry options. Error output is merged into the output, where the tests look for messages.
test::CommandRun Build(const fs::path& skins, const fs::path& out, const std::string& extra = "") {
  return test::RunCommand(std::string(TAVREL_SKINDB_PROGRAM) + " build '" + skins.string() + "' '" +
                          out.string() + "' " + extra + " 2>&1");
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every file below `out` but the build's state (rewritten by every run) with
// its inode and change time: a file written again (always through a new
// file and a rename) changes both.
std::map<std::string, std::pair<ino_t, long>> Stamps(const fs::path& out) {
  std::map<std::string, std::pair<ino_t, long>> stamps;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    struct stat st {};
    // Only the nanosecond part of the change time is kept. With the inode it serves to tell equal
    // from different, not earlier from later.
    if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0)
      stamps[fs::relative(e.path(), out).string()] = {st.st_ino, st.st_ctim.tv_nsec};
  }
  // The keys are paths relative to `out`, so this drops just the state file at the top.
  stamps.erase(".tavrel-skindb-state");
  return stamps;
}

// Replaces what stands between the tags of the skin's name. The name goes in as raw XML without
// escaping, which lets a caller pass a CDATA section; skin.xml must already have the element.
void SetName(const fs::path& folder, const std::string& name) {
  std::string xml = test::ReadText((folder / "skin.xml").string());
  // 11 is the length of the opening tag, so `from` is the first character of the name.
  const auto from = xml.find("<skin-name>") + 11;
  xml.replace(from, xml.find("</skin-name>") - from, name);
  test::WriteText((folder / "skin.xml").string(), xml);
}

// Follows one output folder through four builds: a first one, one with nothing changed, one after
// a rename and one after a skin has left. Each build relies on what the one before it left in
// `out`.
TEST(SkinDbGallery, ReRunWritesNothingAndLeavingSkinsTakeTheirFiles) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "Blue" / "one", "One");
  test::WriteSampleSkin(skins / "Blue" / "two", "Two");
  test::WriteSampleSkin(skins / "Red" / "three", "Three");
  ASSERT_EQ(Build(skins, out).code, 0);
  for (const char* file : {"index.html", "gallery.css", "gallery.js", "category/1.html",
                           "category/2.html", "skin/1.html", "skin/2.html", "skin/3.html"})
    EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
  // 3 skins with 7 pictures each: the overview and the six views menu, rom, file, cheat, misc and
  // actcheat.
  EXPECT_EQ(std::distance(fs::directory_iterator(out / "views"), fs::directory_iterator()), 21);

  const auto before = Stamps(out);
  const auto again = Build(skins, out);
  EXPECT_TRUE(Has(again.output, "gallery: 0 files written, 0 removed")) << again.output;
  // The message alone could be wrong, so the files themselves are compared as well: the same set,
  // with the same inodes and change times.
  EXPECT_EQ(Stamps(out), before);

  // A changed skin: its pictures and pages are redone, the other skins' stay.
  SetName(skins / "Blue" / "two", "Two Again");
  ASSERT_EQ(Build(skins, out).code, 0);
  auto after = Stamps(out);
  EXPECT_EQ(after.at("skin/1.html"), before.at("skin/1.html"));
  EXPECT_EQ(after.at("skin/3.html"), before.at("skin/3.html"));
  // Category 2 holds only the unchanged skin 3. Category 1 lists the renamed skin, so its page has
  // to change, which is checked by its text below.
  EXPECT_EQ(after.at("category/2.html"), before.at("category/2.html"));
  EXPECT_NE(after.at("skin/2.html"), before.at("skin/2.html"));
  EXPECT_TRUE(Has(test::ReadText((out / "category/1.html").string()), "Two Again"));

  fs::remove_all(skins / "Blue" / "two");
  const auto removed = Build(skins, out);
  EXPECT_TRUE(Has(removed.output, "8 removed")) << removed.output;  // its page and 7 pictures
  EXPECT_FALSE(fs::exists(out / "skin/2.html"));
  // Picture names start with the skin's number and a dash, so the prefix picks out skin 2 alone
  // and would not match a number such as 12.
  for (const auto& e : fs::directory_iterator(out / "views"))
    EXPECT_FALSE(e.path().filename().string().starts_with("2-")) << e.path();
  EXPECT_FALSE(Has(test::ReadText((out / "index.html").string()), "Two Again"));
}

// The pictures of each skin, drawn one skin after another in one process,
// are what `tavrel render` draws for that skin alone.
TEST(SkinDbGallery, PicturesAreWhatRenderDraws) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "a", "First");
  test::WriteSampleSkin(skins / "b", "Second");
  std::string xml = test::ReadText((skins / "b" / "skin.xml").string());
  // Makes the second skin differ in more than its name. If both were alike, something carried over
  // from drawing the first could go unnoticed in the second's pictures.
  xml.replace(xml.find("28598A"), 6, "C0641D");
  test::WriteText((skins / "b" / "skin.xml").string(), xml);
  ASSERT_EQ(Build(skins, out).code, 0);
  std::map<std::string, std::string> pictures;  // "ID-suffix" -> file
  for (const auto& e : fs::directory_iterator(out / "views")) {
    const std::string name = e.path().filename().string();
    // Keeps the part before the first dash and the part from the last dash on, so the lookup does
    // not depend on what lies between: 2-second-menu.png would become 2-menu.png.
    pictures[name.substr(0, name.find('-')) + name.substr(name.rfind('-'))] = e.path().string();
  }
  // Compares decoded pixels rather than file bytes, so two files may be encoded differently and
  // still match. A file that does not load counts as a difference.
  auto same = [](const std::string& a, const std::string& b) {
    image::Image x, y;
    return image::LoadImageFile(a, x) && image::LoadImageFile(b, y) && x.width == y.width &&
           x.height == y.height && x.pixels == y.pixels;
  };
  for (const auto& [id, folder] : {std::pair{"1", "a"}, std::pair{"2", "b"}}) {
    const std::string base = (temp.Path() / folder).string();
    // The quote opened after -o is left open on purpose: each call below appends the rest of the
    // file name and closes it. The fixed clock keeps the time of the test run out of the pictures.
    const std::string render = std::string(TAVREL_PROGRAM) + " render --clock 12:00:00 --skin '" +
                               (skins / folder).string() + "' -o '" + base;
    ASSERT_EQ(test::RunCommand(render + ".png' --view composed").code, 0);
    // Given a.png, this run provides the single views as a_menu.png, a_rom.png and so on, which
    // the loop below reads. The overview is compared with the composed picture from the run
    // before.
    ASSERT_EQ(test::RunCommand(render + ".png' --view all").code, 0);
    EXPECT_TRUE(same(base + ".png", pictures[std::string(id) + "-overview.png"])) << folder;
    for (const char* view : {"menu", "rom", "file", "cheat", "misc", "actcheat"})
      EXPECT_TRUE(same(base + "_" + view + ".png", pictures[std::string(id) + "-" + view + ".png"]))
          << folder << " " << view;
  }
}

// 41 skins are two full pages of 20 and one more, the smallest number that needs a third page.
// Cutting them down to 19 then leaves a single page.
TEST(SkinDbGallery, CategoriesArePagedTwentyAPage) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  for (int i = 1; i <= 41; ++i) {
    char folder[16];
    // Two digits make the order by name the same as the order by number; without the zero, s10
    // would sort before s2.
    std::snprintf(folder, sizeof folder, "s%02d", i);
    test::WriteSampleSkin(skins / "Many" / folder, std::string("Skin ") + folder);
  }
  ASSERT_EQ(Build(skins, out).code, 0);
  const std::string first = test::ReadText((out / "category/1.html").string());
  const std::string third = test::ReadText((out / "category/1-3.html").string());
  // Counts the list items whose class is exactly "card", going on one character after each hit
  // until none is left.
  auto cards = [](const std::string& page) {
    std::size_t n = 0;
    for (auto at = page.find("<li class=\"card\""); at != std::string::npos;
         at = page.find("<li class=\"card\"", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(cards(first), 20u);
  EXPECT_EQ(cards(test::ReadText((out / "category/1-2.html").string())), 20u);
  EXPECT_EQ(cards(third), 1u);
  EXPECT_TRUE(Has(first, "Page 1 of 3")) << first;
  EXPECT_TRUE(Has(first, "href=\"1-2.html\" rel=\"next\""));
  EXPECT_TRUE(Has(third, "Skin s41"));
  // The skin's page leads back to the page that lists it.
  EXPECT_TRUE(Has(test::ReadText((out / "skin/41.html").string()), "../category/1-3.html"));

  // Removes s20 to s41, 22 skins, so that s01 to s19 fit on one page and the files of pages 2 and
  // 3 have to go.
  for (int i = 20; i <= 41; ++i) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "s%02d", i);
    fs::remove_all(skins / "Many" / folder);
  }
  ASSERT_EQ(Build(skins, out).code, 0);
  EXPECT_TRUE(fs::exists(out / "category/1.html"));
  EXPECT_FALSE(fs::exists(out / "category/1-2.html"));
  EXPECT_FALSE(fs::exists(out / "category/1-3.html"));
}

TEST(SkinDbGallery, NamesAreShownAsText) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "x", "X");
  // The loader's ampersand repair leaves CDATA as the way to a "<" in a name.
  SetName(skins / "x",
          "<![CDATA[<script>alert(1)</script> \"q\" 'a'\nnext \xE2\x80\xAE"
          "evil<img src=x>]]>");
  test::WriteText((skins / "categories.txt").string(), "[<b>Bold</b> & \"more\"]\nx\n");
  const auto run = Build(skins, out);
  ASSERT_EQ(run.code, 0) << run.output;
  for (const char* file : {"index.html", "category/1.html", "skin/1.html"}) {
    const std::string page = test::ReadText((out / file).string());
    EXPECT_FALSE(Has(page, "<script>alert")) << file;
    EXPECT_FALSE(Has(page, "<img src=x")) << file;
    EXPECT_FALSE(Has(page, "<b>Bold")) << file;
    EXPECT_TRUE(Has(page, "&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;more&quot;")) << file;
  }
  const std::string skin = test::ReadText((out / "skin/1.html").string());
  // Shown as text, the line break as a blank, the override kept inside <bdi>
  // and ended there.
  EXPECT_TRUE(Has(skin,
                  "<h1><bdi>&lt;script&gt;alert(1)&lt;/script&gt; &quot;q&quot; &#39;a&#39; "
                  "next \xE2\x80\xAE"
                  "evil&lt;img src=x&gt;\xE2\x80\xAC</bdi>"))
      << skin;
  EXPECT_TRUE(Has(skin, "alt=\"Overview of \xE2\x81\xA8&lt;script&gt;")) << skin;
}

// A name ending in U+2069 U+202E (the end of an isolate, a right-to-left
// override) stays one closed isolate wherever it appears: the stray end is
// dropped, the override ended within the name; the window title isolates it
// too, and the build's summary shows the controls as escapes.
TEST(SkinDbGallery, BidirectionalControlsStayInTheirName) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  const fs::path folder = skins / "x\xE2\x81\xA9\xE2\x80\xAE";  // in the summary's lines
  test::WriteSampleSkin(folder, "X");
  SetName(folder, "Evil\xE2\x81\xA9\xE2\x80\xAE");
  test::WriteBytes((folder / "icons_menu.bmp").string(),
                   test::BmpFile(64, 64, 24, std::vector<std::uint32_t>(64 * 64, 0xFF00FF)));
  const auto run = Build(skins, out);
  ASSERT_EQ(run.code, 0) << run.output;
  const std::string skin = test::ReadText((out / "skin/1.html").string());
  EXPECT_FALSE(Has(skin, "\xE2\x81\xA9\xE2\x80\xAE")) << skin;
  EXPECT_TRUE(Has(skin, "<h1><bdi>Evil\xE2\x80\xAE\xE2\x80\xAC</bdi>")) << skin;
  EXPECT_TRUE(Has(skin,
                  "<title>\xE2\x81\xA8"
                  "Evil\xE2\x80\xAE\xE2\x80\xAC\xE2\x81\xA9 \xE2\x80\x93 "))
      << skin;
  EXPECT_TRUE(Has(skin,
                  "alt=\"Overview of \xE2\x81\xA8"
                  "Evil\xE2\x80\xAE\xE2\x80\xAC\xE2\x81\xA9:"))
      << skin;
  const std::string index = test::ReadText((out / "index.html").string());
  EXPECT_TRUE(Has(index, "<bdi>Evil\xE2\x80\xAE\xE2\x80\xAC</bdi>")) << index;
  // Every embedding and isolate of every page is closed where it was opened.
  for (const std::string& page : {skin, index, test::ReadText((out / "category/1.html").string())})
    EXPECT_EQ(text::BalancedBidi(page), page);
  EXPECT_FALSE(Has(run.output, "\xE2\x80\xAE")) << run.output;
  EXPECT_TRUE(Has(run.output, "warning: x\\u2069\\u202e: icons_menu.bmp")) << run.output;
}

// The checker's findings in words: none, warnings, and the errors of a skin
// published with --allow-errors.
TEST(SkinDbGallery, SkinPagesListTheCheckersFindings) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "clean", "Clean");
  test::WriteSampleSkin(skins / "odd", "Odd");
  std::string xml = test::ReadText((skins / "odd" / "skin.xml").string());
  xml.replace(xml.find("transparency=\"3\""), 16, "transparency=\"20\"");
  test::WriteText((skins / "odd" / "skin.xml").string(), xml);
  image::Image scrollbar;
  ASSERT_TRUE(image::LoadImageFile((skins / "odd" / "scrollbar.bmp").string(), scrollbar));
  const auto bmp32 = test::Bmp32(scrollbar.width, scrollbar.height, 0x336699);
  test::WriteText((skins / "odd" / "scrollbar.bmp").string(),
                  std::string(bmp32.begin(), bmp32.end()));
  const auto run = Build(skins, out, "--allow-errors");
  ASSERT_EQ(run.code, 0) << run.output;
  const std::string clean = test::ReadText((out / "skin/1.html").string());
  const std::string odd = test::ReadText((out / "skin/2.html").string());
  EXPECT_TRUE(Has(clean, "<p>None: <code>tavrel check</code> finds nothing")) << clean;
  EXPECT_TRUE(Has(odd, "the handheld would not load it")) << odd;
  EXPECT_TRUE(Has(odd, "<li><strong>Error:</strong> <bdi>scrollbar.bmp: ")) << odd;
  EXPECT_TRUE(Has(odd, "<li>Warning: <bdi>skin.xml: ")) << odd;
}

// Both foreign files are there before the first build. One is a regular file and the other a
// symbolic link, where writing through the name would reach the link's target.
TEST(SkinDbGallery, LeavesFilesItDidNotWriteAndSaysSo) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "x", "X");
  fs::create_directories(out / "skin");
  test::WriteText((out / "index.html").string(), "<p>my own front page</p>");
  fs::create_symlink("/etc/passwd", out / "skin" / "1.html");
  const auto run = Build(skins, out);
  // The exit code is 1 although the rest is published, so a caller can tell that some pages were
  // not written.
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_TRUE(Has(run.output, "index.html: not written by tavrel-skindb, left as it is"))
      << run.output;
  EXPECT_TRUE(Has(run.output, "skin/1.html: not written by tavrel-skindb")) << run.output;
  EXPECT_EQ(test::ReadText((out / "index.html").string()), "<p>my own front page</p>");
  // Looks at the link itself and does not follow it, so a page put in its place would be noticed.
  EXPECT_TRUE(fs::is_symlink(out / "skin" / "1.html"));
  // The skin database itself is published all the same.
  EXPECT_TRUE(fs::is_regular_file(out / "skins.xml"));
  EXPECT_TRUE(fs::is_regular_file(out / "category/1.html"));
}

TEST(SkinDbGallery, WithoutTheGalleryAnEarlierOneIsRemoved) {
  test::TempFolder temp;
  const fs::path skins = temp.Path() / "skins", out = temp.Path() / "out";
  test::WriteSampleSkin(skins / "x", "X");
  ASSERT_EQ(Build(skins, out).code, 0);
  // A file of the user's own among the skin pages: it has to survive, and its folder with it. That
  // is why "skin" is not in the list of removed names below.
  test::WriteText((out / "skin" / "notes.txt").string(), "mine");
  const auto run = Build(skins, out, "--no-gallery");
  ASSERT_EQ(run.code, 0) << run.output;
  // The 12 files are the front page, the style sheet, the script, one category page, one skin page
  // and the skin's 7 pictures.
  EXPECT_TRUE(Has(run.output, "gallery: off, 12 files of an earlier one removed")) << run.output;
  for (const char* gone : {"index.html", "gallery.css", "gallery.js", "category", "views"})
    EXPECT_FALSE(fs::exists(out / gone)) << gone;
  EXPECT_EQ(test::ReadText((out / "skin" / "notes.txt").string()), "mine");
  EXPECT_TRUE(fs::is_regular_file(out / "skins.xml"));
}

}  // namespace
