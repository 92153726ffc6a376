#include "app/screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/screen_capture.h"
#include "app/shell_fixture.h"
#include "image/image.h"
#include "os/file_io.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class Screenshots : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    direct.clock = "12:00:00";
    app::SetCaptureSource(&direct);
  }
  void TearDown() override {
    app::SetCaptureSource(nullptr);
    ShellTest::TearDown();
  }
  image::Image Capture(int view, int mode) {
    state::App().RenderMode = mode;
    image::Image im = direct.Capture(view);
    state::App().RenderMode = 1;
    return im;
  }
  static image::Image Load(const std::string& path) {
    image::Image im;
    EXPECT_TRUE(image::LoadImageFile(path, im)) << path;
    return im;
  }
  screens::DirectCapture direct;
  test::TempFolder dir;
};

TEST_F(Screenshots, CurrentViewInScreenshotDrawing) {
  app::SelectView(3);
  // No requester answer has been scripted, which counts as Cancel; the request itself is still
  // recorded and is examined below.
  app::ScreenshotCurrentView();  // cancelled
  EXPECT_EQ(state::App().RenderMode, 1);
  const auto req = ui_->Requesters().back();
  EXPECT_EQ(req.title, "Save Screenshot as");
  EXPECT_TRUE(req.start.ends_with("/screenshot.png"));
  EXPECT_EQ(req.patterns,
            "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|"
            "All images (*.bmp, *.jpg, *.jpeg, *.png)|*.bmp;*.jpg;*.jpeg;*.png");
  // Patterns count from 0 in name and mask pairs: bitmap 0, JPEG 1, PNG 2.
  EXPECT_EQ(req.pattern, 2);
  EXPECT_TRUE(fs::is_empty(dir.Path()));

  ui_->ScriptRequesters({dir.File("shot")});  // no extension, PNG selected
  app::ScreenshotCurrentView();
  EXPECT_EQ(Load(dir.File("shot.png")).pixels, Capture(3, 2).pixels);
  // Without a visible difference between the modes, the comparison above would pass whichever mode
  // the command had used.
  EXPECT_NE(Capture(3, 2).pixels, Capture(3, 1).pixels) << "the fixed highlight shows";

  // With the option off, the command captures in mode 1, as the view looks live.
  state::App().ScreenshotModeOption = 0;
  ui_->ScriptRequesters({dir.File("live.bmp")});
  ui_->ScriptRequesterPattern(0);
  app::ScreenshotCurrentView();
  EXPECT_EQ(Load(dir.File("live.bmp")).pixels, Capture(3, 1).pixels);
  EXPECT_EQ(state::App().CurrentView, 3);

  // A typed ending in capitals is kept, and the file is a JPEG, whatever
  // pattern was selected.
  ui_->ScriptRequesters({dir.File("shot.JPG")});
  ui_->ScriptRequesterPattern(2);
  app::ScreenshotCurrentView();
  EXPECT_TRUE(fs::exists(dir.File("shot.JPG")));
  EXPECT_FALSE(fs::exists(dir.File("shot.JPG.png")));
  // JPEG loses exact pixels, so the width stands in for the comparison.
  EXPECT_EQ(Load(dir.File("shot.JPG")).width, Capture(3, 1).width);
}

TEST_F(Screenshots, AllViewsAsSixFiles) {
  ui_->ScriptRequesters({dir.File("shots.png")});
  // Starts away from view 1, so that ending there is the command's doing.
  app::SelectView(4);
  app::ScreenshotAllViews(false);
  EXPECT_EQ(state::App().CurrentView, 1) << "the Main Menu is on show afterwards";
  EXPECT_EQ(state::App().RenderMode, 1);
  // In view order, so view v belongs to names[v - 1].
  const char* names[] = {"shots_menu.png",  "shots_rom.png",  "shots_file.png",
                         "shots_cheat.png", "shots_misc.png", "shots_actcheat.png"};
  for (int v = 1; v <= 6; ++v)
    EXPECT_EQ(Load(dir.File(names[v - 1])).pixels, Capture(v, 2).pixels) << names[v - 1];
  // The chosen name only supplies the stem and the ending; no file gets that name itself.
  EXPECT_FALSE(fs::exists(dir.File("shots.png")));

  app::SelectView(5);
  app::ScreenshotAllViews(false);  // cancelled: still ends on the Main Menu
  EXPECT_EQ(state::App().CurrentView, 1);
}

// Three columns of 256 pixels start at x = 5, 270 and 531. The last ends at 786, which leaves a
// margin of 5 in the width of 792; likewise the lowest captures end at y = 596 of 602.
TEST_F(Screenshots, ComposedOverviewLayout) {
  skin::TheSkin().author = "";
  ui_->ScriptRequesters({dir.File("all.png")});
  app::ScreenshotAllViews(true);
  const image::Image im = Load(dir.File("all.png"));
  ASSERT_EQ(im.width, 792);
  ASSERT_EQ(im.height, 602);
  // Compares h full rows of src, from its row sy on, with the overview at (x0, y0). With sy = 200
  // and h = 192 this is the lower part of a capture, rows 200 to 391.
  auto region = [&](int x0, int y0, const image::Image& src, int sy, int h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 256; ++x)
        if (im.At(x0 + x, y0 + y) != src.At(x, sy + y)) return false;
    return true;
  };
  EXPECT_TRUE(region(5, 105, Capture(1, 2), 0, 392)) << "first Main Menu capture, whole";
  // This is the one capture in the overview expected in mode 1; the others are compared in mode 2.
  EXPECT_TRUE(region(270, 5, Capture(1, 1), 200, 192)) << "second Main Menu capture, live";
  EXPECT_TRUE(region(270, 205, Capture(4, 2), 200, 192));
  EXPECT_TRUE(region(270, 405, Capture(5, 2), 200, 192));
  EXPECT_TRUE(region(531, 5, Capture(2, 2), 200, 192));
  EXPECT_TRUE(region(531, 205, Capture(3, 2), 200, 192));
  EXPECT_TRUE(region(531, 405, Capture(6, 2), 200, 192));
  // The separator is two pixels wide and runs from y = 5 to 596; the white pixels checked next lie
  // just beyond its ends.
  for (int y : {5, 300, 596}) {
    EXPECT_EQ(im.At(265, y), 0xFF646464u);
    EXPECT_EQ(im.At(266, y), 0xFF646464u);
  }
  EXPECT_EQ(im.At(265, 4), 0xFFFFFFFFu);
  EXPECT_EQ(im.At(265, 597), 0xFFFFFFFFu);
  // The title box has its edges at x = 5 and 259, which puts its centre at 132, where the name is
  // centred too.
  EXPECT_EQ(im.At(5, 6), 0xFFA0A0A0u);
  EXPECT_EQ(im.At(259, 6), 0xFFA0A0A0u);
  EXPECT_EQ(im.At(260, 6), 0xFFFFFFFFu);
  EXPECT_EQ(im.At(4, 62), 0xFFFFFFFFu);
  EXPECT_EQ(im.At(5, 62), 0xFFA0A0A0u);
  // The rule above the name spans the name text only, centred on 132.
  EXPECT_EQ(im.At(132, 27), 0xFFA0A0A0u);
  // Same row as the rule but inside the box near its left edge: white here shows that the rule
  // does not run the full width.
  EXPECT_EQ(im.At(20, 27), 0xFFFFFFFFu);
  // Looks for text by its dark pixels. The limit of 80 on the lowest channel leaves out the box
  // and rule grey, 0xA0 = 160, so lines alone do not count.
  auto dark = [&](int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = 60; x < 200; ++x)
        if ((im.At(x, y) & 0xFFu) < 80) return true;
    return false;
  };
  EXPECT_TRUE(dark(8, 25)) << "title";
  EXPECT_TRUE(dark(30, 44)) << "name and version";
  EXPECT_TRUE(dark(45, 58)) << "\"from \" is printed even without an author";
}

// Every screenshot command writes the file the user picked, whatever the
// working folder is: with the built-in skin and with a skin folder, for a
// file inside the skin folder, beside it and elsewhere.
TEST_F(Screenshots, LandWhereTheUserChose) {
  test::TempFolder elsewhere, cwd;
  fs::create_directories(dir.Path() / "skin");
  fs::create_directories(dir.Path() / "beside");
  // The same skin folder under a second path, so a skin can be loaded through a link while the
  // file is saved by the direct path.
  fs::create_directory_symlink(dir.Path() / "skin", dir.Path() / "linked");
  // The working folder belongs to the whole process; it is put back at the end so that later tests
  // do not run in the temporary one.
  const fs::path oldCwd = fs::current_path();
  fs::current_path(cwd.Path());
  struct Command {
    const char* name;
    void (*run)();
    std::vector<std::string> suffixes;  // the files written for "shot.bmp"
    const char* said;                   // the status bar's report
    const char* reported;               // and the path it names
  } commands[] = {
      {"current view", [] { app::ScreenshotCurrentView(); }, {".bmp"}, "Screenshot saved:", ".bmp"},
      {"composed", [] { app::ScreenshotAllViews(true); }, {".bmp"}, "Screenshot saved:", ".bmp"},
      {"many files",
       [] { app::ScreenshotAllViews(false); },
       {"_menu.bmp", "_rom.bmp", "_file.bmp", "_cheat.bmp", "_misc.bmp", "_actcheat.bmp"},
       "6 screenshots saved:",
       "_*.bmp"},
  };
  ui_->ScriptRequesterPattern(0);  // BMP: quick to write
  const struct {
    const char* skinXml;  // "" for the built-in skin
  } skins[] = {{""}, {"skin/skin.xml"}, {"linked/skin.xml"}};
  const struct {
    const char* name;
    std::string folder;
  } places[] = {{"inside", dir.Folder() + "skin/"},
                {"beside", dir.Folder() + "beside/"},
                {"elsewhere", elsewhere.Folder()}};
  for (const auto& s : skins)
    for (const auto& p : places)
      for (const Command& c : commands) {
        SCOPED_TRACE(std::string(s.skinXml) + " / " + p.name + " / " + c.name);
        // An empty skinXml selects the built-in skin and must stay empty, not become the bare
        // folder path.
        state::App().SkinXmlPath = *s.skinXml ? dir.Folder() + s.skinXml : "";
        ui_->ScriptRequesters({p.folder + "shot.bmp"});
        c.run();
        for (const std::string& suffix : c.suffixes) {
          EXPECT_TRUE(fs::is_regular_file(p.folder + "shot" + suffix)) << suffix;
          // Each file is removed before the next run. A leftover would let that run pass without
          // writing, and would make the six-file command ask about replacing it.
          fs::remove(p.folder + "shot" + suffix);
        }
        EXPECT_TRUE(fs::is_empty(cwd.Path())) << "nothing lands in the working folder";
        EXPECT_TRUE(ui_->Shown().empty());
        EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), c.said);
        // For six files the status bar names one pattern, such as "shot_*.bmp", instead of six
        // paths.
        EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), p.folder + "shot" + c.reported);
      }
  fs::current_path(oldCwd);
  state::App().SkinXmlPath.clear();
}

// The six files of "Many Files" are not the one the requester asked about:
// when any of them exists the user is asked once, and "No" writes none. The
// requester starts in the folder chosen last, with the default name.
TEST_F(Screenshots, ManyFilesAskBeforeReplacingAny) {
  ui_->ScriptRequesterPattern(0);
  // Only one of the six names is taken, and its text tells later whether it was overwritten.
  test::WriteText(dir.File("six_rom.bmp"), "mine");
  // No comes first, because it must leave "mine" in place for the Yes round to replace.
  for (int answer : {ui::AnswerNo, ui::AnswerYes}) {
    ui_->ClearShown();
    ui_->ScriptRequesters({dir.File("six.bmp")});
    ui_->ScriptAnswers({answer});
    app::ScreenshotAllViews(false);
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_NE(ui_->Shown()[0].text.find("exists already"), std::string::npos);
    // Holds in both directions: after No even the names that were free stay unwritten.
    EXPECT_EQ(fs::exists(dir.File("six_menu.bmp")), answer == ui::AnswerYes);
    EXPECT_EQ(test::ReadText(dir.File("six_rom.bmp")) == "mine", answer == ui::AnswerNo);
  }
  // The second requester opens in the folder picked in the first round, but offers the default
  // name and not "six.bmp".
  EXPECT_EQ(ui_->Requesters().back().start, dir.File("screenshot.png"));
  EXPECT_EQ(state::App().RenderMode, 1);
}

TEST_F(Screenshots, FailedSavesSaySo) {
  const std::string readOnly = dir.File("locked.png");
  test::WriteText(readOnly, "mine");
  // Leaves only the owner's read permission, so the file exists but may not be replaced.
  fs::permissions(readOnly, fs::perms::owner_read);
  const struct {
    const char* name;
    std::string chosen;
    void (*run)();
    const char* reason;
  } cases[] = {
      {"missing folder", dir.File("gone/shot.png"), [] { app::ScreenshotCurrentView(); },
       "does not exist"},
      {"read-only file", readOnly, [] { app::ScreenshotCurrentView(); }, "is read-only"},
      {"composed into a missing folder", dir.File("gone/all.png"),
       [] { app::ScreenshotAllViews(true); }, "does not exist"},
      {"six files into a missing folder", dir.File("gone/six.png"),
       [] { app::ScreenshotAllViews(false); }, "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_->ClearShown();
    // A known text, so that a message from the previous case cannot pass for this one's report.
    ui_->SetStatusText(ids::kStatusBar, 0, "before");
    ui_->ScriptRequesters({c.chosen});
    c.run();
    // The status bar says the save failed, never that it was made.
    EXPECT_TRUE(ui_->StatusText(ids::kStatusBar, 0).ends_with("not saved:"))
        << ui_->StatusText(ids::kStatusBar, 0);
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_EQ(ui_->Shown()[0].title, "Error");
    EXPECT_TRUE(ui_->Shown()[0].text.starts_with("The screenshot could not be saved.\r\n\r\n"));
    EXPECT_NE(ui_->Shown()[0].text.find(c.reason), std::string::npos) << ui_->Shown()[0].text;
    EXPECT_EQ(state::App().RenderMode, 1);
  }
  // Six files failing for one reason say it once.
  const std::string text = ui_->Shown()[0].text;
  // First and last occurrence coincide only if there is no second one; the loop has already shown
  // that the reason is present. The text is that of the last case, the six files.
  EXPECT_EQ(text.find("does not exist"), text.rfind("does not exist"));
  EXPECT_EQ(test::ReadText(readOnly), "mine");
}

}  // namespace
