#include "skin/skin_loading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/skin_loading.h"
#include "image/image.h"
#include "os/embedded_assets.h"
#include "os/file_io.h"
#include "platform/headless/headless_ui.h"
#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "skin/builtin_skins.h"
#include "skin/colour_text.h"
#include "skin/skin_images.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "support/bmp_file.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using image::Image;

// The colour is written 0xRRGGBB. The top byte is filled in as opaque although the image counts as
// 24-bit.
Image Solid(int w, int h, std::uint32_t rgb) {
  Image im;
  im.width = w, im.height = h, im.bitsPerPixel = 24;
  im.pixels.assign(static_cast<std::size_t>(w) * h, 0xFF000000u | rgb);
  return im;
}

using test::Bmp32;
using test::BmpShell;

void WriteBmp24(const std::string& path, const Image& image) {
  test::WriteBytes(path, image::EncodeBmp24(image));
}

// A complete skin folder: skin.xml and five 24-bit bitmaps of the expected
// sizes, each a solid colour.
struct SkinFolder {
  test::TempFolder dir;
  skin::SkinXmlValues values;
  SkinFolder() {
    values.name = "Test", values.author = "Me", values.version = "1";
    values.topBitmap = "top.bmp", values.bottomBitmap = "bottom.bmp";
    values.menuIconBitmap = "menu.bmp", values.scrollbarBitmap = "scrollbar.bmp";
    values.cheatIconBitmap = "cheat.bmp";
    values.menuIconTransparent = values.scrollbarTransparent = values.cheatIconTransparent =
        "FF00FF";
    values.windowFill = values.buttonFill = values.windowBorder = "808080";
    values.textList = values.textWindow = values.textStatus = "000000";
    values.selectionColour = "102030";
    values.selectionTransparency = "7";
    WriteBmp24(dir.File("top.bmp"), Solid(256, 192, 0xC86432));  // (200, 100, 50)
    WriteBmp24(dir.File("bottom.bmp"), Solid(256, 192, 0x00FF00));
    WriteBmp24(dir.File("menu.bmp"), Solid(128, 192, 0xFF00FF));
    WriteBmp24(dir.File("scrollbar.bmp"), Solid(8, 64, 0x0000FF));
    WriteBmp24(dir.File("cheat.bmp"), Solid(32, 48, 0xFFFF00));
    WriteXml();
  }
  void WriteXml() { ASSERT_TRUE(skin::WriteSkinXml(dir.File("skin.xml"), values)); }
  // ReadSkinXml then LoadSkinBitmaps, as "Load Skin" does.
  void Load() {
    ASSERT_TRUE(app::ReadSkinXml(dir.File("skin.xml")));
    app::LoadSkinBitmaps(dir.Folder());
  }
};

class SkinLoading : public ::testing::Test {
 protected:
  // Application state is global, so it is reset on both sides of a test. `ui_` records message
  // boxes, menu states and status texts in place of a real window.
  void SetUp() override { state::SetAppStateDefaults(); }
  void TearDown() override { state::SetAppStateDefaults(); }
  ui::ScopedHeadlessBackend ui_;
};

// A piece is a window onto its sheet's pixels, so its own x and y are shifted by `source`. For
// cheat icon 6, at (16, 32) on a sheet 32 wide, pixel (0, 0) is element 32 * 32 + 16 = 1040.
std::uint32_t PixelOf(const image::DisplayImage& im, int x, int y) {
  return im.pixels
      ->data[static_cast<std::size_t>(im.source.y + y) * im.pixels->width + im.source.x + x];
}

TEST_F(SkinLoading, AllFivePresentLoadsThemAndThePieces) {
  SkinFolder f;
  f.Load();
  EXPECT_TRUE(ui_->Shown().empty());
  const skin::SkinImages& im = skin::TheSkinImages();
  EXPECT_EQ(PixelOf(im.TopBackground, 0, 0), 0xC86432u);
  EXPECT_EQ(PixelOf(im.BottomBackground, 255, 191), 0x00FF00u);
  // Lit icons are the left column and plain ones the right, 64 apart, so the third lit icon starts
  // at 2 * 64 = 128.
  EXPECT_EQ(im.MenuIconLit[3].source.y, 128);
  EXPECT_EQ(im.MenuIconPlain[2].source.x, 64);
  EXPECT_EQ(im.CheatIcon[6].source.x, 16);
  EXPECT_EQ(im.CheatIcon[6].source.y, 32);
  EXPECT_EQ(im.ScrollThumb.Height(), 48);
  EXPECT_EQ(im.ScrollTrack.source.y, 48);
  EXPECT_EQ(im.ScrollTrack.Height(), 16);
  // FF00FF reads the same with red and blue swapped, so it says nothing about byte order; the bar
  // colour 102030 below does.
  EXPECT_EQ(im.MenuIconLit[1].transparent, 0xFF00FFu);
  EXPECT_EQ(im.CheatIcon[4].transparent, 0xFF00FFu);
  EXPECT_EQ(im.SelectionBar40.Width(), 256);
  EXPECT_EQ(im.SelectionBar40.Height(), 40);
  EXPECT_EQ(im.SelectionBar14.Width(), 179);
  EXPECT_EQ(PixelOf(im.SelectionBar16, 5, 5), 0x102030u);  // "102030" is red 0x10
  EXPECT_EQ(state::App().SkinBitmapCheck, 0);
}

// The skin layer's own loading says what it found and shows nothing: no
// window layer is installed here, so any dialog would stop the test.
TEST(SkinBitmapFiles, SayWhatIsMissingOrNotTwentyFourBitWithoutAWindowLayer) {
  state::SetAppStateDefaults();
  SkinFolder f;
  ASSERT_TRUE(skin::ReadSkinXmlFile(f.dir.File("skin.xml")));
  skin::SkinBitmapsLoad load = skin::LoadSkinBitmapFiles(f.dir.Folder());
  EXPECT_TRUE(load.missing.empty());
  EXPECT_TRUE(load.not24Bit.empty());
  EXPECT_EQ(PixelOf(skin::TheSkinImages().TopBackground, 0, 0), 0xC86432u);

  test::WriteBytes(f.dir.File("cheat.bmp"), Bmp32(32, 48, 0xFFFF00));
  load = skin::LoadSkinBitmapFiles(f.dir.Folder());
  ASSERT_EQ(load.not24Bit.size(), 1u);
  EXPECT_EQ(load.not24Bit[0].path, f.dir.File("cheat.bmp"));
  EXPECT_EQ(load.not24Bit[0].which, skin::SkinBitmap::CheatIcons);
  EXPECT_EQ(skin::ConvertBitmapsTo24Bit(load.not24Bit), "");
  EXPECT_TRUE(skin::IsImage24Bit(f.dir.File("cheat.bmp")));

  fs::remove(f.dir.File("top.bmp"));
  fs::remove(f.dir.File("scrollbar.bmp"));
  load = skin::LoadSkinBitmapFiles(f.dir.Folder());
  EXPECT_EQ(load.missing, (std::vector<std::string>{"top.bmp", "scrollbar.bmp"}));
  EXPECT_EQ(PixelOf(skin::TheSkinImages().TopBackground, 0, 0), 0xC86432u)
      << "nothing is loaded when a file is missing";
  EXPECT_EQ(skin::MissingBitmapsMessage(f.dir.Folder(), load.missing),
            "Some of the Bitmaps - specified in skin.xml - could not be found in \r\n" +
                f.dir.Folder() + "\r\n\r\ntop.bmp\r\nscrollbar.bmp");
  state::SetAppStateDefaults();
}

// Two files are gone but only one box appears. It lists them in the loader's own order, top before
// scrollbar, though they are removed here the other way round.
TEST_F(SkinLoading, MissingBitmapShowsOneErrorAndTheBuiltInSkin) {
  SkinFolder f;
  fs::remove(f.dir.File("scrollbar.bmp"));
  fs::remove(f.dir.File("top.bmp"));
  // Load doesn't set the path, so it is set here to show that falling back keeps it.
  state::App().SkinXmlPath = f.dir.File("skin.xml");
  f.Load();
  auto shown = ui_->Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Error");
  EXPECT_EQ(shown[0].icon, ui::Icon::Error);
  EXPECT_EQ(shown[0].text,
            "Some of the Bitmaps - specified in skin.xml - could not be found in \r\n" +
                f.dir.Folder() + "\r\n\r\ntop.bmp\r\nscrollbar.bmp");
  // By now the XML had been read with the name "Test"; the fallback replaces the values as well as
  // the images.
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_EQ(skin::TheSkin().selectionColour, skin::ColourFromHex("28598A"));
  EXPECT_EQ(skin::TheSkinImages().TopBackground.Width(), 256);
  EXPECT_EQ(state::App().SkinXmlPath, f.dir.File("skin.xml"));  // left as it was
  EXPECT_EQ(state::App().SkinBitmapCheck, 1);
  // With the built-in skin in use these two menu entries are disabled.
  EXPECT_FALSE(ui_->MenuEnabled(ids::kMenuXmlEditor));
  EXPECT_FALSE(ui_->MenuEnabled(ids::kMenuCreateZip));
}

// Both files exist, so neither counts as missing. One decodes but has 32 bits, the other doesn't
// decode at all; the question names them both.
TEST_F(SkinLoading, NotTwentyFourBitIsOfferedOnceAndConverted) {
  SkinFolder f;
  test::WriteBytes(f.dir.File("cheat.bmp"), Bmp32(32, 48, 0x123456));
  test::WriteText(f.dir.File("bottom.bmp"), "not an image at all");
  const auto garbage = test::ReadBytes(f.dir.File("bottom.bmp"));
  ui_->ScriptAnswers({ui::AnswerYes});
  f.Load();
  auto shown = ui_->Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Warning");
  EXPECT_EQ(shown[0].icon, ui::Icon::Question);
  EXPECT_EQ(shown[0].buttons, ui::Buttons::YesNo);
  EXPECT_EQ(shown[0].text,
            "Some of your Bitmaps cannot be loaded on Vantiro.\r\nCheck if they are 24 bit "
            "Bitmaps.\r\n\r\n" +
                f.dir.File("bottom.bmp") + "\r\n" + f.dir.File("cheat.bmp") +
                "\r\n\r\nConvert them to 24 bit Bitmaps?");
  // The 32-bit file is now a 24-bit BMP with the same picture; the file that
  // does not decode is left as it was.
  EXPECT_TRUE(skin::IsImage24Bit(f.dir.File("cheat.bmp")));
  Image converted;
  ASSERT_TRUE(image::LoadImageFile(f.dir.File("cheat.bmp"), converted));
  // The last pixel of the 32 x 48 picture, compared without its top byte.
  EXPECT_EQ(converted.At(31, 47) & 0xFFFFFFu, 0x123456u);
  EXPECT_EQ(test::ReadBytes(f.dir.File("bottom.bmp")), garbage);
  // A file that exists but can't be decoded leaves its image empty; the built-in skin doesn't step
  // in.
  EXPECT_TRUE(skin::TheSkinImages().BottomBackground.Empty());

  // A reload asks nothing, whatever the files are.
  test::WriteBytes(f.dir.File("cheat.bmp"), Bmp32(32, 48, 0x123456));
  ui_->ClearShown();
  // The cheat sheet is 32-bit again and the bottom file is still unreadable, yet no second
  // question comes.
  f.Load();
  EXPECT_TRUE(ui_->Shown().empty());
}

// A valid 1-bit bitmap (black and white palette): cheap on disk and to
// build at any size.
std::vector<std::uint8_t> Bmp1(int w, int h) {
  // BMP rows are padded to 4 bytes: 1024 pixels need 32 words or 128 bytes, 1025 need 33 words or
  // 132 bytes.
  const std::size_t stride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  std::vector<std::uint8_t> b = BmpShell(w, h, 1, 2, stride * h);
  // The second palette entry: it follows 14 + 40 bytes of headers and the first 4-byte entry, so
  // it starts at 58.
  b[58] = b[59] = b[60] = 0xFF;
  return b;
}

// Special files never block or feed the loader without end, and a bitmap
// far larger than its slot is refused like one that does not decode.
TEST_F(SkinLoading, HostileFilesAreMissingOrRefused) {
  SkinFolder f;
  const std::string xml = f.dir.File("skin.xml");
  ASSERT_EQ(::mkfifo(f.dir.File("fifo").c_str(), 0644), 0);
  fs::create_directory(f.dir.Path() / "folder");
  test::WriteText(f.dir.File("huge.xml"), "");
  fs::resize_file(f.dir.File("huge.xml"), os::kMaxSkinXmlBytes + 1);
  fs::create_symlink("fifo", f.dir.Path() / "link-to-fifo");
  for (const char* bad : {"fifo", "link-to-fifo", "huge.xml", "folder"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(app::ReadSkinXml(f.dir.File(bad)));
  }

  // Missing: a FIFO, a link to an endless device, a folder.
  fs::remove(f.dir.File("top.bmp"));
  ASSERT_EQ(::mkfifo(f.dir.File("top.bmp").c_str(), 0644), 0);
  fs::remove(f.dir.File("menu.bmp"));
  fs::create_symlink("/dev/zero", f.dir.Path() / "menu.bmp");
  fs::remove(f.dir.File("scrollbar.bmp"));
  fs::create_directory(f.dir.Path() / "scrollbar.bmp");
  f.Load();
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_TRUE(ui_->Shown()[0].text.ends_with("\r\n\r\ntop.bmp\r\nmenu.bmp\r\nscrollbar.bmp"))
      << ui_->Shown()[0].text;
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");

  // Oversized: just past each slot's bound, next to a sheet at its bound.
  SkinFolder g;
  test::WriteBytes(g.dir.File("top.bmp"), Bmp1(4097, 4096));
  test::WriteBytes(g.dir.File("cheat.bmp"), Bmp1(1025, 1024));
  test::WriteBytes(g.dir.File("menu.bmp"), Bmp1(1024, 1024));
  ui_->ClearShown();
  ui_->ScriptAnswers({ui::AnswerYes});
  g.Load();
  const skin::SkinImages& im = skin::TheSkinImages();
  EXPECT_TRUE(im.TopBackground.Empty());
  EXPECT_TRUE(im.CheatIconSheet.Empty());
  EXPECT_EQ(im.MenuIconSheet.Width(), 1024);
  EXPECT_EQ(PixelOf(im.BottomBackground, 0, 0), 0x00FF00u);
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_NE(ui_->Shown()[0].text.find(g.dir.File("top.bmp") + "\r\n" + g.dir.File("menu.bmp") +
                                      "\r\n" + g.dir.File("cheat.bmp")),
            std::string::npos)
      << ui_->Shown()[0].text;
  // The offered conversion leaves refused files as they were.
  EXPECT_EQ(test::ReadBytes(g.dir.File("top.bmp")), Bmp1(4097, 4096));
  EXPECT_EQ(test::ReadBytes(g.dir.File("cheat.bmp")), Bmp1(1025, 1024));
  EXPECT_TRUE(skin::IsImage24Bit(g.dir.File("menu.bmp")));
}

TEST_F(SkinLoading, ConversionSaysWhenAFileMayNotBeRewritten) {
  SkinFolder f;
  const auto original = Bmp32(32, 48, 0x123456);
  test::WriteBytes(f.dir.File("cheat.bmp"), original);
  // Only the file is made read-only, not its folder. On POSIX systems such a file can still be
  // replaced by renaming another over it, so the converter has to respect the file's own mode.
  fs::permissions(f.dir.File("cheat.bmp"), fs::perms::owner_read | fs::perms::group_read);
  ui_->ScriptAnswers({ui::AnswerYes});
  f.Load();
  // The first box is the question answered Yes, the second the report of the failure.
  ASSERT_EQ(ui_->Shown().size(), 2u);
  EXPECT_EQ(ui_->Shown()[1].title, "Error");
  EXPECT_EQ(ui_->Shown()[1].text, "Some of your Bitmaps could not be converted.\r\n\r\n\"" +
                                      f.dir.File("cheat.bmp") + "\" is read-only.");
  EXPECT_EQ(test::ReadBytes(f.dir.File("cheat.bmp")), original);
}

// Declining affects the files only: a 32-bit bitmap that decodes is still used for the skin.
TEST_F(SkinLoading, NoLeavesTheFilesUntouched) {
  SkinFolder f;
  const auto original = Bmp32(8, 64, 0x00FF00);
  test::WriteBytes(f.dir.File("scrollbar.bmp"), original);
  ui_->ScriptAnswers({ui::AnswerNo});
  f.Load();
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(test::ReadBytes(f.dir.File("scrollbar.bmp")), original);
  // The 32-bit picture is shown anyway.
  EXPECT_EQ(PixelOf(skin::TheSkinImages().ScrollThumb, 0, 0), 0x00FF00u);
}

TEST_F(SkinLoading, SixteenBitSimulationReducesOnlyTheSkinImages) {
  SkinFolder f;
  f.values.menuIconTransparent = "C8C8C8";
  f.values.selectionColour = "C86432";
  // Needed since the two values above changed after the constructor wrote the file.
  f.WriteXml();
  // The icons get exactly the transparent colour, so at full colour they would key out completely.
  WriteBmp24(f.dir.File("menu.bmp"), Solid(128, 192, 0xC8C8C8));
  state::App().ColourMode = 2;
  f.Load();
  const skin::SkinImages& im = skin::TheSkinImages();
  // The numbers fit five bits per channel stretched back to 0..255: 200 / 8 = 25 and 25 * 255 / 31
  // rounds to 206; 100 gives 12 and then 99; 50 gives 6 and then 49.
  EXPECT_EQ(PixelOf(im.TopBackground, 10, 10), 0xCE6331u);  // (200,100,50) -> (206,99,49)
  EXPECT_EQ(PixelOf(im.MenuIconLit[1], 0, 0), 0xCECECEu);
  EXPECT_EQ(PixelOf(im.SelectionBar40, 0, 0), 0xC86432u);  // bars keep full colour
  // The transparent colour is not reduced, so the icon no longer keys out.
  screens::PreviewSurface s;
  // The pixels are now CECECE but the key is still C8C8C8, so the icon is painted instead of
  // skipped.
  screens::DrawImageKeyed(s.Canvas(), im.MenuIconLit[1], 0, 0);
  EXPECT_EQ(s.At(5, 5), 0xCECECEu);
  EXPECT_EQ(skin::Reduce16(200), 206u);
  EXPECT_EQ(skin::Reduce16(255), 255u);
  EXPECT_EQ(skin::Reduce16(0), 0u);
}

TEST_F(SkinLoading, BlackSelectionAndSmallSheets) {
  SkinFolder f;
  f.values.selectionColour = "000000";
  f.WriteXml();
  WriteBmp24(f.dir.File("menu.bmp"), Solid(64, 192, 0x112233));
  f.Load();
  const skin::SkinImages& im = skin::TheSkinImages();
  // A black selection becomes 1, 1, 1 in the bars, not 0. The second check reads the last pixel of
  // the 179 x 14 bar, so the whole size is covered.
  EXPECT_EQ(PixelOf(im.SelectionBar40, 0, 0), 0x010101u);
  EXPECT_EQ(PixelOf(im.SelectionBar14, 178, 13), 0x010101u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(im.MenuIconLit[i].Width(), 64);
    EXPECT_EQ(im.MenuIconLit[i].Height(), 64);
    // The sheet is only 64 wide. The left column fits, while the plain icons would start at x 64,
    // past its edge, and come out empty.
    EXPECT_TRUE(im.MenuIconPlain[i].Empty());
  }
}

TEST_F(SkinLoading, StartupWithoutSkinFileShowsTheBuiltInSkin) {
  test::TempFolder program;
  app::LoadStartupSkin(program.Folder());
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_EQ(state::App().SkinXmlPath, "");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Halvek Skin 1.3");
  EXPECT_FALSE(ui_->MenuEnabled(ids::kMenuXmlEditor));
  EXPECT_FALSE(ui_->MenuEnabled(ids::kMenuCreateZip));
  const skin::SkinImages& im = skin::TheSkinImages();
  EXPECT_EQ(im.TopBackground.Width(), 256);
  EXPECT_EQ(im.MenuIconSheet.Width(), 128);
  EXPECT_EQ(im.CheatIconSheet.Height(), 48);
  EXPECT_EQ(im.ScrollbarStrip.Height(), 64);
  // The default bottom background's bands, as the status texts expect them.
  EXPECT_EQ(PixelOf(im.BottomBackground, 100, 0), 0x445878u);
  EXPECT_EQ(PixelOf(im.BottomBackground, 100, 191), 0x445878u);
  EXPECT_EQ(PixelOf(im.SelectionBar40, 0, 0), 0x28598Au);
  EXPECT_EQ(im.CheatIcon[1].transparent, 0xFF00FFu);
}

TEST_F(SkinLoading, StartupWithSkinFileBesideTheProgram) {
  SkinFolder f;
  app::LoadStartupSkin(f.dir.Folder());
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_EQ(skin::TheSkin().name, "Test");
  EXPECT_EQ(state::App().SkinXmlPath, f.dir.File("skin.xml"));

  test::WriteText(f.dir.File("skin.xml"), "<skin><skin-name>a < b</skin-name></skin>");
  app::LoadStartupSkin(f.dir.Folder());
  auto shown = ui_->Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Error");
  EXPECT_EQ(shown[0].text, "The XML-Skinfile could not be loaded.\r\n\r\n\"" +
                               f.dir.File("skin.xml") +
                               "\": line 1, column 21: not well-formed (invalid token).");
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_EQ(state::App().SkinXmlPath, f.dir.File("skin.xml"));
}

TEST_F(SkinLoading, AnUnknownProgramFolderHasNoSkinBesideIt) {
  // "" is what the program's folder is when it cannot be found: the skin.xml
  // of the working folder is not the one beside the program.
  SkinFolder f;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(f.dir.Path());
  app::LoadStartupSkin("");
  std::filesystem::current_path(before);
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_EQ(state::App().SkinXmlPath, "");
  EXPECT_TRUE(ui_->Shown().empty());
}

// The same 32-bit BMP is stored under each name, so only the ending can decide the format. Upper
// and lower case count the same; with .gif or no ending the call returns false and the bytes stay.
TEST_F(SkinLoading, ConvertChoosesTheWriterByTheEnding) {
  test::TempFolder dir;
  struct Case {
    const char* name;
    image::ImageFormat written;  // Unknown: the file must stay as it was
  } cases[] = {
      {"a.bmp", image::ImageFormat::Bmp},   {"b.BMP", image::ImageFormat::Bmp},
      {"c.png", image::ImageFormat::Png},   {"d.Jpg", image::ImageFormat::Jpeg},
      {"e.jpeg", image::ImageFormat::Jpeg}, {"f.gif", image::ImageFormat::Unknown},
      {"g", image::ImageFormat::Unknown},
  };
  const auto original = Bmp32(4, 2, 0x336699);
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    test::WriteBytes(path, original);
    EXPECT_EQ(skin::ConvertImageTo24Bit(path), c.written != image::ImageFormat::Unknown) << c.name;
    const auto bytes = test::ReadBytes(path);
    if (c.written == image::ImageFormat::Unknown) {
      EXPECT_EQ(bytes, original) << c.name;
      continue;
    }
    // Judged from the bytes, so a file that kept its BMP content under a .png name would fail.
    EXPECT_EQ(image::SniffImageFormat(bytes), c.written) << c.name;
    EXPECT_TRUE(skin::IsImage24Bit(path)) << c.name;
  }
  // A file that does not decode is never rewritten.
  test::WriteText(dir.File("broken.png"), "PNG?");
  EXPECT_FALSE(skin::ConvertImageTo24Bit(dir.File("broken.png")));
  EXPECT_EQ(test::ReadText(dir.File("broken.png")), "PNG?");
  // Seven files from the table and broken.png make 8; a leftover temporary file would raise the
  // count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 8)
      << "no temporary files are left behind";
}

TEST_F(SkinLoading, BuiltInFilesAreWrittenAsTheyAreStored) {
  test::TempFolder dir;
  ASSERT_TRUE(skin::WriteBuiltInText(dir.File("skin.xml"), skin::NewSkinTemplate));
  EXPECT_EQ(test::ReadText(dir.File("skin.xml")), skin::NewSkinTemplate);

  struct Case {
    skin::BuiltInImage image;
    int w, h;
  } cases[] = {
      {skin::BuiltInImage::DefaultTop, 256, 192},
      {skin::BuiltInImage::DefaultBottom, 256, 192},
      {skin::BuiltInImage::DefaultMenuIcons, 128, 192},
      {skin::BuiltInImage::DefaultScrollbar, 8, 64},
      {skin::BuiltInImage::DefaultCheatIcons, 32, 48},
      {skin::BuiltInImage::TemplateTop, 256, 192},
      {skin::BuiltInImage::TemplateBottom, 256, 192},
      {skin::BuiltInImage::TemplateMenuIcons, 128, 192},
      {skin::BuiltInImage::TemplateScrollbar, 8, 64},
      {skin::BuiltInImage::TemplateCheatIcons, 32, 48},
  };
  for (const auto& c : cases) {
    // One name for each round, so writing must also replace a file that is already there.
    const std::string path = dir.File("out.bmp");
    ASSERT_TRUE(skin::WriteBuiltInBitmap(path, c.image)) << skin::BuiltInImageAsset(c.image);
    Image bmp, png;
    ASSERT_TRUE(image::LoadImageFile(path, bmp));
    // The embedded PNG is decoded separately and serves as the reference, so the whole picture is
    // compared and not just its size.
    ASSERT_TRUE(image::DecodePng(os::EmbeddedAsset(skin::BuiltInImageAsset(c.image)), png));
    EXPECT_EQ(bmp.bitsPerPixel, 24);
    EXPECT_EQ(bmp.width, c.w);
    EXPECT_EQ(bmp.height, c.h);
    EXPECT_EQ(bmp.pixels, png.pixels) << skin::BuiltInImageAsset(c.image);
    EXPECT_EQ(png.bitsPerPixel, 24) << "built-in images have no alpha";
  }
}

}  // namespace
