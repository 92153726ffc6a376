#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "app/info_dialog.h"
#include "image/image.h"
#include "modules/host_images.h"
#include "modules/module_fixture.h"
#include "modules/module_text.h"
#include "skin/skin.h"
#include "support/bmp_file.h"

namespace {

class HostApi : public ModuleShellTest {
 protected:
  void SetUp() override {
    ModuleShellTest::SetUp();
    modules::FillHostPart(api);
  }
  void TearDown() override {
    modules::FreeAllHostImages();
    ModuleShellTest::TearDown();
  }
  void SetPointer(std::optional<int> x, std::optional<int> y, bool primary = false,
                  bool secondary = false) {
    Pointer()->SetPointer({x, y, primary, secondary});
  }
  std::vector<int> PointerFunctions() {
    return {api.TopScreenMouseX(), api.TopScreenMouseY(), api.BottomScreenMouseX(),
            api.BottomScreenMouseY()};
  }
  TavrelHostApi api{};
};

TEST_F(HostApi, TheTableLayout) {
  static_assert(sizeof(TavrelHostApi) == 41 * sizeof(void*));
  static_assert(offsetof(TavrelHostApi, hostVersion) == 11 * sizeof(void*));
  static_assert(offsetof(TavrelHostApi, PauseRendering) == 12 * sizeof(void*));
  static_assert(offsetof(TavrelHostApi, SetStatusTexts) == 40 * sizeof(void*));
  EXPECT_EQ(modules::FromModuleText(api.hostVersion), "1.7");
  // The host fills its own part only.
  TavrelHostApi table{};
  table.moduleName = u"Mine";
  table.offersLoadSkin = 1;
  modules::FillHostPart(table);
  EXPECT_EQ(modules::FromModuleText(table.moduleName), "Mine");
  EXPECT_EQ(table.offersLoadSkin, 1);
  void* const* slots = reinterpret_cast<void* const*>(&table);
  for (int i = 11; i < 41; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
}

TEST_F(HostApi, ColourTexts) {
  struct Case {
    std::int32_t colour;
    const char16_t* text;
  } cases[] = {{255 + 0 * 256 + 128 * 65536, u"FF0080"},
               {0, u"000000"},
               {0 + 255 * 256 + 128 * 65536, u"00FF80"}};
  for (const Case& c : cases) {
    TavrelChar* text = api.ColourToHex(c.colour);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), c.text);
    std::free(text);  // the module's to release
  }
  EXPECT_EQ(api.ColourFromHex(u"  00ff80 "), 0 + 255 * 256 + 128 * 65536);
  EXPECT_EQ(api.ColourFromHex(u"FF0080"), 255 + 128 * 65536);
  EXPECT_EQ(api.ColourFromHex(nullptr), 0);
  // Characters, as the module wrote them: "°°" is one piece, and a
  // character outside the BMP (a surrogate pair) counts once by its code.
  EXPECT_EQ(api.ColourFromHex(u"\u00B0\u00B00000"), 9 + 8 * 256);
  EXPECT_EQ(api.ColourFromHex(u"\u00A0FF00FF"), (105 * 16 + 15) + 0xF0 * 256 + 0x0F * 65536);
  EXPECT_EQ(api.ColourFromHex(u"FF\U0001F6000FF"),
            255 + ((0x1F600 - 55) * 16) * 256 + 0xFF * 65536);
}

TEST_F(HostApi, PointerAndButtons) {
  SetPointer(std::nullopt, std::nullopt);
  EXPECT_EQ(PointerFunctions(), (std::vector<int>{-11, -11, -11, -211}));
  // The preview reports the pointer relative to the top screen at (10, 10).
  SetPointer(5, 7);
  EXPECT_EQ(PointerFunctions(), (std::vector<int>{5, 7, 5, -193}));  // not clipped to a screen
  SetPointer(-10, 390);                                              // the client area's corner
  EXPECT_EQ(PointerFunctions(), (std::vector<int>{-10, 390, -10, 190}));
  struct Case {
    bool primary, secondary;
    int result;
  } buttons[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
  for (const Case& c : buttons) {
    SetPointer(std::nullopt, std::nullopt, c.primary, c.secondary);  // seen outside the window too
    EXPECT_EQ(api.MouseButtons(), c.result);
  }
  modules::SetHostPointerSource(nullptr);
  EXPECT_EQ(PointerFunctions(), (std::vector<int>{-11, -11, -11, -211}));
}

TEST_F(HostApi, ViewButtonsAndViews) {
  api.SetViewButton(2, u"");
  EXPECT_EQ(ui_->GadgetText(2007), "");
  EXPECT_TRUE(ui_->Gadget(2007)->disabled);
  api.SetViewButton(2, u"Two");
  EXPECT_EQ(ui_->GadgetText(2007), "Two");
  EXPECT_FALSE(ui_->Gadget(2007)->disabled);
  // Other numbers change nothing: not the buttons, nor the gadgets beside them.
  for (int view : {0, 7, -1}) api.SetViewButton(view, u"X");
  api.SetViewButton(7, nullptr);
  for (int id : {2005, 2012, 2013}) EXPECT_NE(ui_->GadgetText(id), "X");
  EXPECT_EQ(ui_->GadgetText(2012), "Tools");

  api.SelectView(4);
  EXPECT_EQ(state::App().CurrentView.load(), 4);
  EXPECT_EQ(PressedViewButtons(), std::vector<int>{2009});
  api.SelectView(7);
  api.SelectView(0);
  EXPECT_EQ(state::App().CurrentView.load(), 4);
  EXPECT_EQ(PressedViewButtons(), std::vector<int>{2009});
}

TEST_F(HostApi, ToolsItemsStatusBarAndSkinInfo) {
  api.DisableToolsItem(ids::kMenuSaveSkinAs);
  EXPECT_FALSE(ui_->MenuEnabled(ids::kMenuSaveSkinAs));
  api.EnableToolsItem(ids::kMenuSaveSkinAs);
  EXPECT_TRUE(ui_->MenuEnabled(ids::kMenuSaveSkinAs));

  api.SetStatusTexts(u"one", u"two");
  EXPECT_EQ(Status(0), "one");
  EXPECT_EQ(Status(1), "two");
  api.SetStatusTexts(nullptr, nullptr);
  EXPECT_EQ(Status(0) + Status(1), "");

  api.SetSkinInfo(u"Night", u"2.0", u"Ana");
  EXPECT_EQ(app::LoadedSkinText(), "Night 2.0\r\nfrom Ana");
}

TEST_F(HostApi, HostInfo) {
  state::App().CurrentView = 5;
  TavrelChar chars[8];
  TavrelTextBuffer buffer{chars, 8};
  EXPECT_EQ(api.GetHostInfo(1, &buffer), 3);
  EXPECT_EQ(std::u16string(chars), u"1.7");
  api.GetHostInfo(2, &buffer);
  EXPECT_EQ(std::u16string(chars), u"0");
  api.GetHostInfo(3, &buffer);
  EXPECT_EQ(std::u16string(chars), u"5");
  // The interface version, and what the SDK's helper reads from it.
  EXPECT_EQ(api.GetHostInfo(TAVREL_INFO_INTERFACE, &buffer), 3);
  EXPECT_EQ(std::u16string(chars), u"1.1");
  EXPECT_EQ(TavrelHostMinor(&api), TAVREL_MODULE_API_MINOR);
  EXPECT_EQ(api.GetHostInfo(5, &buffer), 0);
  EXPECT_EQ(std::u16string(chars), u"");
  // Cut to the capacity, always terminated; the full length is returned.
  TavrelChar two[2] = {u'x', u'x'};
  TavrelTextBuffer small{two, 2};
  EXPECT_EQ(api.GetHostInfo(1, &small), 3);
  EXPECT_EQ(std::u16string(two), u"1");
  TavrelChar untouched[1] = {u'x'};
  TavrelTextBuffer none{untouched, 0};
  EXPECT_EQ(api.GetHostInfo(1, &none), 3);
  EXPECT_EQ(untouched[0], u'x');
  EXPECT_EQ(api.GetHostInfo(1, nullptr), 3);
}

// The SDK's TavrelHostMinor against hosts that answer the interface
// version in different ways, older hosts (no answer) included.
const char16_t* interfaceAnswer = u"";
int32_t TAVREL_CALL AnswerInterface(int32_t kind, TavrelTextBuffer* text) {
  std::u16string answer = kind == TAVREL_INFO_INTERFACE ? interfaceAnswer : u"";
  answer.resize(std::min<std::size_t>(answer.size(), static_cast<std::size_t>(text->capacity) - 1));
  std::copy(answer.begin(), answer.end(), text->chars);
  text->chars[answer.size()] = 0;
  return static_cast<int32_t>(answer.size());
}

TEST(SdkHostMinor, ReadsTheMinorOfAnyHost) {
  struct Case {
    const char16_t* answer;
    int32_t minor;
  } cases[] = {{u"", 0}, {u"1.0", 0}, {u"1.1", 1}, {u"1.12", 12}, {u"2", 0}, {u"1.x", 0}};
  TavrelHostApi table{};
  EXPECT_EQ(TavrelHostMinor(&table), 0);  // no GetHostInfo at all
  EXPECT_EQ(TavrelHostMinor(nullptr), 0);
  table.GetHostInfo = AnswerInterface;
  for (const Case& c : cases) {
    interfaceAnswer = c.answer;
    EXPECT_EQ(TavrelHostMinor(&table), c.minor);
  }
}

TEST_F(HostApi, ImagesAtFourDepths) {
  const std::vector<std::uint32_t> pixels = {0x123456, 0xFFFFFF, 0x000000, 0x8090A0};
  test::WriteBytes(folder.File("p24.bmp"), test::BmpFile(2, 2, 24, pixels));
  std::vector<std::uint32_t> opaque = pixels;
  for (std::uint32_t& p : opaque) p |= 0xFF000000u;
  test::WriteBytes(folder.File("p32.bmp"), test::BmpFile(2, 2, 32, opaque));
  const std::u16string p24 = modules::ToModuleText(folder.File("p24.bmp"));
  const std::u16string p32 = modules::ToModuleText(folder.File("p32.bmp"));

  EXPECT_EQ(api.IsImage24Bit(p24.c_str()), 1);
  EXPECT_EQ(api.IsImage24Bit(p32.c_str()), 0);
  EXPECT_EQ(api.IsImage24Bit(u"/no/such/file.bmp"), 0);
  EXPECT_EQ(api.IsImage24Bit(nullptr), 0);
  // Neither a FIFO nor a folder is read (a FIFO would block the main thread).
  ASSERT_EQ(mkfifo(folder.File("fifo.bmp").c_str(), 0600), 0);
  const std::u16string fifo = modules::ToModuleText(folder.File("fifo.bmp"));
  EXPECT_EQ(api.IsImage24Bit(fifo.c_str()), 0);
  EXPECT_EQ(api.LoadImage24(fifo.c_str()), 0);
  api.ConvertImageTo24Bit(fifo.c_str());
  const std::u16string dir = modules::ToModuleText(folder.Folder());
  EXPECT_EQ(api.LoadImage24(dir.c_str()), 0);

  struct Case {
    int32_t(TAVREL_CALL* load)(const TavrelChar*);
    const std::u16string& path;
    int bits;
    std::uint32_t first;  // 0x123456 at that depth
  } cases[] = {
      {api.LoadImage24, p24, 24, 0x123456}, {api.LoadImage32, p24, 32, 0x123456},
      {api.LoadImage24, p32, 24, 0x123456}, {api.LoadImage32, p32, 32, 0x123456},
      {api.LoadImage16, p24, 16, 0x103152}, {api.LoadImage8, p24, 8, 0x002455},
  };
  for (const Case& c : cases) {
    const int32_t number = c.load(c.path.c_str());
    ASSERT_GT(number, 0);
    const auto image = modules::FindHostImage(number);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitsPerPixel, c.bits);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->pixels[0], c.first) << c.bits;
    EXPECT_EQ(image->pixels[1], 0xFFFFFFu);  // white stays white at every depth
    api.FreeImage(number);
    EXPECT_EQ(modules::FindHostImage(number), nullptr);
  }
  // Rewritten in place as 24 bits, the same picture.
  api.ConvertImageTo24Bit(p32.c_str());
  EXPECT_EQ(api.IsImage24Bit(p32.c_str()), 1);
  const int32_t converted = api.LoadImage24(p32.c_str());
  EXPECT_EQ(modules::FindHostImage(converted)->pixels, pixels);
  api.FreeImage(converted);

  EXPECT_EQ(api.LoadImage24(u"/no/such/file.bmp"), 0);
  EXPECT_EQ(api.LoadImage32(nullptr), 0);
  api.FreeImage(0);
  api.FreeImage(123456);  // names nothing
  EXPECT_EQ(modules::HostImageCount(), 0u);
}

TEST_F(HostApi, DrawTransparentBitmap) {
  modules::HostImage image;
  image.width = 2;
  image.height = 2;
  image.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00};
  const int32_t number = modules::AddHostImage(image);
  std::vector<std::uint32_t> pixels(4 * 3, 0x777777);
  TavrelCanvas canvas{pixels.data(), 3, 3, 4};  // stride wider than the width
  const int32_t green = 0 + 255 * 256;          // the transparent colour, red in the low byte
  api.DrawTransparentBitmap(&canvas, number, 2, 1, green);
  EXPECT_EQ(pixels[1 * 4 + 2], 0xFF0000u);  // clipped at the right edge
  EXPECT_EQ(pixels[2 * 4 + 2], 0x0000FFu);
  EXPECT_EQ(pixels[1 * 4 + 3], 0x777777u);  // beyond the width: untouched
  api.DrawTransparentBitmap(&canvas, number, -1, -1, green);
  EXPECT_EQ(pixels[0], 0x777777u);  // the green pixel was skipped
  api.DrawTransparentBitmap(&canvas, number, -1, -1, -1);
  EXPECT_EQ(pixels[0], 0x00FF00u);  // -1: drawn opaque
  // Nothing to draw into, or nothing to draw: no effect.
  const auto before = pixels;
  api.DrawTransparentBitmap(nullptr, number, 0, 0, -1);
  api.DrawTransparentBitmap(&canvas, 999999, 0, 0, -1);
  TavrelCanvas badStride{pixels.data(), 3, 3, 2};
  api.DrawTransparentBitmap(&badStride, number, 0, 0, -1);
  TavrelCanvas noPixels{nullptr, 3, 3, 3};
  api.DrawTransparentBitmap(&noPixels, number, 0, 0, -1);
  api.DrawTransparentBitmap(&canvas, number, INT32_MAX, INT32_MIN, -1);
  EXPECT_EQ(pixels, before);
}

TEST_F(HostApi, GrabScreensAndPickColour) {
  const int32_t grabbed = api.GrabScreens();
  ASSERT_GT(grabbed, 0);
  const auto image = modules::FindHostImage(grabbed);
  EXPECT_EQ(image->width, 256);
  EXPECT_EQ(image->height, 392);

  // The picker's dialog (2095): the tile in row 2, column 4, then "OK".
  constexpr int kPicker = 2095, kTile = 2910 + 2 * 8 + 4, kOk = 2099;
  ui_->PostEvent({ui::kGadget, kTile, kPicker, ui::GadgetEvent::Click});
  ui_->PostEvent({ui::kGadget, kOk, kPicker, ui::GadgetEvent::Click});
  int32_t colour = 5;
  EXPECT_EQ(api.PickColour(ids::kMainWindow, 0x102030, &colour), 64 * 256 + 128 * 65536);
  EXPECT_EQ(colour, 64 * 256 + 128 * 65536);  // the variable followed the dialog
  EXPECT_FALSE(ui_->IsWindow(kPicker));
  // Closed without a choice (the headless queue is empty): the start colour,
  // over the main window when the window number names nothing.
  EXPECT_EQ(api.PickColour(12345, 0x0A0B0C, nullptr), 0x0A0B0C);
  EXPECT_EQ(api.PickColour(ids::kMainWindow, 0x7F0A0B0C, &colour), 0x0A0B0C);
  EXPECT_EQ(colour, 0x0A0B0C);
}

TEST_F(HostApi, ModuleWindows) {
  const intptr_t container = api.OpenModuleWindow(5000, 20, 30, 200, 100, u"Mine", 1, 0);
  EXPECT_NE(container, 0);
  ASSERT_TRUE(ui_->Window(5000));
  EXPECT_EQ(ui_->Window(5000)->title, "Mine");
  EXPECT_EQ(ui_->Window(5000)->container, static_cast<std::uintptr_t>(container));
  EXPECT_EQ(api.IsModuleWindow(5000), 1);
  // A child of the main window.
  EXPECT_NE(api.OpenModuleWindow(5001, 0, 0, 50, 50, nullptr, 16, ids::kMainWindow), 0);
  EXPECT_EQ(ui_->Window(5001)->parent, ids::kMainWindow);

  // The program's own windows and gadgets are not the module's to replace or
  // close, open or not (the pipette's window, a colour picker's field, a
  // skin-database gadget); sizes must be possible.
  for (int window :
       {ids::kMainWindow, ids::kSkinEditorWindow, ids::kSkinDatabaseWindow, 2006,
        ids::kPipetteScreenshotWindow, ids::kColourPickerField, ids::kSkinDbOfflineNote, 0, -5})
    EXPECT_EQ(api.OpenModuleWindow(window, 0, 0, 100, 100, u"X", 1, 0), 0) << window;
  EXPECT_EQ(api.OpenModuleWindow(5002, 0, 0, 0, 100, u"X", 1, 0), 0);
  EXPECT_EQ(api.OpenModuleWindow(5002, 0, 0, 100, 100000, u"X", 1, 0), 0);
  EXPECT_EQ(Title(), "Vantiro Tavrel");
  EXPECT_EQ(ui_->GadgetText(2006), "Main Menu");
  api.CloseModuleWindow(ids::kMainWindow);
  EXPECT_TRUE(ui_->Window(ids::kMainWindow));
  EXPECT_EQ(api.IsModuleWindow(ids::kMainWindow), 1);

  api.CloseModuleWindow(5000);
  EXPECT_FALSE(ui_->Window(5000));
  EXPECT_EQ(api.IsModuleWindow(5000), 0);
  api.CloseModuleWindow(5000);  // names nothing now
}

TEST_F(HostApi, InsideADrawingCallWindowFunctionsDoNothing) {
  state::App().PauseState = -1;  // a render thread that would never answer
  {
    modules::ModuleDrawingScope drawing;
    api.PauseRendering();  // returns at once instead of waiting for itself
    api.SetStatusTexts(u"from", u"drawing");
    api.SelectView(3);
    EXPECT_EQ(api.OpenModuleWindow(5000, 0, 0, 10, 10, u"X", 1, 0), 0);
    EXPECT_EQ(api.GrabScreens(), 0);
    // No dialog: a choice waiting in the queue is not taken.
    ui_->PostEvent({ui::kGadget, 2910 + 20, 2095, ui::GadgetEvent::Click});
    ui_->PostEvent({ui::kGadget, 2099, 2095, ui::GadgetEvent::Click});
    EXPECT_EQ(api.PickColour(ids::kMainWindow, 0x123456, nullptr), 0x123456);
    EXPECT_EQ(ui_->PollWindowEvent().item, 2910 + 20);
    // What is safe on any thread still works.
    EXPECT_EQ(api.ColourFromHex(u"0000FF"), 0xFF0000);
    EXPECT_EQ(api.TopScreenMouseX(), -11);
  }
  EXPECT_EQ(state::App().PauseState.load(), -1);
  EXPECT_NE(Status(1), "drawing");
  EXPECT_EQ(state::App().CurrentView.load(), 1);
  state::App().PauseState = 0;
}

}  // namespace
