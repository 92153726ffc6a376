#include "tools/icon_tool.h"

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "platform/headless/headless_ui.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "support/test_support.h"

namespace {

using image::Image;

Image Solid(int w, int h, std::uint32_t argb) {
  Image im;
  im.width = w, im.height = h, im.bitsPerPixel = (argb >> 24) == 0xFF ? 24 : 32;
  im.hasAlpha = (argb >> 24) != 0xFF;
  im.pixels.assign(static_cast<std::size_t>(w) * h, argb);
  return im;
}

// An icon file with alpha. The encoders write RGB only, so the fixture is a
// BMP with an alpha mask; the decoders go by content, not by name.
void WriteAlphaIcon(const std::string& path, const Image& im) {
  std::vector<std::uint8_t> b(138 + im.pixels.size() * 4);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, 138);
  put32(14, 124);  // V5 header
  put32(18, static_cast<std::uint32_t>(im.width));
  put32(22, static_cast<std::uint32_t>(-im.height));  // top-down
  b[26] = 1, b[28] = 32;
  put32(30, 3);  // BI_BITFIELDS
  put32(54, 0x00FF0000u), put32(58, 0x0000FF00u), put32(62, 0x000000FFu), put32(66, 0xFF000000u);
  for (std::size_t i = 0; i < im.pixels.size(); ++i) put32(138 + 4 * i, im.pixels[i]);
  test::WriteBytes(path, b);
}

class IconTool : public ::testing::Test {
 protected:
  void SetUp() override {
    state::SetAppStateDefaults();
    tools::ResetIconToolState();
    state::App().SkinXmlPath = dir.File("skin.xml");
    tools::OpenMainMenuIconTool();
  }
  void TearDown() override {
    tools::ResetIconToolState();
    state::SetAppStateDefaults();
  }
  void Click(int gadget) {
    tools::HandleIconToolEvent(ui::kGadget, gadget, gadget, ids::kIconToolWindow);
  }
  // "..." of a row, answering its requester with `file` (in the skin folder).
  void Choose(int field, const std::string& file) {
    ui_->ScriptRequesters({dir.File(file)});
    Click(field + 1);
  }
  ui::ScopedHeadlessBackend ui_;
  test::TempFolder dir;
};

TEST(DrawWithAlpha, PremultipliedSourceOver) {
  struct Case {
    std::uint32_t icon, background, result;
  } cases[] = {
      {0x00FFFFFF, 0xFF102030, 0xFF102030},  // fully transparent: background unchanged
      {0xFF405060, 0xFF102030, 0xFF405060},  // fully opaque: replaced
      {0x80FF0000, 0xFF000000, 0xFF800000},  // 255 * 128/255 = 128
      {0x80000000, 0xFFFFFFFF, 0xFF7F7F7F},  // 255 * 127 / 255 = 127
  };
  for (const auto& c : cases) {
    Image bg = Solid(2, 2, c.background);
    tools::DrawWithAlpha(bg, Solid(1, 1, c.icon), 1, 1);
    EXPECT_EQ(bg.At(1, 1), c.result) << std::hex << c.icon;
    EXPECT_EQ(bg.At(0, 0), c.background);
  }
  Image bg = Solid(4, 4, 0xFF000000);
  tools::DrawWithAlpha(bg, Solid(3, 3, 0xFFFFFFFF), -2, 3);  // clipped at the edges
  EXPECT_EQ(bg.At(0, 3), 0xFFFFFFFFu);
  EXPECT_EQ(bg.At(1, 3), 0xFF000000u);
}

TEST_F(IconTool, WindowStartsBlack) {
  auto window = ui_->Window(ids::kIconToolWindow);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title, "Vantiro Alpha-Transparency Mainmenu Icon Tool");
  EXPECT_EQ(window->client.w, 430);
  EXPECT_EQ(window->client.h, 520);
  EXPECT_EQ(ui_->Gadget(2076)->kind, ui::HeadlessGadget::TextField);
  EXPECT_EQ(ui_->GadgetText(2091), "Save");
  auto combined = ui_->Gadget(2094);
  EXPECT_EQ(combined->imageWidth, 128);
  EXPECT_EQ(combined->image.front(), 0xFF000000u);
  // Saving before any composition writes a black bitmap; ".BMP" is kept.
  ui_->ScriptRequesters({dir.File("out.BMP")});
  Click(2091);
  Image saved;
  ASSERT_TRUE(image::LoadImageFile(dir.File("out.BMP"), saved));
  EXPECT_EQ(saved.width, 128);
  EXPECT_EQ(saved.bitsPerPixel, 24);
  EXPECT_EQ(saved.At(64, 100), 0xFF000000u);
  EXPECT_EQ(ui_->Requesters().back().title, "Save Mainmenu Icons to");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Mainmenu icons saved:");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), dir.File("out.BMP"));
  EXPECT_EQ(tools::SaveCombinedIcons(dir.File("plain")), dir.File("plain.bmp"));
  EXPECT_TRUE(ui_->Shown().empty());

  // A save that fails says so, and not that it saved.
  ui_->SetStatusText(ids::kStatusBar, 1, "before");
  ui_->ScriptRequesters({dir.File("gone/out.bmp")});
  Click(2091);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Mainmenu icons not saved:");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), dir.File("gone/out.bmp"));
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].title, "Error");
  EXPECT_NE(ui_->Shown()[0].text.find("The icons could not be saved.\r\n\r\nThe folder"),
            std::string::npos)
      << ui_->Shown()[0].text;
}

TEST_F(IconTool, IconsLandInTheirSquaresOverTheBackground) {
  test::WriteBytes(dir.File("bg.bmp"), image::EncodeBmp24(Solid(320, 240, 0xFF204060)));
  WriteAlphaIcon(dir.File("game.png"), Solid(64, 64, 0xFFFF0000));
  Image big = Solid(80, 80, 0x00000000);  // larger than its place, centre opaque
  for (int y = 30; y < 50; ++y)
    for (int x = 30; x < 50; ++x) big.pixels[y * 80 + x] = 0xFF00FF00;
  WriteAlphaIcon(dir.File("media.png"), big);
  Choose(2076, "bg.bmp");
  Choose(2080, "game.png");   // active game
  Choose(2082, "media.png");  // inactive media
  EXPECT_EQ(ui_->GadgetText(2080), "game.png");

  const Image& active = tools::ActiveComposite();
  EXPECT_EQ(active.At(16, 64), 0xFFFF0000u) << "a 64 x 64 icon's top-left at (16, 64)";
  EXPECT_EQ(active.At(79, 127), 0xFFFF0000u);
  EXPECT_EQ(active.At(15, 64), 0xFF204060u) << "the 320 x 240 background is scaled";
  EXPECT_EQ(active.At(255, 191), 0xFF204060u);
  const Image& inactive = tools::InactiveComposite();
  EXPECT_EQ(inactive.At(128, 96), 0xFF00FF00u);
  EXPECT_EQ(inactive.At(97, 65), 0xFF204060u) << "transparent parts show the background";
  EXPECT_EQ(inactive.At(16, 64), 0xFF204060u) << "no inactive game icon";

  const Image& combined = tools::CombinedIconImage();
  EXPECT_EQ(combined.At(0, 0), 0xFFFF0000u);              // active game
  EXPECT_EQ(combined.At(64 + 32, 64 + 32), 0xFF00FF00u);  // inactive media
  EXPECT_EQ(combined.At(64, 0), 0xFF204060u);             // inactive game: background
  // The preview toggles between the composites on a click.
  EXPECT_EQ(ui_->Gadget(2093)->image[96 * 256 + 128], 0xFF00FF00u);
  Click(2093);
  EXPECT_EQ(ui_->Gadget(2093)->image[96 * 256 + 128], active.At(128, 96));

  // A file that no longer loads empties its field at the next composition.
  test::WriteText(dir.File("game.png"), "gone");
  Click(2092);
  EXPECT_EQ(ui_->GadgetText(2080), "");
  EXPECT_EQ(tools::ActiveComposite().At(16, 64), 0xFF204060u);
}

TEST_F(IconTool, CombinedFileAndReload) {
  Image sheet = Solid(128, 192, 0xFF000000);
  auto fill = [&](Image& im, int x0, int y0, std::uint32_t c) {
    for (int y = y0; y < y0 + 64; ++y)
      for (int x = x0; x < x0 + 64; ++x) im.pixels[y * 128 + x] = c;
  };
  for (int i = 0; i < 3; ++i) {
    fill(sheet, 0, 64 * i, 0xFF000000u | (0x100000u * (i + 1)));
    fill(sheet, 64, 64 * i, 0xFF000000u | (0x10u * (i + 1)));
  }
  test::WriteBytes(dir.File("combined.bmp"), image::EncodeBmp24(sheet));
  ui_->ScriptRequesters({"  " + dir.File("combined.bmp") + " "});
  Click(2090);
  for (int field : {2078, 2080, 2082, 2084, 2086, 2088})
    EXPECT_EQ(ui_->GadgetText(field), "[From Combined File]");
  EXPECT_EQ(tools::CombinedIconImage().pixels, sheet.pixels);

  // Edited on disk, then "Reload Images": the new icons show.
  fill(sheet, 0, 0, 0xFFABCDEF);
  test::WriteBytes(dir.File("combined.bmp"), image::EncodeBmp24(sheet));
  Click(2092);
  EXPECT_EQ(tools::CombinedIconImage().At(10, 10), 0xFFABCDEFu);
  EXPECT_EQ(ui_->GadgetText(2080), "[From Combined File]");

  // A new background keeps the combined icons over it.
  test::WriteBytes(dir.File("bg.bmp"), image::EncodeBmp24(Solid(256, 192, 0xFF0000FF)));
  Choose(2076, "bg.bmp");
  EXPECT_EQ(tools::CombinedIconImage().At(10, 10), 0xFFABCDEFu);

  // Choosing one icon file leaves only that icon: the others lose their field.
  WriteAlphaIcon(dir.File("one.png"), Solid(64, 64, 0xFF123456));
  Choose(2078, "one.png");
  EXPECT_EQ(ui_->GadgetText(2078), "one.png");
  EXPECT_EQ(ui_->GadgetText(2080), "");
  EXPECT_EQ(tools::CombinedIconImage().At(64, 0), 0xFF123456u);
  EXPECT_EQ(tools::CombinedIconImage().At(10, 10), 0xFF0000FFu);
}

}  // namespace
