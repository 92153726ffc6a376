// Windows, gadgets and status bars share one number space: making one under
// a number that a live one has is refused and reported, never a silent
// replacement of the live one. Opening a window again under its own number
// replaces it, and a number is free again once its holder is gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/headless/headless_ui.h"
#include "platform/ui.h"

namespace {

constexpr int kWindow = 10, kOther = 11, kTaken = 20;

TEST(NumberInUse, ASecondMakeUnderALiveNumberIsRefusedAndReported) {
  struct Case {
    const char* what;
    std::function<void()> holder;  // makes kTaken live
    std::function<void()> second;  // makes something else under kTaken
    const char* message;
  } cases[] = {
      {"a button over a button", [] { ui::AddButton(kWindow, kTaken, {}, "first"); },
       [] { ui::AddButton(kWindow, kTaken, {}, "second"); }, "live gadget; the new gadget"},
      {"a gadget of another window", [] { ui::AddTextField(kWindow, kTaken, {}, "first"); },
       [] { ui::AddListBox(kOther, kTaken, {}); }, "live gadget; the new gadget"},
      {"a window over a gadget", [] { ui::AddText(kWindow, kTaken, {}, "first"); },
       [] {
         EXPECT_FALSE(ui::OpenWindow(kTaken, {0, 0, 50, 50}, "second", 0));
       },
       "live gadget; the new window"},
      {"a gadget over a window",
       [] {
         ui::OpenWindow(kTaken, {0, 0, 50, 50}, "first", 0);
       },
       [] { ui::AddButton(kWindow, kTaken, {}, "second"); }, "live window; the new gadget"},
      {"a status bar over a gadget", [] { ui::AddTrackBar(kWindow, kTaken, {}, 0, 9); },
       [] { ui::AddStatusBar(kOther, kTaken, {50}); }, "live gadget; the new status bar"},
      {"a gadget over a status bar", [] { ui::AddStatusBar(kWindow, kTaken, {50}); },
       [] { ui::AddImageView(kOther, kTaken, {}); }, "live status bar; the new gadget"},
      {"a panel page over a window",
       [] {
         ui::OpenWindow(kTaken, {0, 0, 50, 50}, "first", 0);
       },
       [] {
         ui::AddPanel(kWindow, 30, {0, 0, 50, 50}, {"Page"}, {kTaken});
       },
       "live window; the new panel page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ScopedHeadlessBackend ui;
    ui::OpenWindow(kWindow, {0, 0, 100, 100}, "window", 0);
    ui::OpenWindow(kOther, {0, 0, 100, 100}, "other", 0);
    c.holder();
    const auto window = ui->Window(kTaken);
    const auto gadget = ui->Gadget(kTaken);
    const std::vector<int> ofOther = ui->GadgetsOf(kOther);
    testing::internal::CaptureStderr();
    c.second();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ui->NumbersRefused(), 1);
    EXPECT_NE(said.find("window-layer fault: number 20 is already a "), std::string::npos) << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    // The live one is untouched, the new one not made.
    EXPECT_EQ(ui->Window(kTaken).has_value(), window.has_value());
    EXPECT_EQ(ui->Gadget(kTaken).has_value(), gadget.has_value());
    if (gadget) {
      EXPECT_EQ(ui->Gadget(kTaken)->window, gadget->window);
      EXPECT_EQ(ui->Gadget(kTaken)->kind, gadget->kind);
      EXPECT_EQ(ui->Gadget(kTaken)->text, gadget->text);
    }
    EXPECT_EQ(ui->GadgetsOf(kOther), ofOther);
  }
}

TEST(NumberInUse, ANumberIsFreeOnceItsHolderIsGoneAndAWindowOpenedAgainIsNew) {
  ui::ScopedHeadlessBackend ui;
  ui::OpenWindow(kWindow, {0, 0, 100, 100}, "window", 0);
  ui::AddButton(kWindow, kTaken, {}, "first");
  ui::AddStatusBar(kWindow, 21, {50});
  ui::AddStatusBar(kWindow, 21, {60});  // a window's new status bar replaces its old one
  ui::AddPanel(kWindow, 22, {0, 0, 50, 50}, {"Page"}, {23});
  // Opened again: the old window goes, with its gadgets, status bar and
  // pages, so the program builds it afresh under the same numbers.
  ui::OpenWindow(kWindow, {0, 0, 100, 100}, "again", 0);
  EXPECT_FALSE(ui->Gadget(kTaken));
  ui::AddButton(kWindow, kTaken, {}, "again");
  ui::AddStatusBar(kWindow, 21, {70});
  ui::AddPanel(kWindow, 22, {0, 0, 50, 50}, {"Page"}, {23});
  // Closed: its numbers serve other windows.
  ui::CloseWindow(kWindow);
  ui::OpenWindow(kTaken, {0, 0, 50, 50}, "was a button", 0);
  ui::OpenWindow(kOther, {0, 0, 100, 100}, "other", 0);
  ui::AddText(kOther, 21, {}, "was a status bar");
  ui::AddText(kOther, 23, {}, "was a page");
  EXPECT_EQ(ui->NumbersRefused(), 0);
  EXPECT_EQ(ui->Window(kTaken)->title, "was a button");
  EXPECT_EQ(ui->Gadget(23)->text, "was a page");
}

}  // namespace
