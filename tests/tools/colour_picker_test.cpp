#include "tools/colour_picker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "platform/headless/headless_ui.h"
#include "skin/colour_text.h"
#include "state/object_ids.h"

namespace {

using tools::Compose;

constexpr int kDialog = 2095, kPanel = 2096, kNew = 2098, kOk = 2099;
constexpr int kRedBar = 2100, kRedDec = 2103, kGreenDec = 2104, kRedHex = 2106, kBlueHex = 2108;
constexpr int kValueDec = 2109, kValueHex = 2110, kField = 2111, kStrip = 2112, kPipette = 2113;
constexpr int kFirstTile = 2910;

std::uint32_t Row(const image::Image& strip, int y) { return strip.At(0, y) & 0xFFFFFFu; }

TEST(BrightnessStrip, RunsFromWhiteThroughTheColourToBlack) {
  struct Case {
    skin::Colour colour;
    int row;
    std::uint32_t expected;
  } cases[] = {
      {Compose(255, 0, 0), 0, 0xFFFFFF},       {Compose(255, 0, 0), 76, 0xFF0000},
      {Compose(255, 0, 0), 151, 0x000000},     {Compose(255, 0, 0), 77, 0xF80000},  // 255 * 74 / 76
      {Compose(255, 0, 0), 75, 0xFF0404},  // ceil(255 / 76)
      {Compose(0, 0, 0), 0, 0xFFFFFF},         {Compose(128, 128, 128), 76, 0x808080},
      {Compose(128, 128, 128), 150, 0x020202},  // 128 - 75 * (128 / 76) = 1.68 -> 2
      {Compose(10, 20, 30), 140, 0x010304},     // c * 11 / 76 rounded
  };
  for (const Case& c : cases) {
    const image::Image strip = tools::BuildBrightnessStrip(c.colour);
    ASSERT_EQ(strip.width, 40);
    ASSERT_EQ(strip.height, 152);
    EXPECT_EQ(Row(strip, c.row), c.expected) << skin::ColourToHex(c.colour) << " row " << c.row;
    EXPECT_EQ(strip.At(39, c.row), strip.At(0, c.row));
  }
}

TEST(BasicColours, TableAsPrinted) {
  EXPECT_EQ(tools::BasicColours[2 * 8 + 4], Compose(0, 64, 128));
  EXPECT_EQ(tools::BasicColours[4 * 8 + 6], tools::BasicColours[5 * 8 + 6]);
  EXPECT_EQ(tools::BasicColours[47], Compose(255, 255, 255));
  const image::Image& field = tools::GradientField();
  EXPECT_EQ(field.width, 142);
  EXPECT_EQ(field.height, 152);
  EXPECT_EQ(tools::FromPixel(field.At(0, 0)) & 255, 255);  // red at the top left
}

// The dialog run from a script: each posted event is taken by the dialog's
// loop; `during` looks at the dialog after every event.
class Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_->OpenWindow(ids::kMainWindow, {0, 0, 383, 442}, "main", ui::kWindowMain, 0);
  }
  skin::Colour Run(skin::Colour start, std::function<void(const ui::Event&)> during = {}) {
    if (during) ui_->OnEventTaken(during);
    return tools::PickColour(ids::kMainWindow, start, Follow());
  }
  void Post(int item, ui::GadgetEvent kind = ui::GadgetEvent::Click, int window = kDialog) {
    ui_->PostEvent({ui::kGadget, item, window, kind});
  }
  // Sets a field's text as the user's typing does and posts its change.
  void PostTyping(int field, std::string text) {
    texts.push_back({field, std::move(text)});
    Post(field, ui::GadgetEvent::Change);
  }
  void PostClose() { ui_->PostEvent({ui::kClose, 0, kDialog}); }
  std::uint32_t NewColour() { return ui_->ToolGadgetOf(kNew)->background; }

  ui::ScopedHeadlessBackend ui_;
  std::atomic<skin::Colour> live{-5};
  // The picker's live colour, followed into `live`.
  std::function<void(skin::Colour)> Follow() {
    return [this](skin::Colour c) { live = c; };
  }
  std::vector<std::pair<int, std::string>> texts;
};

TEST_F(Picker, TileThenOkReturnsItAndCloseBoxReturnsTheStart) {
  std::vector<skin::Colour> liveSeen;
  Post(kFirstTile + 2 * 8 + 4);
  Post(kOk);
  EXPECT_EQ(Run(Compose(1, 2, 3), [&](const ui::Event&) { liveSeen.push_back(live.load()); }),
            64 * 256 + 128 * 65536);
  EXPECT_EQ(liveSeen.front(), Compose(1, 2, 3));  // set to the start colour at once
  EXPECT_EQ(live.load(), 64 * 256 + 128 * 65536);
  EXPECT_FALSE(ui_->IsWindow(kDialog));
  EXPECT_TRUE(ui_->WindowEnabled(ids::kMainWindow));
  EXPECT_EQ(ui_->ActiveWindow(), ids::kMainWindow);

  Post(kFirstTile + 8);
  Post(kFirstTile + 9);
  PostClose();
  EXPECT_EQ(Run(Compose(9, 9, 9)), Compose(9, 9, 9));
  EXPECT_EQ(live.load(), Compose(9, 9, 9));
}

TEST_F(Picker, OpensWithTheStartColourEverywhere) {
  bool checked = false;
  PostClose();
  Run(Compose(7, 128, 255), [&](const ui::Event&) {
    EXPECT_EQ(ui_->Window(kDialog)->title, "Select Color");
    EXPECT_EQ(ui_->GadgetText(kRedDec), "7");
    EXPECT_EQ(ui_->GadgetText(kRedHex), "07");
    EXPECT_EQ(ui_->GadgetText(kBlueHex), "FF");
    EXPECT_EQ(ui_->GadgetValue(kRedBar), 7);
    EXPECT_EQ(ui_->GadgetText(kValueDec), std::to_string(Compose(7, 128, 255)));
    EXPECT_EQ(ui_->GadgetText(kValueHex), "0780FF");
    EXPECT_EQ(ui_->ToolGadgetOf(2097)->background, 0x0780FFu);
    EXPECT_FALSE(ui_->WindowEnabled(ids::kMainWindow));
    // The first strip is built from mid-grey, not from the start colour.
    EXPECT_EQ(ui_->Gadget(kStrip)->image[76 * 40] & 0xFFFFFFu, 0x808080u);
    checked = true;
  });
  EXPECT_TRUE(checked);
}

TEST_F(Picker, FieldRulesWhileTypingAndOnLeaving) {
  std::vector<std::function<void()>> checks = {
      // After typing 7 into red decimal: shown at once, the field itself untouched.
      [&] {
        EXPECT_EQ(NewColour(), 0x078080u);
        EXPECT_EQ(ui_->GadgetText(kRedDec), "7");
        EXPECT_EQ(ui_->GadgetText(kRedHex), "07");
        EXPECT_EQ(ui_->GadgetValue(kRedBar), 7);
        EXPECT_EQ(live.load(), Compose(7, 128, 128));
      },
      [&] { EXPECT_EQ(ui_->GadgetText(kRedDec), "007"); },  // left
      [&] { EXPECT_EQ(ui_->GadgetText(kBlueHex), "f"); },   // typed f
      [&] { EXPECT_EQ(ui_->GadgetText(kBlueHex), "0F"); },  // left
      // Entering a field selects its text.
      [&] { EXPECT_EQ(ui_->ToolGadgetOf(kValueHex)->selectAllCount, 1); },
      // 999 is taken as 255, not carried into green.
      [&] {
        EXPECT_EQ(NewColour(), 0x07FF0Fu);  // red 7, green 999 taken as 255, blue 15
        EXPECT_EQ(ui_->GadgetText(2107), "FF");
      },
      [] {},
  };
  std::size_t step = 0, typed = 0;
  PostTyping(kRedDec, "7");
  Post(kRedDec, ui::GadgetEvent::FocusLost);
  PostTyping(kBlueHex, "f");
  Post(kBlueHex, ui::GadgetEvent::FocusLost);
  Post(kValueHex, ui::GadgetEvent::Focus);
  PostTyping(kGreenDec, "999");
  PostClose();
  ui_->OnEventTaken([&](const ui::Event& e) {
    // The typed text lands in the field as the event is taken; the checks
    // run on the next event, after the dialog handled this one.
    if (step > 0) checks[step - 1]();
    if (e.kind == ui::GadgetEvent::Change && typed < texts.size()) {
      ui_->SetGadgetText(texts[typed].first, texts[typed].second);
      ++typed;
    }
    ++step;
  });
  tools::PickColour(ids::kMainWindow, Compose(128, 128, 128), Follow());
  EXPECT_EQ(step, 7u);
}

TEST_F(Picker, HexFieldsCountCharacters) {
  // "1°" is the characters 1 and U+00B0 (two UTF-8 bytes): 1 * 16 + 121.
  PostTyping(kRedHex, "1\u00B0");
  Post(kRedHex, ui::GadgetEvent::FocusLost);
  Post(kOk);
  std::size_t typed = 0;
  const skin::Colour result = Run(Compose(0, 0, 0), [&](const ui::Event& e) {
    if (e.kind == ui::GadgetEvent::Change && typed < texts.size()) {
      ui_->SetGadgetText(texts[typed].first, texts[typed].second);
      ++typed;
    }
  });
  EXPECT_EQ(result, Compose(16 + 121, 0, 0));
}

TEST_F(Picker, GradientPressMarksTheFieldAndTheStripGivesColours) {
  // Dialog coordinates: the field's first pixel at (24, 44), the strip's at (174, 44).
  int step = 0;
  std::uint32_t before = 0;
  ui_->OnEventTaken([&](const ui::Event&) {
    switch (step++) {
      case 0:  // a press on the field at pixel (20, 30)
        ui_->SetGadgetValue(kPanel, 1);
        ui_->SetDesktopPointer(24 + 20, 44 + 30, true);
        before = NewColour();
        break;
      case 1: {
        const auto field = ui_->Gadget(kField)->image;
        EXPECT_EQ(field[30 * 142 + 10] & 0xFFFFFFu, 0u);  // the cross
        EXPECT_EQ(field[40 * 142 + 20] & 0xFFFFFFu, 0u);
        EXPECT_NE(field[29 * 142 + 11] & 0xFFFFFFu, 0u);
        const skin::Colour pick = tools::FromPixel(tools::GradientField().At(20, 30));
        const image::Image strip = tools::BuildBrightnessStrip(pick);
        EXPECT_EQ(ui_->Gadget(kStrip)->image, strip.pixels);
        EXPECT_EQ(NewColour(), before);  // the field alone never changes the colour
        ui_->SetDesktopPointer(174 + 5, 44 + 100, true);  // slide onto strip row 100
        break;
      }
      case 2: {
        const std::uint32_t row100 = ui_->Gadget(kStrip)->image[100 * 40] & 0xFFFFFFu;
        EXPECT_EQ(NewColour(), row100);
        // Typed colour, then the same strip row again: nothing changes.
        ui_->SetGadgetText(kRedDec, "1");
        break;
      }
      case 3: EXPECT_EQ((NewColour() >> 16) & 255, 1u); break;
      case 4:
        EXPECT_EQ((NewColour() >> 16) & 255, 1u);
        ui_->SetDesktopPointer(174 + 5, 44 + 101, true);
        break;
      case 5: EXPECT_EQ(NewColour(), ui_->Gadget(kStrip)->image[101 * 40] & 0xFFFFFFu); break;
    }
  });
  ui_->PostEvent({ui::kPointerMoved, 0, kDialog});
  ui_->PostEvent({ui::kPointerMoved, 0, kDialog});
  Post(kRedDec, ui::GadgetEvent::Change);
  ui_->PostEvent({ui::kPointerMoved, 0, kDialog});
  ui_->PostEvent({ui::kPointerMoved, 0, kDialog});
  ui_->PostEvent({ui::kPointerMoved, 0, kDialog});
  PostClose();
  tools::PickColour(ids::kMainWindow, Compose(50, 60, 70), Follow());
  EXPECT_EQ(step, 7);
}

TEST_F(Picker, PipetteColourBecomesCurrentAndAbortKeepsIt) {
  // A 40 x 30 screen whose pixel (12, 7) is (7, 128, 255).
  std::vector<std::uint32_t> screen(40 * 30, 0x202020);
  screen[7 * 40 + 12] = 0x0780FF;
  ui_->SetScreen({0, 0, 40, 30}, screen);
  bool hiddenWhilePicking = false;
  ui_->OnEventTaken([&](const ui::Event& e) {
    if (e.type == ui::kPointerMoved) {
      ui_->SetDesktopPointer(12, 7);
      hiddenWhilePicking = !ui_->WindowShown(kDialog) && !ui_->WindowShown(ids::kMainWindow);
    }
  });
  // "Open Pipette" lets 51 pending events through before the pipette
  // starts, and the pipette one more: those are the window system's.
  auto openPipette = [&] {
    Post(kPipette);
    for (int i = 0; i < 52; ++i) ui_->PostEvent({ui::kResized, 0, 0});
  };
  openPipette();
  ui_->PostEvent({ui::kPointerMoved, 0, 2960});
  ui_->PostEvent({ui::kPointerButton, ui::kPrimaryButton, 2960});
  openPipette();
  ui_->PostEvent({ui::kPointerButton, ui::kSecondaryButton, 2960});  // aborted
  Post(kOk);
  EXPECT_EQ(tools::PickColour(ids::kMainWindow, 0, Follow()), Compose(7, 128, 255));
  EXPECT_TRUE(hiddenWhilePicking);
  EXPECT_TRUE(ui_->WindowShown(ids::kMainWindow));
}

}  // namespace
