// The window layer's contract: calls go to the backend the program
// installed, never to one the layer picks by itself, and what a window is to
// the program comes with the window, not from its number.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless/headless_ui.h"
#include "platform/ui.h"

namespace {

TEST(UiContractDeathTest, ACallWithNoBackendInstalledEndsTheProcessWithAMessage) {
  ASSERT_EQ(ui::InstalledBackend(), nullptr);
  std::vector<std::uint32_t> pixels;
  EXPECT_DEATH(ui::IsWindow(1), "before a window backend was installed");
  EXPECT_DEATH(ui::MessageBox("Error", "text", ui::Icon::Error, ui::Buttons::Ok),
               "before a window backend was installed");
  EXPECT_DEATH(ui::GrabScreen({0, 0, 1, 1}, pixels), "before a window backend was installed");
}

TEST(UiContract, CallsGoToTheInstalledBackendAndStopWhenItIsRemoved) {
  {
    ui::ScopedHeadlessBackend outer;
    ui::OpenWindow(7, {0, 0, 10, 10}, "outer", 0);
    {
      ui::ScopedHeadlessBackend inner;
      EXPECT_FALSE(ui::IsWindow(7));  // a fresh backend of its own
      ui::OpenWindow(8, {0, 0, 10, 10}, "inner", 0);
      ui::ShowWindow(8, false);  // a tool call reaches the same backend
      EXPECT_FALSE(inner->WindowShown(8));
    }
    EXPECT_EQ(ui::InstalledBackend(), &*outer);
    EXPECT_TRUE(ui::IsWindow(7));
    EXPECT_FALSE(ui::IsWindow(8));
  }
  EXPECT_EQ(ui::InstalledBackend(), nullptr);
}

// An unattended event loop ends with the close of the window the program
// opened as its main window, whatever its number.
TEST(UiContract, HeadlessLoopEndsByClosingTheWindowOpenedAsMain) {
  struct Case {
    unsigned flagsOf5, flagsOf9;
    int closed;
  } cases[] = {
      {0, 0, 0},
      {ui::kWindowMain, 0, 5},
      {0, ui::kWindowMain | ui::kWindowTitleBar, 9},
      {ui::kWindowMain, ui::kWindowMain, 9},  // the last one opened
  };
  for (const Case& c : cases) {
    ui::ScopedHeadlessBackend ui;
    ui::OpenWindow(5, {0, 0, 10, 10}, "five", c.flagsOf5);
    ui::OpenWindow(9, {0, 0, 10, 10}, "nine", c.flagsOf9);
    ui->PostEvent({ui::kGadget, 3, 5});
    EXPECT_EQ(ui::WaitWindowEvent().type, ui::kGadget);
    const ui::Event e = ui::WaitWindowEvent();
    EXPECT_EQ(e.type, ui::kClose);
    EXPECT_EQ(e.window, c.closed) << c.flagsOf5 << " " << c.flagsOf9;
    EXPECT_EQ(ui::PollWindowEvent().type, ui::kNoEvent);
  }
}

}  // namespace
