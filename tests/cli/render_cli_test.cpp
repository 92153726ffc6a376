#include <gtest/gtest.h>

#include <filesystem>

#include "app/skin_loading.h"
#include "cli/render_command.h"
#include "image/image.h"
#include "platform/headless/headless_ui.h"
#include "screens/preview_surface.h"
#include "screens/sample_list.h"
#include "screens/views.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "support/test_support.h"

namespace {

struct Outcome {
  int code;
  std::string err;
};

// Stdout is captured only to end its capture and drop the text; a capture left open would make the
// next one fail. A test that needs stdout has to call RunRender itself.
Outcome Render(std::vector<std::string> args) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int code = cli::RunRender(args);
  testing::internal::GetCapturedStdout();
  return {code, testing::internal::GetCapturedStderr()};
}

// A file that cannot be loaded is recorded as a failure, and the test goes on with whatever `im`
// holds.
image::Image Load(const std::string& path) {
  image::Image im;
  EXPECT_TRUE(image::LoadImageFile(path, im)) << path;
  return im;
}

// The frame drawn directly, as the command should have drawn it.
std::vector<std::uint32_t> Expected(int view, int px, int py, int mode, int scroll,
                                    const char* clock) {
  ui::ScopedHeadlessBackend ui;
  state::SetAppStateDefaults();
  app::LoadBuiltInSkin();
  screens::BuildSampleList();
  screens::FrameInput input;
  input.px = px, input.py = py, input.renderMode = mode, input.clock = clock;
  screens::ScrollState s;
  s.ListThumbPos = scroll;
  screens::PreviewSurface surface;
  screens::DrawBuiltInFrame({surface.Canvas(), skin::TheSkinImages(), input, s}, view);
  std::vector<std::uint32_t> out;
  for (std::uint32_t p : surface.pixels) out.push_back(0xFF000000u | p);
  return out;
}

TEST(RenderCommand, DrawsTheFrameWithTheGivenInput) {
  test::TempFolder dir;
  const std::string out = dir.File("rom.png");
  // Gives each input a value other than its default, so an option that was ignored would show in
  // the pixels.
  Outcome r = Render({"--view", "2", "--pointer", "100,300", "--scroll", "30", "--clock",
                      "01:02:03", "--screenshot-mode", "off", "-o", out});
  ASSERT_EQ(r.code, 0) << r.err;
  image::Image im = Load(out);
  EXPECT_EQ(im.width, 256);
  EXPECT_EQ(im.height, 392);
  EXPECT_EQ(im.pixels, Expected(2, 100, 300, 1, 30, "01:02:03"));

  // Screenshot drawing is the default, as in "Current View".
  for (std::vector<std::string> mode :
       {std::vector<std::string>{"--screenshot-mode"},
        std::vector<std::string>{"--screenshot-mode", "on"}, std::vector<std::string>{}}) {
    // The bare option, the option with "on" and no option at all must all draw in mode 2.
    std::vector<std::string> args = {"--view", "1", "--clock", "12:00:00", "-o", out};
    args.insert(args.end(), mode.begin(), mode.end());
    ASSERT_EQ(Render(args).code, 0);
    // -11, -211 is the pointer position used when no `--pointer` is given; it lies outside the
    // picture.
    EXPECT_EQ(Load(out).pixels, Expected(1, -11, -211, 2, 0, "12:00:00")) << mode.size();
  }
  // Shows that the two modes differ in this view; without that, the matches above would prove
  // nothing about the mode.
  EXPECT_NE(Load(out).pixels, Expected(1, -11, -211, 1, 0, "12:00:00"));
}

TEST(RenderCommand, WritesEveryFormatAndSimulatesSixteenBits) {
  test::TempFolder dir;
  for (const char* name : {"a.bmp", "a.jpg", "a.png"}) {
    ASSERT_EQ(Render({"-o", dir.File(name)}).code, 0) << name;
    // Only the size is compared here, since JPEG does not keep exact pixels.
    image::Image im = Load(dir.File(name));
    EXPECT_EQ(im.width, 256);
    EXPECT_EQ(im.height, 392);
  }
  ASSERT_EQ(Render({"--16bit", "--clock", "00:00:00", "-o", dir.File("r.png")}).code, 0);
  const image::Image reduced = Load(dir.File("r.png"));
  // Every top-screen channel survives the 5-5-5 reduction unchanged.
  for (int i = 0; i < 256 * 192; i += 97)
    for (int shift : {0, 8, 16}) {
      // Takes one 8-bit channel at a time. A value that the reduction leaves alone is one it can
      // produce, so this shows the picture was already reduced. The step of 97 samples about 500
      // of the 49152 top-screen pixels, in changing columns.
      unsigned c = (reduced.pixels[i] >> shift) & 255u;
      ASSERT_EQ(skin::Reduce16(c), c) << "pixel " << i;
    }
  EXPECT_NE(reduced.pixels, Expected(1, -11, -211, 1, 0, "00:00:00"));
}

TEST(RenderCommand, ReadsASkinFolderOrItsFile) {
  test::TempFolder dir;
  ui::ScopedHeadlessBackend ui;
  for (auto image : {skin::BuiltInImage::TemplateTop, skin::BuiltInImage::TemplateBottom,
                     skin::BuiltInImage::TemplateMenuIcons, skin::BuiltInImage::TemplateScrollbar,
                     skin::BuiltInImage::TemplateCheatIcons}) {
    // Drops the first nine characters of the asset's name; the next line then swaps its last four
    // for ".bmp". The result has to match the name in the template's skin.xml, or the skin would
    // not load.
    const std::string name = std::string(skin::BuiltInImageAsset(image).substr(9, 30));
    std::string bmp = name.substr(0, name.size() - 4) + ".bmp";
    ASSERT_TRUE(skin::WriteBuiltInBitmap(dir.File(bmp), image));
  }
  ASSERT_TRUE(skin::WriteBuiltInText(dir.File("skin.xml"), skin::NewSkinTemplate));
  const std::string a = dir.File("a.png"), b = dir.File("b.png");
  // The folder and the skin.xml inside it must lead to the same picture; the equal clock rules out
  // a difference from the time.
  ASSERT_EQ(Render({"--skin", dir.Path().string(), "--clock", "00:00:00", "-o", a}).code, 0);
  ASSERT_EQ(Render({"--skin", dir.File("skin.xml"), "--clock", "00:00:00", "-o", b}).code, 0);
  EXPECT_EQ(Load(a).pixels, Load(b).pixels);
  EXPECT_NE(Load(a).pixels, Expected(1, -11, -211, 1, 0, "00:00:00"));
}

TEST(RenderCommand, ReportsErrors) {
  test::TempFolder dir;
  const std::string out = dir.File("x.png");
  // Code 2 stands for a command line that is refused, 1 for a skin that cannot be loaded or a
  // picture that cannot be written. `message` needs to be only a part of stderr.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"--view", "7", "-o", out}, 2, "--view needs a number from 1 to 6"},
      {{"--view", "two", "-o", out}, 2, "--view"},
      {{"--view", "0", "-o", out}, 2, "--view needs a number from 1 to 6"},
      {{"--view", "-1", "-o", out}, 2, "--view needs a number from 1 to 6"},
      {{"--pointer", "256,0", "-o", out}, 2, "--pointer"},
      {{"--pointer", "5", "-o", out}, 2, "--pointer"},
      {{"--scroll", "113", "-o", out}, 2, "--scroll"},
      {{"--clock", "25:00:00", "-o", out}, 2, "--clock"},
      {{"--bogus", "-o", out}, 2, "unknown option \"--bogus\""},
      {{"--view", "1"}, 2, "no output file"},
      {{"-o", dir.File("x.gif")}, 2, "unknown image format"},
      {{"-o", dir.File("x.jpeg")}, 2, "unknown image format"},
      {{"--skin", dir.File("none.xml"), "-o", out}, 1, "The XML-Skinfile could not be loaded."},
      {{"-o", dir.File("no/folder/x.png")}, 1, "could not be written"},
  };
  for (const auto& c : cases) {
    Outcome r = Render(c.args);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Most rows name this same file, so one check covers them all: a failed run must not leave a
  // picture behind.
  EXPECT_FALSE(std::filesystem::exists(out));

  // A skin whose bitmaps are missing: the loader's message, with the list.
  test::WriteText(dir.File("skin.xml"), std::string(skin::BuiltInDefaultSkin));
  Outcome r = Render({"--skin", dir.File("skin.xml"), "-o", out});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Some of the Bitmaps - specified in skin.xml - could not be found in"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("icons_cheat.bmp"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(RenderCommand, AllViewsAndTheOverviewUseTheScreenshotCode) {
  test::TempFolder dir;
  ASSERT_EQ(Render({"--view", "all", "--clock", "08:00:00", "-o", dir.File("s.png")}).code, 0);
  // In the order of the view numbers: view v uses entry v - 1, so view 2 is written to
  // "s_rom.png".
  const char* suffixes[] = {"_menu", "_rom", "_file", "_cheat", "_misc", "_actcheat"};
  for (int v = 1; v <= 6; ++v)
    EXPECT_EQ(Load(dir.File(std::string("s") + suffixes[v - 1] + ".png")).pixels,
              Expected(v, -11, -211, 2, 0, "08:00:00"))
        << suffixes[v - 1];
  // With "all" the given name is only a pattern; no file of that exact name appears.
  EXPECT_FALSE(std::filesystem::exists(dir.File("s.png")));
  ASSERT_EQ(Render({"--view", "all", "--screenshot-mode", "off", "--clock", "08:00:00", "-o",
                    dir.File("l.bmp")})
                .code,
            0);
  // The suffix goes before the extension, which still chooses the format, and "off" reaches the
  // single views too.
  EXPECT_EQ(Load(dir.File("l_rom.bmp")).pixels, Expected(2, -11, -211, 1, 0, "08:00:00"));

  ASSERT_EQ(Render({"--view", "composed", "--clock", "08:00:00", "-o", dir.File("c.png")}).code, 0);
  const image::Image overview = Load(dir.File("c.png"));
  EXPECT_EQ(overview.width, 792);
  EXPECT_EQ(overview.height, 602);
  // The first view lies in the overview with its top-left corner at 5, 105. `menu` is stored row
  // by row, 256 pixels each, so x 5, y 7 is entry 1797 and must equal the overview's pixel at 10,
  // 112.
  const auto menu = Expected(1, -11, -211, 2, 0, "08:00:00");
  for (int y = 0; y < 392; y += 7)
    for (int x = 0; x < 256; x += 5)
      ASSERT_EQ(overview.At(5 + x, 105 + y), menu[y * 256 + x]) << x << "," << y;
}

// Captures stdout itself, because Render() throws it away.
TEST(RenderCommand, HelpNamesEveryOption) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(cli::RunRender({"--help"}), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  for (const char* option : {"--skin", "--view", "--screenshot-mode", "--16bit", "--pointer",
                             "--scroll", "--clock", "-o"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
