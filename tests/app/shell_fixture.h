#pragma once
#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/skin_loading.h"
#include "app/tools_menu.h"
#include "modules/module_hooks.h"
#include "platform/headless/headless_ui.h"
#include "skin/skin_loading.h"
#include "state/app_state.h"
#include "state/object_ids.h"

// A menu as text: "caption#id" items, "-" separators, "[caption" and "]".
inline std::string MenuShape(const std::vector<ui::MenuItem>& items) {
  std::string s;
  for (const auto& i : items) {
    switch (i.kind) {
      case ui::MenuItemKind::Item: s += i.caption + "#" + std::to_string(i.id) + ";"; break;
      case ui::MenuItemKind::Separator: s += "-;"; break;
      case ui::MenuItemKind::OpenSubmenu: s += "[" + i.caption + ";"; break;
      case ui::MenuItemKind::CloseSubmenu: s += "];"; break;
    }
  }
  return s;
}

// A headless main window with the built-in skin, and fresh hooks.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::ResetRunState();
    app::ConnectShellServices();
    modules::TheModuleHooks() = {};
    app::TheToolCommands() = {};
    app::TheToolWindowHandlers() = {};
    presenter = app::BuildMainWindow();
    app::LoadBuiltInSkin();
  }
  void TearDown() override {
    modules::TheModuleHooks() = {};
    app::TheToolCommands() = {};
    app::TheToolWindowHandlers() = {};
    app::ResetRunState();
  }
  bool Click(int gadget, int window = ids::kMainWindow) {
    return app::HandleEvent({ui::kGadget, gadget, window, ui::GadgetEvent::Click});
  }
  bool Menu(int item) { return app::HandleEvent({ui::kMenu, item, ids::kMainWindow}); }
  bool CloseBox(int window) { return app::HandleEvent({ui::kClose, 0, window}); }
  std::vector<int> PressedViewButtons() {
    std::vector<int> pressed;
    for (int id = ids::kFirstViewButton; id <= ids::kLastViewButton; ++id)
      if (ui_->GadgetState(id) == 1) pressed.push_back(id);
    return pressed;
  }

  // Constructed with the fixture object, hence before SetUp builds the window.
  ui::ScopedHeadlessBackend ui_;
  ui::FramePresenter* presenter = nullptr;
};
