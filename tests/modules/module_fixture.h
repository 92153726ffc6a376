#pragma once
// The shell with real module libraries: a folder the test fills with copies
// of the SDK's examples and the test modules under the names it wants, and
// discovery run on that folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/shell_fixture.h"
#include "modules/host_api.h"
#include "modules/module_text.h"
#include "modules/skin_module.h"
#include "support/test_support.h"

namespace moduletest {

inline std::string Example(const std::string& file) {
  return std::string(TAVREL_EXAMPLE_MODULES) + "/" + file;
}
inline std::string TestModule(const std::string& file) {
  return std::string(TAVREL_TEST_MODULES) + "/" + file;
}

// Copies `library` into `folder` as `name`.
inline void Place(const test::TempFolder& folder, const std::string& library,
                  const std::string& name) {
  std::filesystem::copy_file(library, folder.File(name));
}

}  // namespace moduletest

class ModuleShellTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    modules::ResetSkinModules();
    modules::SetHostPointerSource(presenter);
  }
  void TearDown() override {
    modules::ResetSkinModules();
    modules::SetHostPointerSource(nullptr);
    ShellTest::TearDown();
  }
  // Places the (library, name) pairs and runs discovery on the folder.
  void Discover(const std::vector<std::pair<std::string, std::string>>& libraries) {
    for (const auto& [library, name] : libraries) moduletest::Place(folder, library, name);
    modules::DiscoverModules(folder.Folder());
    app::RebuildToolsMenu(0);
  }
  std::string Status(int field) { return ui_->StatusText(ids::kStatusBar, field); }
  std::string Title() { return ui_->Window(ids::kMainWindow)->title; }
  ui::HeadlessPresenter* Pointer() { return ui_->Presenter(ids::kMainWindow); }

  test::TempFolder folder;
};
